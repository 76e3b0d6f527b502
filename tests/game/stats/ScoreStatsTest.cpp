// The seven-day score window and today's scores.
#include "game/stats/ScoreStats.h"
#include "tests/game/stats/StatsTestSupport.h"

namespace game::testing {
namespace {

// Records wins on chosen local dates and checks what ScoreStats then holds: a window of seven
// dated entries, the day's best score in its entry, and a list of single wins. SetLocal moves the
// injected clock, SetTodayScore records a win, and Relaunch drops the manager so that the next
// Instance() builds it from the store. A reference to the manager is therefore taken again after a
// Relaunch. Tests without a Relaunch check that a running manager notices the new date by itself.
class ScoreStatsTest : public StatsFixture {
 protected:
  // Keeps list order, so one comparison checks values, order and length together.
  static std::vector<int> Scores(const std::vector<ScoreData>& list) {
    std::vector<int> scores;
    for (const ScoreData& entry : list) scores.push_back(entry.score);
    return scores;
  }
  static std::vector<std::string> Dates(const std::vector<ScoreData>& list) {
    std::vector<std::string> dates;
    for (const ScoreData& entry : list) dates.push_back(entry.date);
    return dates;
  }
};

// The date is set before the first Instance(), because the window is laid out when the manager is
// created. 2026 is no leap year, so 2026-2-28 is followed by 2026-3-1, and the date text carries
// no leading zeros.
TEST_F(ScoreStatsTest, NewWindowRunsFromTodayForSevenDays) {
  SetLocal(2026, 2, 26);  // across the end of February
  ScoreStats& scores = *ScoreStats::Instance();
  EXPECT_EQ(Dates(scores.day7Status()),
            (std::vector<std::string>{"2026-2-26", "2026-2-27", "2026-2-28", "2026-3-1", "2026-3-2",
                                      "2026-3-3", "2026-3-4"}));
  EXPECT_EQ(Scores(scores.day7Status()), std::vector<int>(7, 0));
  EXPECT_EQ(Stored("scoreDataList"), "[]");
  // rfind with position 0 matches at the start of the text only, so this is a prefix check.
  EXPECT_EQ(Stored("day7Status").rfind(R"([{"score":0,"moves":0,"time":0,"date":"2026-2-26"},)", 0), 0u);
}

// Three wins on one day give three views: sorted by score, newest first, and the day's window
// entry, which stays at 900 although 800 came last.
TEST_F(ScoreStatsTest, TodaysTopScoresAndTheDaysBest) {
  ScoreStats& scores = *ScoreStats::Instance();
  scores.SetTodayScore(700, 120, 300);
  scores.SetTodayScore(900, 110, 280);
  scores.SetTodayScore(800, 100, 260);
  EXPECT_EQ(Scores(scores.GetTodayTopScore()), (std::vector<int>{900, 800, 700}));
  EXPECT_EQ(Scores(scores.scoreDataList()), (std::vector<int>{800, 900, 700}));  // newest first
  ASSERT_TRUE(scores.GetTodayHighScore().has_value());
  EXPECT_EQ(scores.GetTodayHighScore()->score, 900);
  EXPECT_EQ(scores.day7Status().front().score, 900);
  EXPECT_EQ(Stored("scoreDataList").rfind(R"([{"score":800,"moves":100,"time":260,"date":"2026-3-2"},)", 0),
            0u);
}

// Monday and Tuesday both have a win, so on Wednesday no past day of the window is empty and it
// still begins on 2026-3-2.
TEST_F(ScoreStatsTest, WinsOnConsecutiveDaysKeepTheWindow) {
  ScoreStats::Instance()->SetTodayScore(500, 100, 300);  // Monday
  Relaunch();
  SetLocal(2026, 3, 3);  // Tuesday
  ScoreStats::Instance()->SetTodayScore(650, 90, 250);
  Relaunch();
  SetLocal(2026, 3, 4);  // Wednesday
  ScoreStats& scores = *ScoreStats::Instance();
  EXPECT_EQ(scores.day7Status().front().date, "2026-3-2");
  // Sorted by score, not by day: the window itself holds 500 before 650.
  EXPECT_EQ(Scores(scores.Get7DaysTopScore()), (std::vector<int>{650, 500, 0, 0, 0, 0, 0}));
  EXPECT_EQ(scores.scoreDataList().size(), 2u);
  EXPECT_TRUE(scores.GetTodayTopScore().empty());  // nothing won yet on Wednesday
}

// One past day without a win ends the window. Monday's 500 goes with it, from the window and from
// the score list.
TEST_F(ScoreStatsTest, ASkippedDayStartsANewWindow) {
  ScoreStats::Instance()->SetTodayScore(500, 100, 300);  // Monday
  Relaunch();
  SetLocal(2026, 3, 4);  // Wednesday, nothing won on Tuesday
  ScoreStats& scores = *ScoreStats::Instance();
  EXPECT_EQ(scores.day7Status().front().date, "2026-3-4");
  EXPECT_EQ(Scores(scores.Get7DaysTopScore()), std::vector<int>(7, 0));
  EXPECT_TRUE(scores.scoreDataList().empty());
  EXPECT_TRUE(Logged("ScoreStats found = False, miss = True"));
}

// A win on each day from the 2nd to the 8th rules out a missed day, so the restart on the 9th
// comes from the window's end alone.
TEST_F(ScoreStatsTest, AWindowWhoseLastDayHasPassedStartsAgain) {
  for (int day = 2; day <= 8; ++day) {
    SetLocal(2026, 3, day);
    ScoreStats::Instance()->SetTodayScore(100 * day, 90, 200);
    Relaunch();
  }
  SetLocal(2026, 3, 9);
  EXPECT_EQ(ScoreStats::Instance()->day7Status().front().date, "2026-3-9");
  EXPECT_TRUE(ScoreStats::Instance()->scoreDataList().empty());
}

TEST_F(ScoreStatsTest, AGameLeftRunningPastMidnightRecordsItsWinOnTheNewDay) {
  ScoreStats& scores = *ScoreStats::Instance();
  scores.SetTodayScore(500, 100, 300);
  SetLocal(2026, 3, 3, 0, 30);  // no relaunch
  scores.SetTodayScore(610, 95, 280);
  // Index 1 is the window's second day, 2026-3-3; Monday's 500 stays at index 0.
  EXPECT_EQ(scores.day7Status()[1].score, 610);
  EXPECT_EQ(Scores(scores.GetTodayTopScore()), (std::vector<int>{610}));
  EXPECT_EQ(scores.GetTodayHighScore()->date, "2026-3-3");
}

TEST_F(ScoreStatsTest, AGameLeftRunningPastTheWindowsLastDayStillRecordsItsWin) {
  ScoreStats& scores = *ScoreStats::Instance();
  for (int day = 2; day <= 8; ++day) {
    SetLocal(2026, 3, day);
    scores.SetTodayScore(100 * day, 90, 200);
  }
  SetLocal(2026, 3, 9);
  // With no relaunch, this call has to start the new window before it stores 990, or the win would
  // have no entry to go into.
  scores.SetTodayScore(990, 80, 150);
  EXPECT_EQ(scores.day7Status().front().date, "2026-3-9");
  EXPECT_EQ(scores.day7Status().front().score, 990);
  EXPECT_EQ(Scores(scores.scoreDataList()), (std::vector<int>{990}));
}

TEST_F(ScoreStatsTest, TheWindowFollowsTheLocalDateNotUtc) {
  clock.SetZoneOffset(2 * 3600);
  SetLocal(2026, 3, 2, 23, 30);  // 21:30 UTC
  ScoreStats& scores = *ScoreStats::Instance();
  scores.SetTodayScore(300, 90, 200);
  clock.Advance(3600);  // 00:30 local on the 3rd, still the 2nd in UTC
  EXPECT_TRUE(scores.GetTodayTopScore().empty());
  // The day has no win yet, but its window entry exists, so a value with the new date comes back.
  EXPECT_EQ(scores.GetTodayHighScore()->date, "2026-3-3");
}

TEST_F(ScoreStatsTest, UnreadableWindowStartsAgainWithALogLine) {
  // In turn: broken JSON, an object in place of a list, one entry in place of seven, and seven
  // entries that are numbers, not objects.
  const char* damaged[] = {"{broken", R"({"score":1})", R"([{"score":5,"date":"2026-3-2"}])",
                           "[1,2,3,4,5,6,7]"};
  for (const char* text : damaged) {
    Store("day7Status", text);
    // This list is readable and dated today, so finding it empty later shows that it is dropped
    // together with the window.
    Store("scoreDataList", R"([{"score":5,"moves":1,"time":1,"date":"2026-3-2"}])");
    // Cleared in each pass, so a log line from an earlier text cannot satisfy the check.
    logLines.clear();
    Relaunch();
    ScoreStats& scores = *ScoreStats::Instance();
    EXPECT_EQ(scores.day7Status().size(), 7u) << text;
    EXPECT_EQ(scores.day7Status().front().date, "2026-3-2") << text;
    EXPECT_TRUE(scores.scoreDataList().empty()) << text;
    EXPECT_TRUE(Logged("ScoreStats day7Status is unreadable")) << text;
  }
}

// The dependence runs one way: a damaged window empties the score list, but a damaged list leaves
// the window and its 500 alone. The stored list is replaced by "[]" at load.
TEST_F(ScoreStatsTest, UnreadableScoreListStartsEmptyAndKeepsTheWindow) {
  ScoreStats::Instance()->SetTodayScore(500, 100, 300);
  Store("scoreDataList", "not a list");
  Relaunch();
  ScoreStats& scores = *ScoreStats::Instance();
  EXPECT_TRUE(scores.scoreDataList().empty());
  EXPECT_EQ(scores.day7Status().front().score, 500);
  EXPECT_TRUE(Logged("ScoreStats scoreDataList is unreadable"));
  EXPECT_EQ(Stored("scoreDataList"), "[]");
}

}  // namespace
}  // namespace game::testing
