/*
 * Keeps the wand count and the tally of video fetches in one saved record. Init() loads or creates
 * it, and later changes are written back at once. A fetch first passes Check(), which clears an
 * expired tally, and is then counted, timed and paid out through UpdateCount().
 */
#include "game/goals/DataMagicWand.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/time/Clock.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/goals/GoalsAnalytics.h"
#include "game/stats/RecordJson.h"

namespace game {

namespace {
std::int64_t UtcNow() {
  return static_cast<std::int64_t>(engine::Clock::Current().UnixSeconds());
}
}  // namespace

void DataMagicWand::Init() {
  const std::string text = GameSaveData::Load(SAVE_KEY);
  std::optional<MagicWandSaver> loaded;
  if (!text.empty()) {
    loaded = core::FromJsonText<MagicWandSaver>(text, SAVE_KEY);
    if (!loaded) {
      engine::log::Error(std::string("DataMagicWand: ") + SAVE_KEY +
                         " is unreadable; kept under magicWand_damaged, a new record starts");
      // Must come before the Save() below, which overwrites the damaged text under SAVE_KEY.
      GameSaveData::Save(std::string(SAVE_KEY) + "_damaged", text);
    }
  }
  if (loaded) {
    dataSave = *loaded;
    record_json::AtLeast(dataSave.count, 0, "count", SAVE_KEY);
    record_json::AtLeast(dataSave.fetchTimesToday, 0, "fetchTimesToday", SAVE_KEY);
  } else {
    dataSave = MagicWandSaver{};
    Save();
  }
  Check();
}

void DataMagicWand::Save() {
  GameSaveData::Save(SAVE_KEY, dataSave);
}

void DataMagicWand::Check() {
  if (dataSave.lastFetchTime <= 0) return;
  // With the last fetch at 1000, a check at 87400 (d = 86400) is still inside the window, and one
  // at 87401 starts a new one.
  const std::int64_t d = UtcNow() - dataSave.lastFetchTime;
  // A fetch in the same second as the last one (d = 0) stays in its window, so quick
  // successive fetches cannot reset the limit.
  if (d < 0 || d > kWindowSeconds) {
    dataSave.fetchTimesToday = 0;
    Save();
  }
}

int DataMagicWand::GetTimes() const {
  return std::max(0, MAX_TIMES - dataSave.fetchTimesToday);
}

void DataMagicWand::UpdateCount(int num) {
  dataSave.count += num;
  // Saved before the broadcast, so a listener that throws can't cost the player the change.
  Save();
  try {
    Messenger::Broadcast(MAGIC_WAND_COUNT_UPDATED, num);
  } catch (const std::exception& e) {
    engine::log::Error(std::string("DataMagicWand: count broadcast failed: ") + e.what());
  }
  GoalsAnalytics::Current().SetUserProperty("wand_count", dataSave.count);
}

void DataMagicWand::UpdateFetchTime() {
  dataSave.lastFetchTime = static_cast<int>(UtcNow());
  Save();
}

void DataMagicWand::Fetch(int num) {
  // Runs before the increment, as an expired window would otherwise wipe this fetch along with the
  // old ones.
  Check();
  dataSave.fetchTimesToday += 1;
  UpdateFetchTime();
  UpdateCount(num);
}

}  // namespace game
