// Draws the player's three missions of the current set and advances them from the
// game's events. Each event advances at most the first uncompleted mission of its
// type; reaching the target exactly completes it.
#pragma once

#include <vector>

#include "game/core/Singleton.h"
#include "game/goals/Mission.h"

namespace game {

class MissionManager : public Singleton<MissionManager> {
 public:
  // Subscribes one handler per mission event.
  MissionManager();
  ~MissionManager() override;

  bool inited = false;

  // The current list: the stored record's list (MissionData).
  std::vector<MissionSetting>& userMissions();

  // Takes the stored list and draws new missions when they are due.
  void Init();
  void CheckMission();
  // Draws one mission from each difficulty group (1, 2, any other) of the current
  // set, stamps the draw with today's local midnight and saves. An empty group is
  // skipped (logged).
  void MissionAllocation();
  void AddMission(const Mission& mission);

  void UpdateWinningSteakMission();
  void UpdateCollectingCard(int CardValue);
  void UpdateDailyChallenge();
  void UpdateTotalCompentGame();
  void UpdateLimitTimeCompentGame(int time);
  void UpdateLookVideo();
  void UpdateTotalOpening();
  void UpdateLimitStepCompentGame(int step);
  void UpdateThreeCardTotalCompentGame();

  // Marks a completed mission's reward as collected; false when it is not in the list
  // or not collectable (not completed, or collected before).
  bool GetRecord(const MissionSetting& ums);
  // Developer and unused resets, kept with their behaviour.
  void BreakOffWinning();
  void GetTest(const MissionSetting& ums);

 private:
  // The first uncompleted mission of `type`, or null.
  MissionSetting* FirstOpen(MissionType type);
  // Adds `amount` and completes on the exact target; saves.
  void Advance(MissionSetting& m, float amount);
  void OnCompleted(const MissionSetting& m);
  MissionSetting* Locate(const MissionSetting& ums);
  void Subscribe(bool on);
};

}  // namespace game
