// The mission records: a row of "Levels/missions", the mission as used at run time,
// one of the player's current missions, and the stored list of them.
#pragma once

#include <string>
#include <vector>

#include "game/core/CsvUtil.h"
#include "game/core/EnumInfo.h"
#include "game/core/Json.h"

namespace game {

enum class MissionType {
  WINNINGSTEAK = 0,
  COLLECTINGCARD = 1,
  DAILYCHALLENG = 2,
  ORDINAYTOTALVEVTOR = 3,
  TIMELIMITTOTALVECTOR = 4,
  VIDEOABS = 5,
  TOTALOPENING = 6,
  LIMITSTEPTOTALVECTOR = 7,
  THREECARDTOTALVICTORY = 8,
};

// The game type a goal's "go" button starts; the same numbers as the table
// controller's game types.
enum class MissionGameType { normal = 0, daily = 1, RandomLevel = 2, vegas = 3 };

}  // namespace game

ENUM_MEMBERS(game::MissionType, WINNINGSTEAK, COLLECTINGCARD, DAILYCHALLENG, ORDINAYTOTALVEVTOR,
             TIMELIMITTOTALVECTOR, VIDEOABS, TOTALOPENING, LIMITSTEPTOTALVECTOR, THREECARDTOTALVICTORY)
ENUM_MEMBERS(game::MissionGameType, normal, daily, RandomLevel, vegas)

namespace game {

// One row of "Levels/missions" (columns matched by name).
struct MissionCsv {
  std::string id;
  int typeId = 0;
  int baseNum = 0;
  int expectNum = 0;
  int codeNum = 0;
  int difficulty = 0;
  int rewardValue = 0;
  std::string description;
  int category = 0;

  static void DescribeCsv(core::CsvSchema<MissionCsv>& s) {
    s.Field("id", &MissionCsv::id)
        .Field("typeId", &MissionCsv::typeId)
        .Field("baseNum", &MissionCsv::baseNum)
        .Field("expectNum", &MissionCsv::expectNum)
        .Field("codeNum", &MissionCsv::codeNum)
        .Field("difficulty", &MissionCsv::difficulty)
        .Field("rewardValue", &MissionCsv::rewardValue)
        .Field("description", &MissionCsv::description)
        .Field("category", &MissionCsv::category);
  }
};

struct Mission {
  std::string id;
  int typeId = 0;
  int baseNum = 0;
  int expectNum = 0;
  int codeNum = 0;
  int difficulty = 0;
  int rewardValue = 0;
  int category = 0;
  std::string description;
  MissionType type = MissionType::WINNINGSTEAK;
  MissionGameType gameType = MissionGameType::normal;

  static Mission FromCsv(const MissionCsv& row);
  // Maps the numbers to the enumerations; undefined values become WINNINGSTEAK / normal.
  void SetType(int typeIdValue, int categoryValue);
  // The mission number as the analytics read it (decimal digits of `id`; 0 otherwise).
  int NumericId() const;

  RECORD_JSON_FIELDS(Mission, id, typeId, baseNum, expectNum, codeNum, difficulty, rewardValue, category,
                     description, type, gameType)
};

// One of the player's current missions.
struct MissionSetting {
  Mission data;
  float progress = 0;
  bool isCompleted = false;  // target reached
  bool isClosing = false;    // reward collected

  RECORD_JSON_FIELDS(MissionSetting, data, progress, isCompleted, isClosing)
};

// The stored record ("DataUserMissionSave").
struct DataUserMissionSave {
  std::vector<MissionSetting> missions;

  RECORD_JSON_FIELDS(DataUserMissionSave, missions)
};

}  // namespace game
