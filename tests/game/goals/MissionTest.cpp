// Missions: the table, the set number's daily advance after 13:00, the draw of one
// mission per difficulty group, progress from the game's events, completion and
// collection, and damaged records.
#include "engine/platform/Random.h"
#include "engine/resources/Resources.h"
#include "game/core/EventDefine.h"
#include "game/core/MissionDefine.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/MissionControl.h"
#include "game/goals/MissionManager.h"
#include "game/goals/ProgressionStartup.h"
#include "game/stats/ExpManager.h"
#include "tests/game/goals/GoalsTestSupport.h"

namespace game::testing {
namespace {

// Set 1 holds ids 101 to 103 with difficulties 1, 2 and 3; set 2 holds 201 to 203, where 203
// carries an undefined type, category 7 and difficulty 5. The last row repeats id 101 with another
// typeId, so a test can tell which of the two rows was kept. In both sets each difficulty has a
// single candidate, which makes the drawn ids predictable whatever the random draw gives.
constexpr const char* kTable =
    "id,typeId,baseNum,expectNum,codeNum,difficulty,rewardValue,description,category,#type\n"
    "101,1,3,0,1,1,5,Move {0} cards,0,COLLECTINGCARD\n"
    "102,4,1,600,1,2,12,Win under {1} seconds,0,TIMELIMITTOTALVECTOR\n"
    "103,0,2,0,1,3,20,Win {0} games,0,WINNINGSTEAK\n"
    "201,3,1,0,2,1,6,Solve a deal,0,ORDINAYTOTALVEVTOR\n"
    "202,3,2,0,2,2,6,Solve {0} deals,0,ORDINAYTOTALVEVTOR\n"
    "203,99,1,0,2,5,6,Odd row,7,?\n"
    "101,2,1,0,2,1,1,Repeated id,0,DAILYCHALLENG\n";

// Fixture that plays the mission part of a game launch. Tests set the clock first, then call Start
// or Restart, because the set number and the draw depend on the local time at that moment.
class MissionTest : public GoalsFixture {
 protected:
  void SetUp() override {
    GoalsFixture::SetUp();
    // A fixed seed keeps the draws repeatable from run to run.
    engine::random::Seed(7);
    // Both arguments are joined with a slash so that a test can compare one string per animation
    // request.
    Messenger::AddListener(
        EventDefine::UIBUTTONGOALSANIM,
        [this](const std::string& a, const std::string& b) { goalAnims.push_back(a + "/" + b); });
  }
  // The start-up order of the loading screen and the table controller.
  static void Start(const std::string& table = kTable) {
    // The table goes in first, since the draw picks from its rows. The set number is settled
    // before the missions are initialised, because it decides which rows are candidates.
    core::LineReader reader(table);
    MissionControl::Instance()->LoadFrom(reader);
    MissionControl::Instance()->UpdateUserCode();
    MissionData::Instance()->Init();
    MissionManager::Instance()->Init();
  }
  // Progress that is still there after this call came from the stored record. Fetch List() again
  // afterwards instead of keeping a reference taken before the relaunch.
  static void Restart(const std::string& table = kTable) {
    Relaunch();
    Start(table);
  }
  // Returns the manager's own list by reference, so a test can change a mission in place and see
  // later events act on it.
  static std::vector<MissionSetting>& List() { return MissionManager::Instance()->userMissions(); }
  static std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    for (const MissionSetting& m : List()) ids.push_back(m.data.id);
    return ids;
  }
  static int Code() { return DataStatistics::Instance()->GetMissionCode(); }
  // Midnight of a calendar date as whole days times 86400 seconds, with no zone offset applied.
  // From 28 February to 1 March 2024 the value grows by 172800, as the leap day lies between them.
  static int DayValue(int y, int m, int d) {
    return static_cast<int>(engine::DaysFromCivil(y, m, d) * 86400);
  }
  std::vector<std::string> goalAnims;
};

using IdList = std::vector<std::string>;

TEST_F(MissionTest, FirstStartTakesSetOneAndDrawsOneMissionPerGroupInGroupOrder) {
  SetLocal(2026, 3, 2, 9, 0);
  Start();
  EXPECT_EQ(Code(), 1);
  EXPECT_EQ(Ids(), (IdList{"101", "102", "103"}));
  // The stamp is the midnight that began the day, not the 9:00 of the start itself. The daily rule
  // measures its full day from there.
  EXPECT_EQ(DataStatistics::Instance()->dataSave.MissionLastTime, DayValue(2026, 3, 2));
  const std::string saved = Stored("DataUserMissionSave");
  // Searching backwards from position 0 can match at the very start only, so this checks a prefix.
  // It pins the names and order of the first mission's stored fields and leaves the rest of the
  // record open.
  EXPECT_EQ(
      saved.rfind(R"({"missions":[{"data":{"id":"101","typeId":1,"baseNum":3,"expectNum":0,"codeNum":1,)"
                  R"("difficulty":1,"rewardValue":5,"category":0,"description":"Move {0} cards","type":1,)"
                  R"("gameType":0},"progress":0)",
                  0),
      0u)
      << saved;
}

// The steps share one stored state: each restart begins with the set number and stamp the previous
// step left, so they can't be reordered or run alone.
TEST_F(MissionTest, SetAdvancesOnlyOnAStartAfterOneOClockAtLeastADayAfterTheDraw) {
  SetLocal(2024, 2, 28, 9, 0);
  Start();
  // Gives the old list some progress, so that a redraw which carried it over would fail the zero
  // check below. It has to be saved by hand, because writing the field sends no event and the next
  // step relaunches.
  List()[0].progress = 2;
  MissionData::Instance()->Save();
  struct Step {
    int month, day, hour, minute;
    int wantCode;
    bool redrawn;
  };
  // Both conditions must hold: a full day since the stamp, and a time later than 13:00. At 14:00
  // on the first day only 14 hours have passed; at 9:00 on 1 March 33 hours have passed since the
  // new stamp, but the hour is too early.
  const Step steps[] = {
      {2, 28, 14, 0, 1, false},   // same day after 13:00: less than a day since midnight's stamp
      {2, 29, 12, 59, 1, false},  // next day (a leap day) before 13:00
      {2, 29, 13, 0, 1, false},   // exactly 13:00 is not later than 13:00
      {2, 29, 13, 1, 2, true},    // next day after 13:00: set 2, new draw
      {3, 1, 9, 0, 2, false},     // across the month end, before 13:00
      {3, 1, 13, 30, 2, true},    // the last set is kept, but the missions are drawn again
      {3, 1, 18, 0, 2, false},    // once a day only
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.month) + "/" + std::to_string(s.day) + " " + std::to_string(s.hour) + ":" +
                 std::to_string(s.minute));
    // Read before the relaunch, since the start may replace the stamp.
    const int before = DataStatistics::Instance()->dataSave.MissionLastTime;
    SetLocal(2024, s.month, s.day, s.hour, s.minute);
    Restart();
    EXPECT_EQ(Code(), s.wantCode);
    const int after = DataStatistics::Instance()->dataSave.MissionLastTime;
    // The changed stamp is the evidence of a redraw. The ids can't show it for the second redraw,
    // because set 2 gives 201, 202 and 203 both times.
    EXPECT_EQ(after != before, s.redrawn);
    if (s.redrawn) {
      EXPECT_EQ(after, DayValue(2024, s.month, s.day));
      EXPECT_EQ(Ids(), (IdList{"201", "202", "203"}));
      EXPECT_EQ(List()[0].progress, 0.f);
    }
  }
}

