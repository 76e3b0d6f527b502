/*
 * Loads the mission table, moves the player's set number on when a new set is due, and restores
 * the player's stored missions against that table. The table has to be loaded before
 * MissionData::Init, which otherwise finds no rows and leaves the stored missions unlinked.
 * DataStatistics holds the set number and the day of the last draw; the stored list itself goes
 * through GameSaveData.
 */
#include "game/goals/MissionControl.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/time/Clock.h"
#include "game/core/CsvUtil.h"
#include "game/core/GameSaveData.h"
#include "game/stats/DataStatistics.h"

namespace game {

namespace {

// "13:00" splits at the colon into 13 * 3600 + 0 * 60 = 46800 seconds since midnight.
int UpdateTimeSeconds() {
  const std::string t = MissionControl::updateTame;
  const auto colon = t.find(':');
  return std::stoi(t.substr(0, colon)) * 3600 + std::stoi(t.substr(colon + 1)) * 60;
}

}  // namespace

void MissionControl::LoadMissions() {
  std::optional<std::string> text = engine::Resources::LoadText(tablePath);
  if (!text) {
    engine::log::Error(std::string("MissionControl: the mission table ") + tablePath + " is missing");
  } else {
    core::LineReader reader(std::move(*text));
    LoadFrom(reader);
  }
  UpdateUserCode();
}

// Both containers are cleared before reading, so a failed read leaves an empty table and not the
// previous one. Of rows sharing an id the first wins, and order_ lists each id once.
bool MissionControl::LoadFrom(core::LineReader& reader) {
  dic_Mission.clear();
  order_.clear();
  std::optional<std::vector<MissionCsv>> rows = CsvUtil::LoadObjects<MissionCsv>(reader, true);
  if (!rows) {
    engine::log::Error("MissionControl: the mission table could not be read; no missions loaded");
    return false;
  }
  for (const MissionCsv& row : *rows) {
    if (dic_Mission.count(row.id)) continue;
    dic_Mission.emplace(row.id, Mission::FromCsv(row));
    order_.push_back(row.id);
  }
  return true;
}

const Mission* MissionControl::Find(const std::string& id) const {
  auto it = dic_Mission.find(id);
  return it == dic_Mission.end() ? nullptr : &it->second;
}

int MissionControl::MaxCode() const {
  int best = 0;
  for (const auto& [id, m] : dic_Mission) best = std::max(best, m.codeNum);
  return best;
}

// Strictly later: at 13:00:00.000 the seconds are equal and the milliseconds 0, so the answer is
// still false; one millisecond later it is true.
bool MissionControl::AfterUpdateTime() {
  const engine::DateTime now = engine::Clock::Current().LocalNow();
  const int seconds = now.hour * 3600 + now.minute * 60 + now.second;
  return seconds > UpdateTimeSeconds() || (seconds == UpdateTimeSeconds() && now.millisecond > 0);
}

bool MissionControl::RefreshDue() {
  const DataStatistics* data = DataStatistics::Instance();
  return data && AfterUpdateTime() && data->UpdateTime();
}

// A player still at set 0 moves on at once, without waiting for the refresh time. At the table's
// largest set the number stays, and with an empty table the largest is 0, so nothing is advanced.
void MissionControl::UpdateUserCode() {
  DataStatistics* data = DataStatistics::Instance();
  if (!data) return;
  const int c = data->GetMissionCode();
  if (c != 0 && !RefreshDue()) return;
  const int largest = MaxCode();
  if (c < largest) data->SetMissionCode(1, largest);
}

// ---------------------------------------------------------------- MissionData

void MissionData::Init() {
  const std::string text = GameSaveData::Load(userMission);
  std::optional<DataUserMissionSave> loaded;
  if (!text.empty()) {
    loaded = core::FromJsonText<DataUserMissionSave>(text, userMission);
    if (!loaded) {
      engine::log::Error(std::string("MissionData: ") + userMission +
                         " is unreadable; kept under its _damaged key, a new list is drawn");
      // The copy must be written before the Save calls below, which overwrite the unreadable text
      // under the main key.
      GameSaveData::Save(std::string(userMission) + "_damaged", text);
    }
  }
  dataUserMissionSave = loaded.value_or(DataUserMissionSave{});
  const MissionControl* table = MissionControl::Instance();
  if (!table || table->dic_Mission.empty()) {
    // Without a table nothing can be relinked; the stored missions are kept as they are.
    engine::log::Warning("MissionData: no mission table; the stored missions are kept unlinked");
    Save();
    return;
  }
  std::vector<MissionSetting> kept;
  for (MissionSetting& m : dataUserMissionSave.missions) {
    const Mission* row = table->Find(m.data.id);
    if (!row) {
      engine::log::Warning("MissionData: mission " + m.data.id + " is not in the table any more; dropped");
      continue;
    }
    // Only the mission's definition is refreshed from the table; progress and the two flags stay
    // as the player left them.
    m.data = *row;
    kept.push_back(std::move(m));
  }
  if (kept.size() != dataUserMissionSave.missions.size()) {
    // A partial list would never be completed to three; the next check draws anew.
    engine::log::Warning("MissionData: the list is incomplete after relinking; a new list will be drawn");
    kept.clear();
  }
  dataUserMissionSave.missions = std::move(kept);
  Save();
}

void MissionData::Save() {
  GameSaveData::Save(userMission, dataUserMissionSave);
}

void MissionData::UpdateMission(std::vector<MissionSetting> list) {
  dataUserMissionSave.missions = std::move(list);
  Save();
}

// The pointer leads into the stored list, so changes through it need a Save, and it must not be
// kept across UpdateMission or a new draw.
MissionSetting* MissionData::GetUserMission(const std::string& mid) {
  for (MissionSetting& m : dataUserMissionSave.missions)
    if (m.data.id == mid) return &m;
  return nullptr;
}

}  // namespace game
