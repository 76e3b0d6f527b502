/*
 * Keeps a saved record of play counters and sends a mark when one lands on a chosen number.
 * CheckFirebaseUserData must run first, since it loads the record and clears the daily counters on
 * a new day. Counting methods then raise a counter, test it and save, while time added by Tick
 * waits for the next save. Fields named FirstDay also count on later days; it is the FirstDay()
 * test that limits their marks to play day 0.
 */
#include "game/analytics/FirebaseUserData.h"

#include <cmath>

#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "game/analytics/FirebaseEvent.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/GameFacts.h"
#include "game/core/GameSaveData.h"

namespace TesvoGame {

namespace {

int UnixNow() {
  return static_cast<int>(std::floor(engine::Clock::Current().UnixSeconds()));
}

int TodayUtcMidnight() {
  const int now = UnixNow();
  // The double remainder stays within 0 to 86399 even for negative times: 90000 gives 86400, and
  // -1 gives -86400.
  return now - ((now % 86400) + 86400) % 86400;
}

}  // namespace

bool FirebaseUserData::FirstDay() {
  return GameFacts::Current().playDay() == 0;
}

void FirebaseUserData::CheckFirebaseUserData() {
  // A missing record starts with timestamp 0, which normally lies before today's midnight, so it
  // takes the reset path as well.
  dataUserSave = GameSaveData::Load<FirebaseSave>(kSaveKey).value_or(FirebaseSave{});
  if (GameFacts::Current().playDay() <= 0) dataUserSave.isNewUser = true;
  if (CheckTodayLogin()) ResetData();
  Save();
}

bool FirebaseUserData::CheckTodayLogin() {
  // The calendar day counts, not 24 hours: a reset at 23:59 UTC is followed by another at a start
  // two minutes later.
  if (dataUserSave.dataTimestamp >= TodayUtcMidnight()) return false;
  dataUserSave.dataTimestamp = UnixNow();
  return true;
}

void FirebaseUserData::ResetData() {
  FirebaseSave& s = dataUserSave;
  s.dataTimestamp = UnixNow();
  // adTimes, isNewUser and the ad values are left out, so they carry over from day to day.
  s.startTimesFirstDay = s.durationFirstDay = s.useWandFirstDay = s.winTimesFirstDay = 0;
  s.dailyGameFirstDay = s.durationOneDay = s.playOneDay = 0;
  Save();
}

void FirebaseUserData::Save() {
  GameSaveData::Save(kSaveKey, dataUserSave);
}

void FirebaseUserData::UpdateStartTimes() {
  FirebaseSave& s = dataUserSave;
  ++s.startTimesFirstDay;
  ++s.playOneDay;
  if (FirstDay()) {
    switch (s.startTimesFirstDay) {
      case 3:
        FirebaseEvent::OnEvent("fa_play_3_first_day");
        break;
      case 6:
        FirebaseEvent::OnEvent("fa_play_6_first_day");
        break;
      case 10:
        FirebaseEvent::OnEvent("fa_play_10_first_day");
        break;
      case 15:
        FirebaseEvent::OnEvent("fa_play_15_first_day");
        break;
      default:
        break;
    }
  }
  const int plays = GameFacts::Current().playCount();
  // Zero is excluded because 0 % 5 is also 0.
  if (plays > 0 && plays % 5 == 0) FirebaseEvent::OnEvent("fa_play5_x");
  if (s.playOneDay == 10) FirebaseEvent::OnEvent("fa_play10_days");
  if (s.playOneDay == 15) FirebaseEvent::OnEvent("fa_play15_days");
  Save();
}

void FirebaseUserData::UpdateWinTimes() {
  // Wins before the service is ready are not counted, so they cannot use up the marks for 1, 2 and
  // 5.
  if (!FirebaseManager::firebaseIsReady) return;
  const int wins = ++dataUserSave.winTimesFirstDay;
  if (FirstDay()) {
    if (wins == 1) FirebaseEvent::OnEvent("fa_win_1_first_day");
    if (wins == 2) FirebaseEvent::OnEvent("fa_win_2_first_day");
    if (wins == 5) FirebaseEvent::OnEvent("fa_win_5_first_day");
  }
  Save();
}

void FirebaseUserData::UpdateWand() {
  // The increment stands left of && so that it happens on every day, not just the first.
  if (++dataUserSave.useWandFirstDay == 1 && FirstDay()) FirebaseEvent::OnEvent("fa_use_wand_first_day");
  Save();
}

void FirebaseUserData::UpdateDailyGameTimes() {
  if (++dataUserSave.dailyGameFirstDay == 1 && FirstDay()) FirebaseEvent::OnEvent("fa_daily_first_day");
  Save();
}

void FirebaseUserData::UpdateAdTimes() {
  const int ads = ++dataUserSave.adTimes;
  if (ads % 5 == 0) FirebaseEvent::OnEvent("fa_ad5_x");
  if (ads % 10 == 0) FirebaseEvent::OnEvent("fa_ad10_x");
  if (ads % 20 == 0) FirebaseEvent::OnEvent("fa_ad20_x");
  Save();
}

void FirebaseUserData::UpdateDuration() {
  const FirebaseSave& s = dataUserSave;
  if (FirstDay()) {
    // Equality works because Tick adds exactly 10 at a time; a step of 7 from zero would jump from
    // 294 to 301 and miss 300.
    if (s.durationFirstDay == 300) FirebaseEvent::OnEvent("fa_duration_300_first_day");
    if (s.durationFirstDay == 600) FirebaseEvent::OnEvent("fa_duration_600_first_day");
    if (s.durationFirstDay == 1200) FirebaseEvent::OnEvent("fa_duration_1200_first_day");
  }
  if (s.durationOneDay == 1200) FirebaseEvent::OnEvent("fa_20min_days");
  if (s.durationOneDay == 1800) FirebaseEvent::OnEvent("fa_30min_days");
}

void FirebaseUserData::Tick(double engineSeconds) {
  const float now = static_cast<float>(engineSeconds);
  // The first call only sets the baseline, so engine time before it is not counted.
  if (!started_) {
    started_ = true;
    lastTime = now;
    return;
  }
  // A gap of 25 seconds still adds a single 10, and lastTime then moves to now.
  if (now - lastTime < 10) return;
  dataUserSave.durationFirstDay += 10;
  dataUserSave.durationOneDay += 10;
  lastTime = now;
  UpdateDuration();
}

void FirebaseUserData::Update() {
  Tick(engine::Time::Elapsed());
}

void FirebaseUserData::OnApplicationPause(bool paused) {
  // Tick does not save, so this keeps play time gathered since the last counter update.
  if (paused) Save();
}

}  // namespace TesvoGame
