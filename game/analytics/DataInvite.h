// Whether items locked behind an invitation are still locked. The state is the
// settings field `inviteNotice` ("inviteNotice", default INVITE_NOTICE_1): 1 until
// the player confirms an invitation, then 0 for good.
#pragma once

#include "game/core/Singleton.h"

namespace TesvoGame {

class DataInvite : public Singleton<DataInvite> {
 public:
  static constexpr int INVITE_NOTICE_OFF = 0;
  static constexpr int INVITE_NOTICE_1 = 1;

  // True while `inviteNotice` is not INVITE_NOTICE_OFF (also when the settings are gone).
  bool NeedShowInviteLock() const;
  // Sets `inviteNotice` to INVITE_NOTICE_OFF and saves the settings.
  void DidInvite();
};

}  // namespace TesvoGame