// Seven rows give six entries. Type 99 becomes the same type as typeId 0, and category 7 becomes
// the normal game type, so an odd row stays usable instead of being lost.
TEST_F(MissionTest, UndefinedTypeAndCategoryFallBackAndRepeatedIdsAreSkipped) {
  Start();
  const MissionControl& table = *MissionControl::Instance();
  EXPECT_EQ(table.dic_Mission.size(), 6u);
  // The repeated row has typeId 2, so finding the type of typeId 1 here proves that the first row
  // was kept.
  EXPECT_EQ(table.Find("101")->type, MissionType::COLLECTINGCARD);
  EXPECT_EQ(table.Find("203")->type, MissionType::WINNINGSTEAK);
  EXPECT_EQ(table.Find("203")->gameType, MissionGameType::normal);
  EXPECT_EQ(table.MaxCode(), 2);
}

TEST_F(MissionTest, OnlyTheFirstOpenMissionOfATypeAdvances) {
  // Set 2 is needed because 201 and 202 share a type and compete for the same event. The assertion
  // on the ids makes sure the set is in force before the rest relies on it.
  DataStatistics::Instance()->SetMissionCode(1, 2);
  DataStatistics::Instance()->SetMissionCode(1, 2);
  Start();
  ASSERT_EQ(Ids(), (IdList{"201", "202", "203"}));
  // Mission 201 needs one win and takes this event whole; 202 gains nothing from it, so one win is
  // not counted twice.
  Messenger::Broadcast(MissionDefine::OrdinaryCumulativeVictory);
  EXPECT_TRUE(List()[0].isCompleted);
  EXPECT_EQ(List()[1].progress, 0.f);
  // With 201 complete, the next two wins pass it by and bring 202 to its target of 2.
  Messenger::Broadcast(MissionDefine::OrdinaryCumulativeVictory);
  Messenger::Broadcast(MissionDefine::OrdinaryCumulativeVictory);
  EXPECT_EQ(List()[0].progress, 1.f);
  EXPECT_TRUE(List()[1].isCompleted);
  Messenger::Broadcast(MissionDefine::OrdinaryCumulativeVictory);  // nothing open: no change
  EXPECT_EQ(List()[1].progress, 2.f);
}

