// Milestone events for the app-analytics service: play-time marks in this process,
// win marks and active-day marks sent once ever (their one-shot flags live in the
// store as integers, 1 once sent).
#pragma once

#include <string>
#include <vector>

#include "engine/platform/analytics/Properties.h"
#include "game/core/Singleton.h"

namespace TesvoGame {

class FirebaseEvent : public Singleton<FirebaseEvent> {
 public:
  // App-analytics constant without a sender in this game.
  static constexpr const char* FA_3_DAY_6_SUCCESS = "fa_3_day_6_success";

  bool min5EventSend = true;
  bool min20EventSend = true;
  bool min30EventSend = true;
  float min5 = 300;
  float min20 = 1200;
  float min30 = 1800;

  // Sent only while the service is ready (FirebaseManager); dropped otherwise.
  static void OnEvent(const std::string& key);
  static void OnEvent(const std::string& key, const engine::analytics::Properties& values);
  // Whether the one-shot flag `key` is 1.
  static bool GetEventSign(const std::string& key);
  // Each active-day mark and "fa_play_45" once ever (while the service is ready).
  static void SendActiveUser();
  // At every win (while ready): the win counter, then the success marks once ever
  // while the total of games won is 11 or less.
  static void SendLevelSuccess();

  // The play-time marks for `secondsSinceStart` of engine time (Update calls it).
  void CheckPlayTime(double secondsSinceStart);

 protected:
  void Update() override;

 private:
  // Sends `key` and sets its one-shot flag, unless the flag is already set.
  static void SendOnce(const std::string& key);
};

}  // namespace TesvoGame
