/*
 * Calls the start step of the experience, mission and wand records in a fixed order, passing over
 * one whose Instance() is null so that the rest still start.
 */
#include "game/goals/ProgressionStartup.h"

#include "game/goals/DataMagicWand.h"
#include "game/goals/MissionControl.h"
#include "game/goals/MissionManager.h"
#include "game/stats/ExpManager.h"

namespace game {

void ProgressionStartup::InitAtLoading() {
  if (ExpManager* exp = ExpManager::Instance()) exp->Init();
  if (MissionControl* missions = MissionControl::Instance()) missions->LoadMissions();
  if (DataMagicWand* wands = DataMagicWand::Instance()) wands->Init();
  if (MissionData* data = MissionData::Instance()) data->Init();
}

void ProgressionStartup::InitAtTableStart() {
  if (MissionManager* manager = MissionManager::Instance()) manager->Init();
}

}  // namespace game