TEST_F(MissionTest, CollectingCardsCountsUndoneCardsButNeverBelowZeroOrAfterCompletion) {
  Start();
  // This reference stays usable because nothing redraws or reloads the list before its last use.
  MissionSetting& cards = List()[0];
  // An undo before any card was collected would give -1; progress is held at 0.
  Messenger::Broadcast(MissionDefine::CollectingCard, -1);
  EXPECT_EQ(cards.progress, 0.f);
  // Two cards and one undo leave 1, and the next card makes 2 of 3, so no completion animation has
  // been asked for yet.
  Messenger::Broadcast(MissionDefine::CollectingCard, 1);
  Messenger::Broadcast(MissionDefine::CollectingCard, 1);
  Messenger::Broadcast(MissionDefine::CollectingCard, -1);
  EXPECT_EQ(cards.progress, 1.f);
  Messenger::Broadcast(MissionDefine::CollectingCard, 1);
  EXPECT_TRUE(goalAnims.empty());
  Messenger::Broadcast(MissionDefine::CollectingCard, 1);  // the third card completes it
  EXPECT_TRUE(cards.isCompleted);
  // Once the mission is complete an undo is ignored, so progress stays at 3 and the completion is
  // neither withdrawn nor announced again.
  Messenger::Broadcast(MissionDefine::CollectingCard, -1);
  EXPECT_EQ(cards.progress, 3.f);
  EXPECT_EQ(goalAnims, (std::vector<std::string>{"GoalsTipOn/GoalsComplete"}));
  EXPECT_EQ(analytics.Count("Quest:Completed:{0:00}=101"), 1);
  // The number after the equals sign is how many missions were completed today, 1 here.
  EXPECT_EQ(analytics.Count("Quest:Today:{0}=1"), 1);
  // Progress survives a restart on the same day.
  Restart();
  EXPECT_TRUE(List()[0].isCompleted);
}

