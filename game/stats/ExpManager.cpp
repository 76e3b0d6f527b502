/*
 * Loads the level table and applies star rewards to the level and experience held by
 * DataStatistics. The table has to be loaded before AddExp can store anything, since it looks up
 * the current and the next level there. AddExp then writes through the DataStatistics setters,
 * which save, and returns the values before and after.
 */
#include "game/stats/ExpManager.h"

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "game/stats/DataStatistics.h"

namespace game {

void ExpManager::Init() {
  std::optional<std::string> text = engine::Resources::LoadText(tablePath);
  if (!text) {
    engine::log::Error(std::string("ExpManager: the level table ") + tablePath + " is missing");
    expObjects.clear();
    return;
  }
  core::LineReader reader(std::move(*text));
  LoadFrom(reader);
}

bool ExpManager::LoadFrom(core::LineReader& reader) {
  std::optional<std::vector<ExpObjectCsv>> rows = CsvUtil::LoadObjects<ExpObjectCsv>(reader, true);
  if (!rows) {
    engine::log::Error("ExpManager: the level table could not be read; no levels loaded");
    // A failed load also drops rows from an earlier load, so AddExp stores nothing until a load
    // succeeds.
    expObjects.clear();
    return false;
  }
  expObjects = std::move(*rows);
  return true;
}

const ExpObjectCsv* ExpManager::GetExpData(int level) const {
  // The pointer returned leads into expObjects and is no longer valid after the table is loaded
  // again.
  for (const ExpObjectCsv& row : expObjects)
    if (row.level == level) return &row;
  return nullptr;
}

ExpRewardResult ExpManager::AddExp(int value) {
  DataStatistics* data = DataStatistics::Instance();
  ExpRewardResult r;
  if (!data) return r;
  r.level = data->GetMissionLevel();
  r.expBefore = data->GetMissionExp();
  r.expAfter = r.expBefore;
  const ExpObjectCsv* row = GetExpData(r.level);
  if (!row || row->expValue <= 0) {
    engine::log::Error("ExpManager: no usable row for level " + std::to_string(r.level) +
                       "; the reward is not stored");
    return r;
  }
  r.expValue = row->expValue;
  // With a need of 100, 90 stored and 25 added, the sum 115 raises the level and leaves 15. If the
  // remainder already covers the next need, it waits there until another reward.
  const int e = r.expBefore + value;
  if (e < row->expValue) {
    r.expAfter = e;
    data->SetMissionExp(e);
    return r;
  }
  const ExpObjectCsv* next = GetExpData(r.level + 1);
  if (!next) {
    r.atLastLevel = true;
    r.expAfter = row->expValue;
    return r;
  }
  r.levelUp = true;
  r.expAfter = e - row->expValue;
  r.nextExpValue = next->expValue;
  data->SetMissionLevel(r.level + 1);
  data->SetMissionExp(r.expAfter);
  return r;
}

float ExpManager::BarWidth(int exp, int need, float fullWidth) {
  if (need <= 0) return 0;
  return static_cast<float>(exp) / static_cast<float>(need) * fullWidth;
}

}  // namespace game
