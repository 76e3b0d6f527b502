// Local reminders for an absent player, scheduled on the device's notification
// service in one channel, and "notification_enter" for each one received while the
// app runs. Nothing is scheduled while the player has switched reminders off (the
// setting `notify`).
#pragma once

#include <functional>
#include <string>

#include "engine/platform/analytics/LocalNotifications.h"
#include "game/core/Singleton.h"

namespace TesvoGame {

class NotificationSender : public Singleton<NotificationSender> {
 public:
  static constexpr int TEST = 10000;
  static constexpr int LONG_TIME_NO_SEE = 10001;
  static constexpr int UNFINISHED_GAME = 10002;
  static constexpr const char* LONG_TIME_NO_SEE_TEXT =
      " \U0001F381\U0001F381 Your daily bonus awaits! Collect it and play a round of Solitaire.";
  // The texts as scheduled.
  static constexpr const char* TEST_BODY = "\U0001F381 test notifications";
  static constexpr const char* LONG_TIME_NO_SEE_BODY =
      " \U0001F381\U0001F381 Your daily bonus awaits! Collect it and play a round of Solitaire. \U0001F60D ";
  static constexpr const char* UNFINISHED_GAME_KEY = "An unfinished game";

  static inline const engine::analytics::NotificationChannel c1{"marrowby fun", "GooglePlay",
                                                                "Generic notifications"};
  // The notification title: the application's product name (a setting).
  static inline std::string productName = "Solitaire";
  // Whether the player allows reminders; by default the setting `notify` is 1.
  static inline std::function<bool()> notificationsAllowed;

  // Initialises the service with `c1` and reports received notifications.
  void Init();
  // Schedules reminder `id` (10000, 10001 or 10002). Before initialisation it only
  // initialises the service: that call schedules nothing.
  void Send(int id);
  // Nothing happens while the service is not initialised.
  void Cancel(int id);
  void CancelAll();
  void DismissAll();
  // The reminder switch changed: switching it off cancels the pending reminders.
  void OnNotifySettingChanged(bool on);

  // Delay in seconds and body of reminder `id`; false for an unknown id.
  static bool Content(int id, int& delaySeconds, std::string& body);

 private:
  static engine::analytics::LocalNotifications& Service() {
    return engine::analytics::LocalNotifications::Current();
  }
  static bool Allowed();
};

}  // namespace TesvoGame
