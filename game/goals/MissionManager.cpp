/*
 * Draws the player's current missions from the active set and moves them forward as game events
 * arrive on the Messenger. Each event handler looks up the first unfinished mission of its type
 * and passes it to Advance, which marks completion, announces it and saves. The missions live in
 * MissionData, so this class works on that shared list and keeps no copy. The table and the stored
 * list must be loaded before Init, because the check there compares them with the set number.
 */
#include "game/goals/MissionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/MissionDefine.h"
#include "game/core/Utils.h"
#include "game/goals/GoalsAnalytics.h"
#include "game/goals/MissionControl.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/StatsTime.h"

namespace game {

namespace {

void SaveMissions() {
  if (MissionData* data = MissionData::Instance()) data->Save();
}

}  // namespace

MissionManager::MissionManager() {
  Subscribe(true);
}

MissionManager::~MissionManager() {
  Subscribe(false);
}

// Subscribing and unsubscribing share this one list, so a handler added here is also removed by
// the destructor and cannot be called on a destroyed manager.
void MissionManager::Subscribe(bool on) {
  Messenger::ListenOrLog(on, MissionDefine::WinningSteak, this, &MissionManager::UpdateWinningSteakMission,
                         "MissionManager");
  Messenger::ListenOrLog(on, MissionDefine::CollectingCard, this, &MissionManager::UpdateCollectingCard,
                         "MissionManager");
  Messenger::ListenOrLog(on, MissionDefine::DailyChallenge, this, &MissionManager::UpdateDailyChallenge,
                         "MissionManager");
  Messenger::ListenOrLog(on, MissionDefine::OrdinaryCumulativeVictory, this,
                         &MissionManager::UpdateTotalCompentGame, "MissionManager");
  Messenger::ListenOrLog(on, MissionDefine::TimeLimitAccumulatesVictories, this,
                         &MissionManager::UpdateLimitTimeCompentGame, "MissionManager");
  Messenger::ListenOrLog(on, MissionDefine::VideoAds, this, &MissionManager::UpdateLookVideo,
                         "MissionManager");
  Messenger::ListenOrLog(on, MissionDefine::TotalOpening, this, &MissionManager::UpdateTotalOpening,
                         "MissionManager");
  Messenger::ListenOrLog(on, MissionDefine::LimitingStepTotalVictory, this,
                         &MissionManager::UpdateLimitStepCompentGame, "MissionManager");
  Messenger::ListenOrLog(on, MissionDefine::ThreeCardTotalVictory, this,
                         &MissionManager::UpdateThreeCardTotalCompentGame, "MissionManager");
}

// Gives the live stored list, not a copy. Without MissionData the stand-by list is emptied on each
// call, so nothing added to it carries over to the next caller.
std::vector<MissionSetting>& MissionManager::userMissions() {
  static std::vector<MissionSetting> none;  // while the application quits
  MissionData* data = MissionData::Instance();
  if (!data) {
    none.clear();
    return none;
  }
  return data->dataUserMissionSave.missions;
}

void MissionManager::Init() {
  CheckMission();
  inited = true;
}

// A new list is drawn when there is none, when a mission belongs to another set than the player's
// number, or when the daily refresh is due. The last case matters at the table's final set, where
// the number no longer changes but the missions are still renewed.
void MissionManager::CheckMission() {
  const DataStatistics* data = DataStatistics::Instance();
  if (!data || !MissionData::Instance()) return;
  const int c = data->GetMissionCode();
  std::vector<MissionSetting>& list = userMissions();
  bool draw = list.empty();
  for (const MissionSetting& m : list) {
    if (draw) break;
    if (m.data.codeNum != c || MissionControl::RefreshDue()) draw = true;
  }
  if (!draw) return;
  // MissionAllocation appends, so the old missions have to go first.
  list.clear();
  MissionAllocation();
}

// Picks one random mission from each difficulty group of the current set, so a full draw gives
// three. An empty group is skipped and the list is then shorter.
void MissionManager::MissionAllocation() {
  DataStatistics* data = DataStatistics::Instance();
  const MissionControl* table = MissionControl::Instance();
  if (!data || !table) return;
  const int c = data->GetMissionCode();
  std::vector<const Mission*> groups[3];
  for (const std::string& id : table->Order()) {
    const Mission* m = table->Find(id);
    if (!m || m->codeNum != c) continue;
    // Difficulty 1 goes to the first group, 2 to the second, and every other value, such as 3 or
    // 0, to the third.
    groups[m->difficulty == 1 ? 0 : m->difficulty == 2 ? 1 : 2].push_back(m);
  }
  for (int g = 0; g < 3; ++g) {
    if (groups[g].empty()) {
      engine::log::Warning("MissionManager: set " + std::to_string(c) + " has no mission in group " +
                           std::to_string(g + 1) + "; that group is skipped");
      continue;
    }
    const int pick = TesvoGame::Utils::GetRandomInt(static_cast<int>(groups[g].size()));
    AddMission(*groups[g][static_cast<std::size_t>(pick)]);
  }
  // Records the day of this draw, from which the next refresh is counted; without it the following
  // check could find the refresh still due and replace the missions again.
  data->SetMissionLastTime(static_cast<int>(stats_time::TodayDayValue()));
  SaveMissions();
}

// The new entry starts with no progress and both flags false. Saving is left to the caller, which
// does it once after all groups.
void MissionManager::AddMission(const Mission& mission) {
  MissionSetting s;
  s.data = mission;
  userMissions().push_back(std::move(s));
}

// Completed missions are passed over, so two of the same type are filled one after the other in
// list order. The pointer is valid only until the list is changed.
MissionSetting* MissionManager::FirstOpen(MissionType type) {
  if (!MissionData::Instance()) return nullptr;
  for (MissionSetting& m : userMissions())
    if (m.data.type == type && !m.isCompleted) return &m;
  return nullptr;
}

void MissionManager::Advance(MissionSetting& m, float amount) {
  m.progress += amount;
  if (m.progress == static_cast<float>(m.data.baseNum)) {
    // Set before OnCompleted, whose count of completed missions has to include this one.
    m.isCompleted = true;
    OnCompleted(m);
  }
  SaveMissions();
}

void MissionManager::OnCompleted(const MissionSetting& m) {
  // A failing listener on the goals button is only logged, so the analytics below and the save in
  // Advance still happen.
  try {
    Messenger::Broadcast(EventDefine::UIBUTTONGOALSANIM, "GoalsTipOn", "GoalsComplete");
  } catch (const std::exception& e) {
    engine::log::Error(std::string("MissionManager: goals button broadcast failed: ") + e.what());
  }
  GoalsAnalytics& analytics = GoalsAnalytics::Current();
  analytics.SendCustom(GoalsAnalytics::QUEST_COMPLETED, m.data.NumericId());
  const auto& list = userMissions();
  const int completed = static_cast<int>(
      std::count_if(list.begin(), list.end(), [](const MissionSetting& s) { return s.isCompleted; }));
  // The number sent is the running total in the current list: completing the second of three
  // missions sends 2.
  if (completed > 0) analytics.SendCustom(GoalsAnalytics::QUEST_COMPLETED_TODAY, completed);
}

void MissionManager::UpdateWinningSteakMission() {
  if (MissionSetting* m = FirstOpen(MissionType::WINNINGSTEAK)) Advance(*m, 1);
}

// A negative value takes progress back, so 5 with -2 becomes 3. It is ignored while the progress
// is still 0, which keeps a mission from starting below zero.
void MissionManager::UpdateCollectingCard(int CardValue) {
  MissionSetting* m = FirstOpen(MissionType::COLLECTINGCARD);
  if (!m) return;
  if (CardValue < 0 && m->progress <= 0) return;
  Advance(*m, static_cast<float>(CardValue));
}

void MissionManager::UpdateDailyChallenge() {
  if (MissionSetting* m = FirstOpen(MissionType::DAILYCHALLENG)) Advance(*m, 1);
}

void MissionManager::UpdateTotalCompentGame() {
  if (MissionSetting* m = FirstOpen(MissionType::ORDINAYTOTALVEVTOR)) Advance(*m, 1);
}

// The limit is exclusive: with an expectNum of 180, a game of 179 counts and one of 180 does not.
void MissionManager::UpdateLimitTimeCompentGame(int time) {
  MissionSetting* m = FirstOpen(MissionType::TIMELIMITTOTALVECTOR);
  if (!m || time >= m->data.expectNum) return;
  Advance(*m, 1);
}

void MissionManager::UpdateLookVideo() {
  if (MissionSetting* m = FirstOpen(MissionType::VIDEOABS)) Advance(*m, 1);
}

void MissionManager::UpdateTotalOpening() {
  if (MissionSetting* m = FirstOpen(MissionType::TOTALOPENING)) Advance(*m, 1);
}

// The step limit is exclusive as well, so a win in exactly expectNum steps brings no progress.
void MissionManager::UpdateLimitStepCompentGame(int step) {
  MissionSetting* m = FirstOpen(MissionType::LIMITSTEPTOTALVECTOR);
  if (!m || step >= m->data.expectNum) return;
  Advance(*m, 1);
}

void MissionManager::UpdateThreeCardTotalCompentGame() {
  if (MissionSetting* m = FirstOpen(MissionType::THREECARDTOTALVICTORY)) Advance(*m, 1);
}

// Matches by address or by id, so a caller may pass a copy and the stored entry is still the one
// that gets changed.
MissionSetting* MissionManager::Locate(const MissionSetting& ums) {
  if (!MissionData::Instance()) return nullptr;
  for (MissionSetting& m : userMissions())
    if (&m == &ums || m.data.id == ums.data.id) return &m;
  return nullptr;
}

// Lets each completed mission be collected once: the first call sets and saves isClosing and
// returns true, and later calls are refused. No reward is paid out here; the result tells the
// caller whether the collection was accepted.
bool MissionManager::GetRecord(const MissionSetting& ums) {
  MissionSetting* m = Locate(ums);
  if (!m) return false;
  if (!m->isCompleted || m->isClosing) {
    engine::log::Warning("MissionManager: mission " + m->data.id + " has no reward to collect");
    return false;
  }
  m->isClosing = true;
  SaveMissions();
  GoalsAnalytics::Current().SendCustom(GoalsAnalytics::QUEST_COLLECTED, m->data.NumericId());
  return true;
}

// An unfinished streak falls back to 0, for instance from 2 of 3, and has to be built up again. A
// completed one keeps its progress.
void MissionManager::BreakOffWinning() {
  if (!MissionData::Instance()) return;
  for (MissionSetting& m : userMissions()) {
    if (m.data.type != MissionType::WINNINGSTEAK) continue;
    if (!m.isCompleted && !m.isClosing) {
      m.progress = 0;
      SaveMissions();
    }
    return;
  }
}

// Clears the progress alone; isCompleted and isClosing stay, so a completed mission is still
// passed over by FirstOpen.
void MissionManager::GetTest(const MissionSetting& ums) {
  if (MissionSetting* m = Locate(ums)) {
    m->progress = 0;
    SaveMissions();
  }
}

}  // namespace game
