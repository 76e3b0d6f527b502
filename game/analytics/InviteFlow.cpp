/*
 * Runs an invitation from question to thank-you text. A yes sends the invitation and broadcasts an
 * event, and the handler that records it runs only if Listen(true) subscribed it before. The hooks
 * are called without a test, so a replacement must never be an empty function.
 */
#include "game/analytics/InviteFlow.h"

#include "engine/base/Log.h"
#include "game/analytics/DataInvite.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/ui/UIConstantString.h"

namespace TesvoGame {

InviteFlow::InviteFlow() {
  askYesNo = [](const std::string& text, std::function<void(bool)> answer) {
    engine::log::Info("invite: no message box connected; not asked: " + text);
    if (answer) answer(false);
  };
  showMessage = [](const std::string& text) { engine::log::Info("invite: no alert connected: " + text); };
  shareInvitation = [](const std::string&) { engine::log::Info("invite: no sharing channel; nothing sent"); };
}

void InviteFlow::ShowInvite2Unlock() {
  // The answer may come later and uses this object, which must still exist then. The broadcast
  // follows even when SendInvitation() found no text to send.
  askYesNo(Utils::GetLocalizationValue(UITesvo::UIConstantString::INVITE_FRIENDS_MESSAGE), [this](bool yes) {
    if (!yes) return;
    SendInvitation();
    Messenger::Broadcast(EventDefine::ShowFinishInviteMessage);
  });
}

void InviteFlow::OnShowFinishInviteMessage() {
  if (DataInvite* invite = DataInvite::Instance()) invite->DidInvite();
  showMessage(Utils::GetLocalizationValue(UITesvo::UIConstantString::RATE_5_STAR_TIP));
}

void InviteFlow::SendInvitation() {
  const std::vector<std::string>& texts = UITesvo::UIConstantString::INVITE_MESSAGE;
  if (texts.empty()) return;
  const int pick = Utils::GetRandomInt(static_cast<int>(texts.size()));
  shareInvitation(Utils::GetLocalizationValue(texts[static_cast<std::size_t>(pick)]));
}

void InviteFlow::Listen(bool on) {
  Messenger::ListenOrLog(on, EventDefine::ShowFinishInviteMessage, this,
                         &InviteFlow::OnShowFinishInviteMessage, "InviteFlow");
}

}  // namespace TesvoGame