// Mission 102 has a limit of 600 seconds and needs one win. A win in exactly 600 gives nothing,
// while 599 completes it.
TEST_F(MissionTest, LimitedWinsCountOnlyWhenStrictlyUnderTheLimit) {
  Start();
  MissionSetting& timed = List()[1];
  Messenger::Broadcast(MissionDefine::TimeLimitAccumulatesVictories, 600);
  EXPECT_EQ(timed.progress, 0.f);
  Messenger::Broadcast(MissionDefine::TimeLimitAccumulatesVictories, 599);
  EXPECT_TRUE(timed.isCompleted);
}

TEST_F(MissionTest, AWinsBroadcastsAdvanceEachMatchingType) {
  Start();
  // The win's broadcasts in their order; the statistics' "WinningSteak" among them.
  auto win = [](int seconds, int moves) {
    Messenger::Broadcast(MissionDefine::TimeLimitAccumulatesVictories, seconds);
    Messenger::Broadcast(MissionDefine::LimitingStepTotalVictory, moves);
    Messenger::Broadcast(MissionDefine::WinningSteak);
    Messenger::Broadcast(MissionDefine::OrdinaryCumulativeVictory);
  };
  // 700 seconds is over the limit, so mission 102 stays at 0 while 103 counts the win. Set 1 has
  // no mission for the moves or the ordinary win, so those two broadcasts change nothing.
  win(700, 100);
  EXPECT_EQ(List()[1].progress, 0.f);
  EXPECT_EQ(List()[2].progress, 1.f);
  // One win completes two missions: 102 because 300 is under 600, and 103 because this is its
  // second win of 2. The daily count therefore reaches 2.
  win(300, 100);
  EXPECT_TRUE(List()[1].isCompleted);
  EXPECT_TRUE(List()[2].isCompleted);
  EXPECT_EQ(analytics.Count("Quest:Today:{0}=2"), 1);
}

TEST_F(MissionTest, AWinRecordedInTheStatisticsAdvancesAWinningStreakMission) {
  Start();
  // The test broadcasts nothing itself, so progress of 1 shows that recording a win in the
  // statistics sends the event mission 103 counts.
  TotalStats::Instance()->SetGameStats(1, true, 500, 90, 200);
  EXPECT_EQ(List()[2].progress, 1.f);
  TotalStats::Instance()->SetGameStats(1, false, 0, 10, 20);  // a loss does not reset it
  EXPECT_EQ(List()[2].progress, 1.f);
}

TEST_F(MissionTest, CollectingPaysOnceForACompletedMissionOnly) {
  Start();
  MissionSetting& won = List()[2];
  // Collecting an unfinished mission is refused and leaves it open, so it can still be completed
  // and paid below.
  EXPECT_FALSE(MissionManager::Instance()->GetRecord(won));
  Messenger::Broadcast(MissionDefine::WinningSteak);
  Messenger::Broadcast(MissionDefine::WinningSteak);
  EXPECT_TRUE(MissionManager::Instance()->GetRecord(won));
  EXPECT_TRUE(won.isClosing);
  // The closing flag set by the first collection blocks a second one, and the analytics count
  // confirms a single payment.
  EXPECT_FALSE(MissionManager::Instance()->GetRecord(won));
  EXPECT_EQ(analytics.Count("Quest:Collected:{0:00}=103"), 1);
  Restart();
  // The closing flag has to be stored too, or a restart would let the same reward be collected
  // again.
  EXPECT_TRUE(MissionData::Instance()->GetUserMission("103")->isClosing);
}

