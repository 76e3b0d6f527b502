// Unlocking items by invitation, as the table controller runs it: the yes/no
// question, the invitation, the "ShowFinishInviteMessage" broadcast and its handler,
// which records the invitation and shows the thank-you text.
//
// The screens are reached through hooks the controller fills (its yes/no message box
// and its alert); each default writes a log line and, for the question, answers no.
#pragma once

#include <functional>
#include <string>

namespace TesvoGame {

class InviteFlow {
 public:
  // Shows the yes/no message box with `text`, then calls `answer`.
  std::function<void(const std::string& text, std::function<void(bool yes)> answer)> askYesNo;
  // Shows the alert with `text` and no cancel button.
  std::function<void(const std::string& text)> showMessage;
  // Hands the localised invitation text to a sharing channel (none exists yet).
  std::function<void(const std::string& text)> shareInvitation;

  InviteFlow();

  // ShowInvite2Unlock: asks; on yes, sends the invitation and broadcasts
  // "ShowFinishInviteMessage" on the game bus; on no, nothing changes.
  void ShowInvite2Unlock();
  // The handler of "ShowFinishInviteMessage".
  void OnShowFinishInviteMessage();
  // Picks an invitation text and localises it, then hands it to `shareInvitation`.
  void SendInvitation();
  // Subscribes (or unsubscribes) OnShowFinishInviteMessage on the game bus.
  void Listen(bool on);
};

}  // namespace TesvoGame
