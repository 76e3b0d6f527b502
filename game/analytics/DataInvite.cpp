/*
 * Reads and writes the invitation lock directly in the settings object, keeping no copy, so a
 * query after DidInvite sees the change at once.
 */
#include "game/analytics/DataInvite.h"

#include "engine/base/Log.h"
#include "game/custom/GameSetting.h"

namespace TesvoGame {

bool DataInvite::NeedShowInviteLock() const {
  const game::GameSetting* setting = game::GameSetting::Instance();
  return setting == nullptr || setting->inviteNotice != INVITE_NOTICE_OFF;
}

void DataInvite::DidInvite() {
  game::GameSetting* setting = game::GameSetting::Instance();
  if (!setting) {
    // With nothing recorded, NeedShowInviteLock goes on returning true.
    engine::log::Warning("DataInvite: settings are gone; the invitation is not recorded");
    return;
  }
  setting->inviteNotice = INVITE_NOTICE_OFF;
  setting->Save();
}

}  // namespace TesvoGame