TEST_F(MissionTest, DamagedOrOutdatedRecordsAreReplacedWithoutStoppingTheStart) {
  // A record cut off in the middle of its JSON can't be parsed. The start logs it, keeps the raw
  // text under a separate key and draws a new list.
  Store("DataUserMissionSave", "{\"missions\":[{\"data\":");
  Start();
  EXPECT_TRUE(Logged("MissionData: DataUserMissionSave is unreadable"));
  EXPECT_EQ(Stored("DataUserMissionSave_damaged"), "{\"missions\":[{\"data\":");
  EXPECT_EQ(Ids(), (IdList{"101", "102", "103"}));
  // A stored mission the table no longer has is dropped and the list drawn again.
  const std::string without101 =
      "id,typeId,baseNum,expectNum,codeNum,difficulty,rewardValue,description,category\n"
      "104,1,3,0,1,1,5,Move,0\n102,4,1,600,1,2,12,Win,0\n103,0,2,0,1,3,20,Win,0\n";
  // The new table has 104 in place of 101. One unknown id makes the whole list be drawn again; 102
  // and 103 return because they are the single candidates of their groups.
  Restart(without101);
  EXPECT_TRUE(Logged("MissionData: mission 101 is not in the table any more"));
  EXPECT_EQ(Ids(), (IdList{"104", "102", "103"}));
}

TEST_F(MissionTest, MissingTableKeepsTheStoredMissions) {
  Start();
  Messenger::Broadcast(MissionDefine::WinningSteak);
  // An empty table has no rows to draw from, so the three missions and the progress below can only
  // come from the stored record. Unlike an id absent from a loaded table, this doesn't cause them
  // to be dropped.
  Restart("");
  ASSERT_EQ(List().size(), 3u);
  EXPECT_EQ(List()[2].progress, 1.f);
}

TEST_F(MissionTest, TheOneOClockRuleReadsTheLocalWallClock) {
  clock.SetZoneOffset(9 * 3600);  // nine hours east of UTC
  // 8:00 local time is 23:00 UTC on 30 December, so the first draw also falls on a day when the
  // local and UTC dates differ.
  SetLocal(2026, 12, 31, 8, 0);
  Start();
  SetLocal(2027, 1, 1, 13, 5);  // 04:05 UTC, already after 13:00 locally
  Restart();
  // Judged by UTC it would be 04:05 and the set would stay at 1. The stamp must carry the local
  // date as well.
  EXPECT_EQ(Code(), 2);
  EXPECT_EQ(DataStatistics::Instance()->dataSave.MissionLastTime, DayValue(2027, 1, 1));
}

TEST_F(MissionTest, StartUpFromTheShippedResourcesDrawsThreeMissions) {
  // Reads the real asset folder instead of the table above. The checks use counts and presence
  // rather than ids, so the shipped rows can be edited without touching this test.
  engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
  ProgressionStartup::InitAtLoading();
  ProgressionStartup::InitAtTableStart();
  EXPECT_EQ(Code(), 1);
  EXPECT_EQ(List().size(), 3u);
  EXPECT_EQ(DataMagicWand::Instance()->GetCount(), 5);
  EXPECT_NE(ExpManager::Instance()->GetExpData(1), nullptr);
}

TEST_F(MissionTest, ShippedTableHasEveryGroupInEverySet) {
  engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
  MissionControl::Instance()->LoadMissions();
  const MissionControl& table = *MissionControl::Instance();
  // Without this guard an empty table would pass, because the loop below would not run at all.
  ASSERT_GT(table.MaxCode(), 0);
  for (int code = 1; code <= table.MaxCode(); ++code) {
    bool groups[3] = {false, false, false};
    // Difficulty 1 is the first group, 2 the second, and every other value falls into the third,
    // as a difficulty of 5 would. A set lacking one of them could not supply a mission for each
    // group.
    for (const auto& [id, m] : table.dic_Mission)
      if (m.codeNum == code) groups[m.difficulty == 1 ? 0 : m.difficulty == 2 ? 1 : 2] = true;
    EXPECT_TRUE(groups[0] && groups[1] && groups[2]) << "set " << code;
  }
  for (const auto& [id, m] : table.dic_Mission) EXPECT_GT(m.NumericId(), 0) << id;
}

}  // namespace
}  // namespace game::testing
