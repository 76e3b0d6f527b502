/*
 * Turns table rows into run-time missions, keeping the raw type and category numbers beside the
 * enumerations derived from them.
 */
#include "game/goals/Mission.h"

#include <limits>

#include "game/core/Utils.h"

namespace game {

Mission Mission::FromCsv(const MissionCsv& row) {
  Mission m;
  m.id = row.id;
  m.typeId = row.typeId;
  m.baseNum = row.baseNum;
  m.expectNum = row.expectNum;
  m.codeNum = row.codeNum;
  m.difficulty = row.difficulty;
  m.rewardValue = row.rewardValue;
  m.category = row.category;
  m.description = row.description;
  m.SetType(row.typeId, row.category);
  return m;
}

void Mission::SetType(int typeIdValue, int categoryValue) {
  type = TesvoGame::Utils::ToEnum(typeIdValue, MissionType::WINNINGSTEAK);
  gameType = TesvoGame::Utils::ToEnum(categoryValue, MissionGameType::normal);
}

// Nine digits at most, so the value stays below 1,000,000,000 and fits a 32-bit int. "012" gives
// 12, while "m12" and an empty id give 0.
int Mission::NumericId() const {
  if (id.empty() || id.size() > 9) return 0;
  int value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace game
