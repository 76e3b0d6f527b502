/*
 * Turns a reminder id into a scheduled local notification. Send() goes through three gates in
 * order, an initialised service, the player's permission and a known id, and leaves quietly at the
 * first that fails. The delivery time is counted from the moment of the call.
 */
#include "game/analytics/NotificationSender.h"

#include "engine/base/Log.h"
#include "engine/time/Clock.h"
#include "game/analytics/TAEvent.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"

namespace TesvoGame {

bool NotificationSender::Allowed() {
  // An installed hook replaces the setting entirely. Without a hook, a missing settings object
  // counts as permission.
  if (notificationsAllowed) return notificationsAllowed();
  game::GameSetting* setting = game::GameSetting::Instance();
  return setting == nullptr || setting->notify == 1;
}

void NotificationSender::Init() {
  Service().Initialize({c1});
  Service().SetReceivedHandler([](std::optional<int> id) { TAEvent::SendNotificationEnter(id); });
}

bool NotificationSender::Content(int id, int& delaySeconds, std::string& body) {
  switch (id) {
    case TEST:
      delaySeconds = 10;
      body = TEST_BODY;
      return true;
    case LONG_TIME_NO_SEE:
      // 82800 seconds are 23 hours, so this reminder comes an hour earlier in the day than the
      // call that scheduled it.
      delaySeconds = 82800;
      body = LONG_TIME_NO_SEE_BODY;
      return true;
    case UNFINISHED_GAME:
      delaySeconds = 3600;
      body = Utils::GetLocalizationValue(UNFINISHED_GAME_KEY);
      return true;
    default:
      return false;
  }
}

void NotificationSender::Send(int id) {
  if (!Service().Initialized()) {
    Service().Initialize({c1});
    return;
  }
  if (!Allowed()) {
    engine::log::Info("notification " + std::to_string(id) + " not scheduled: reminders are off");
    return;
  }
  int delay = 0;
  std::string body;
  if (!Content(id, delay, body)) return;
  const auto now = static_cast<std::int64_t>(engine::Clock::Current().UnixSeconds());
  engine::analytics::Notification n;
  n.id = id;
  n.title = productName;
  n.body = body;
  n.channelId = c1.id;
  // With now = 1000 and the one-hour delay of UNFINISHED_GAME, the time stamp converted here is
  // 4600.
  n.deliveryLocal = Utils::TimeStampToDateTime(now + delay);
  Service().Schedule(n);
}

void NotificationSender::Cancel(int id) {
  if (Service().Initialized()) Service().Cancel(id);
}

void NotificationSender::CancelAll() {
  if (Service().Initialized()) Service().CancelAll();
}

void NotificationSender::DismissAll() {
  if (Service().Initialized()) Service().DismissAll();
}

void NotificationSender::OnNotifySettingChanged(bool on) {
  if (!on) CancelAll();
}

}  // namespace TesvoGame
