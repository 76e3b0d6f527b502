/*
 * Sends app-analytics events and decides when milestone marks are due, from GameFacts totals and
 * engine time. Sends go through OnEvent, which drops them until FirebaseManager is ready.
 * Once-ever marks are flagged in the key-value store, while play-time marks use member flags and
 * can recur in the next run.
 */
#include "game/analytics/FirebaseEvent.h"

#include "engine/base/Log.h"
#include "engine/platform/analytics/AnalyticsServices.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/FirebaseUserData.h"
#include "game/analytics/GameFacts.h"

namespace TesvoGame {

void FirebaseEvent::OnEvent(const std::string& key) {
  OnEvent(key, {});
}

void FirebaseEvent::OnEvent(const std::string& key, const engine::analytics::Properties& values) {
  if (!FirebaseManager::firebaseIsReady) return;
  engine::log::Info("Firebase send event " + key);
  engine::analytics::App().LogEvent(key, values);
}

bool FirebaseEvent::GetEventSign(const std::string& key) {
  return engine::KeyValueStore::Default().GetInt(key, 0) == 1;
}

void FirebaseEvent::SendOnce(const std::string& key) {
  if (GetEventSign(key)) return;
  OnEvent(key);
  engine::KeyValueStore::Default().SetInt(key, 1);
}

void FirebaseEvent::SendActiveUser() {
  // Without this test SendOnce would set its flags for events that OnEvent had dropped, and those
  // marks would be lost for good.
  if (!FirebaseManager::firebaseIsReady) return;
  const GameFacts& facts = GameFacts::Current();
  const int d = facts.playDay();
  // The tests overlap: on play day 8 the 7, 3 and 1 marks are all tried, and the stored flags hold
  // back those already sent.
  if (d >= 30) SendOnce("fa_d30_user");
  if (d > 6) SendOnce("fa_d7_user");
  if (d > 2) SendOnce("fa_d3_user");
  if (d > 0) SendOnce("fa_d1_user");
  if (facts.playCount() > 45) SendOnce("fa_play_45");
}

void FirebaseEvent::SendLevelSuccess() {
  if (!FirebaseManager::firebaseIsReady) return;
  if (FirebaseUserData* data = FirebaseUserData::Instance()) data->UpdateWinTimes();
  const int won = GameFacts::Current().totalWon();
  // Stopping above 11 rather than 10 leaves one more win on which a missed "fa_success_10" can
  // still go out.
  if (won > 11) return;
  struct Mark {
    const char* key;
    int above;
  };
  static constexpr Mark kMarks[] = {
      {"fa_success_1", 0}, {"fa_success_3", 2}, {"fa_success_6", 5}, {"fa_success_10", 9}};
  for (const Mark& m : kMarks)
    if (won > m.above) SendOnce(m.key);
}

void FirebaseEvent::CheckPlayTime(double secondsSinceStart) {
  if (min5EventSend && secondsSinceStart >= min5) {
    min5EventSend = false;
    OnEvent("fa_5min_user");
  }
  if (min20EventSend && secondsSinceStart >= min20) {
    min20EventSend = false;
    OnEvent("fa_20min_user");
  }
  if (min30EventSend && secondsSinceStart >= min30) {
    min30EventSend = false;
    OnEvent("fa_30min_user");
  }
}

void FirebaseEvent::Update() {
  CheckPlayTime(engine::Time::Elapsed());
}

}  // namespace TesvoGame
