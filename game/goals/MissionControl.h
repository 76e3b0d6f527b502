// The mission table ("Levels/missions") and the player's set number ("code"), which
// advances by one, at most once a day, on the first start after 13:00 local time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/core/LineReader.h"
#include "game/core/Singleton.h"
#include "game/goals/Mission.h"

namespace game {

class MissionControl : public Singleton<MissionControl> {
 public:
  static constexpr const char* tablePath = "Levels/missions";
  static constexpr const char* updateTame = "13:00";

  std::map<std::string, Mission> dic_Mission;  // id -> mission, the whole table

  // Loads the table from the resource, then advances the set number.
  void LoadMissions();
  // Builds the table from text (a repeated id is skipped) without touching the set number.
  bool LoadFrom(core::LineReader& reader);
  void UpdateUserCode();

  // The table's missions in file order.
  const std::vector<std::string>& Order() const { return order_; }
  const Mission* Find(const std::string& id) const;
  // The largest set number of the table (0 when empty).
  int MaxCode() const;

  // The local wall clock is later than today's 13:00.
  static bool AfterUpdateTime();
  // Later than 13:00 and at least a day after the last draw: a new set is due.
  static bool RefreshDue();

 private:
  std::vector<std::string> order_;
};

// The player's current missions, stored under "DataUserMissionSave".
class MissionData : public Singleton<MissionData> {
 public:
  static constexpr const char* userMission = "DataUserMissionSave";

  DataUserMissionSave dataUserMissionSave;

  // Loads the record (a missing or unreadable one becomes an empty list, logged),
  // relinks each mission to the table's row of its id (when the table no longer holds
  // one of them the list is emptied, so the next check draws again), and saves.
  void Init();
  void Save();
  void UpdateMission(std::vector<MissionSetting> list);
  DataUserMissionSave& GetUserMission() { return dataUserMissionSave; }
  MissionSetting* GetUserMission(const std::string& mid);
};

}  // namespace game
