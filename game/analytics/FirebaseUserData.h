// The app-analytics counters of the current day (games, play time in steps of 10
// seconds, wands, wins, daily games, ads) and the marks they trigger. The record is
// saved under "FirebaseSave"; it is reset once at start-up when the last reset was
// before today's UTC midnight.
#pragma once

#include <cstdint>

#include "game/core/Json.h"
#include "game/core/Singleton.h"

namespace TesvoGame {

class FirebaseUserData : public Singleton<FirebaseUserData> {
 public:
  static constexpr const char* kSaveKey = "FirebaseSave";

  struct FirebaseSave {
    int dataTimestamp = 0;
    int startTimesFirstDay = 0;
    int durationFirstDay = 0;
    int useWandFirstDay = 0;
    int winTimesFirstDay = 0;
    int dailyGameFirstDay = 0;
    bool isNewUser = false;
    float adValue3 = 0;
    float adValue4 = 0;
    int adTimes = 0;
    int playOneDay = 0;
    int durationOneDay = 0;
    RECORD_JSON_FIELDS(FirebaseSave, dataTimestamp, startTimesFirstDay, durationFirstDay, useWandFirstDay,
                       winTimesFirstDay, dailyGameFirstDay, isNewUser, adValue3, adValue4, adTimes,
                       playOneDay, durationOneDay)
  };

  FirebaseSave dataUserSave;
  float lastTime = 0;

  // Start-up: load (or start) the record, note a new user, reset on a new day, save.
  void CheckFirebaseUserData();
  // True when the last reset was before today's UTC midnight; then stamps now.
  bool CheckTodayLogin();
  void ResetData();
  void Save();
  void UpdateStartTimes();
  void UpdateWinTimes();
  void UpdateWand();
  void UpdateDailyGameTimes();
  void UpdateAdTimes();
  void UpdateDuration();

  // One frame at `engineSeconds` of engine time (Update calls it): every 10 seconds
  // the duration counters grow by 10.
  void Tick(double engineSeconds);

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  static bool FirstDay();
  bool started_ = false;
};

}  // namespace TesvoGame
