// Games played and won, streaks and best results per draw mode.
#include "game/core/Messenger.h"
#include "game/core/MissionDefine.h"
#include "game/stats/TotalStats.h"
#include "tests/game/stats/StatsTestSupport.h"

namespace game::testing {
namespace {

using Record = TotalStats::Stats;

// Records games through TotalStats and checks the results in memory, in the store and in the log.
// The fixture gives each test an empty in-memory store and no live managers, so the first
// Instance() call in a test builds the records from whatever the store then holds. SetGameStats
// picks the record by draw mode, and the tests read it back singly, combined or as saved text.
// Relaunch drops the managers but keeps the store, so only saved data comes through it. Some tests
// use a bare Record and need no manager.
class TotalStatsTest : public StatsFixture {
 protected:
  static void Win(int mode, int score, int moves, int time) {
    TotalStats::Instance()->SetGameStats(mode, true, score, moves, time);
  }
  static void Lose(int mode) { TotalStats::Instance()->SetGameStats(mode, false, 0, 0, 0); }
};

TEST_F(TotalStatsTest, FreshInstallSavesBothRecordsAtOnce) {
  ASSERT_NE(TotalStats::Instance(), nullptr);
  // Compared as whole text, so the member names, their order and the lack of spaces all count as
  // part of the saved format.
  const std::string fresh =
      R"({"gamePlayed":0,"gameWon":0,"winningStreak":0,"lastGameResult":false,"bestMoves":0,"bestScore":0,"bestTime":0,"cumulativeScore":0})";
  EXPECT_EQ(Stored("draw1ModelStats"), fresh);
  EXPECT_EQ(Stored("draw3ModelStats"), fresh);
}

TEST_F(TotalStatsTest, NegativeOrContradictoryCountsAreBroughtIntoRange) {
  // Wins may not exceed games played: -1 played with 5 won reads as 5 and 5, raising the played
  // count instead of dropping the wins. The other negative counts become 0.
  const struct {
    const char* text;
    int played, won, streak, cumulative;
  } cases[] = {
      {R"({"gamePlayed":-1,"gameWon":5})", 5, 5, 0, 0},
      {R"({"gamePlayed":3,"gameWon":-2,"winningStreak":-4})", 3, 0, 0, 0},
      {R"({"gamePlayed":10,"gameWon":4,"cumulativeScore":-900})", 10, 4, 0, 0},
      {R"({"gamePlayed":10,"gameWon":4,"winningStreak":2,"cumulativeScore":900})", 10, 4, 2, 900},
  };
  for (const auto& c : cases) {
    Record r;
    std::string error;
    ASSERT_TRUE(Record::FromJsonString(c.text, r, error)) << c.text;
    EXPECT_EQ(r.gamePlayed, c.played) << c.text;
    EXPECT_EQ(r.gameWon, c.won) << c.text;
    EXPECT_EQ(r.winningStreak, c.streak) << c.text;
    EXPECT_EQ(r.cumulativeScore, c.cumulative) << c.text;
  }
  // Only the first case has a negative gamePlayed, so this line comes from it.
  EXPECT_TRUE(Logged("TotalStats: member gamePlayed is -1"));
}

TEST_F(TotalStatsTest, WinWinLossWinWinGivesAStreakOfTwo) {
  Win(1, 500, 100, 200);
  Win(1, 500, 100, 200);
  Lose(1);
  Win(1, 500, 100, 200);
  Win(1, 500, 100, 200);
  // The streak runs 1, 2, 0, 1, 2 over the five games, and four wins of 500 add up to 2000.
  const Record& r = TotalStats::Instance()->draw1();
  EXPECT_EQ(r.gamePlayed, 5);
  EXPECT_EQ(r.gameWon, 4);
  EXPECT_EQ(r.winningStreak, 2);
  EXPECT_TRUE(r.lastGameResult);
  EXPECT_EQ(r.cumulativeScore, 2000);
  EXPECT_EQ(TotalStats::Instance()->draw3().gamePlayed, 0);
}

TEST_F(TotalStatsTest, BestMovesTakesTheFewestOfWonGamesOnly) {
  Win(1, 300, 140, 500);
  EXPECT_EQ(TotalStats::Instance()->draw1().bestMoves, 140);
  // More moves but less time than the first win: each best is judged on its own, so moves stay at
  // 140 while time drops to 400.
  Win(1, 200, 150, 400);
  EXPECT_EQ(TotalStats::Instance()->draw1().bestMoves, 140);
  // A loss passes 0 for moves and time; taken as a result, those zeros would undercut both bests.
  Lose(1);
  const Record& r = TotalStats::Instance()->draw1();
  EXPECT_EQ(r.bestMoves, 140);
  EXPECT_EQ(r.bestTime, 400);
  EXPECT_EQ(r.bestScore, 300);
}

TEST_F(TotalStatsTest, ANegativePlayingTimeNeverBecomesTheBestTime) {
  Win(1, 300, 100, -50);  // played while the clock was set back
  // 0 stands for no best time yet. Had -50 been kept, no real time could ever beat it.
  EXPECT_EQ(TotalStats::Instance()->draw1().bestTime, 0);
  EXPECT_TRUE(TotalStats::Instance()->IsNewBestTime(1, 300));
  Win(1, 300, 100, 300);
  EXPECT_EQ(TotalStats::Instance()->draw1().bestTime, 300);
}

TEST_F(TotalStatsTest, DrawModeOneIsItsOwnRecordAndEveryOtherModeIsDrawThree) {
  Win(1, 100, 90, 300);
  Win(3, 200, 80, 250);
  Win(0, 50, 70, 260);  // not draw one: counted with draw three
  EXPECT_EQ(TotalStats::Instance()->draw1().gameWon, 1);
  EXPECT_EQ(TotalStats::Instance()->draw3().gameWon, 2);
  // Reads the store itself, which shows that recording a game also saves it.
  EXPECT_NE(Stored("draw3ModelStats").find(R"("gameWon":2)"), std::string::npos);
}

TEST_F(TotalStatsTest, CombinedStatsSumCountsAndTakeTheBestOfEachMode) {
  Win(1, 800, 120, 400);
  Win(1, 700, 110, 500);
  Lose(1);
  Win(3, 900, 130, 350);
  // Draw one's streak ended at 0 with the loss and draw three's is 1. The best moves come from
  // draw one, the best score and time from draw three.
  const Record total = TotalStats::Instance()->GetTotalStats();
  EXPECT_EQ(total.gamePlayed, 4);
  EXPECT_EQ(total.gameWon, 3);
  EXPECT_EQ(total.winningStreak, 1);
  EXPECT_EQ(total.bestScore, 900);
  EXPECT_EQ(total.bestMoves, 110);
  EXPECT_EQ(total.bestTime, 350);
  EXPECT_EQ(total.cumulativeScore, 2400);
}

TEST_F(TotalStatsTest, CombinedBestsOfOneModeOnlyAreThatModesNotZero) {
  Win(1, 400, 95, 260);
  // Draw three still holds 0 for its bests, meaning none; a plain minimum of the two modes would
  // wrongly return that 0.
  const Record total = TotalStats::Instance()->GetTotalStats();
  EXPECT_EQ(total.bestMoves, 95);
  EXPECT_EQ(total.bestTime, 260);
}

TEST_F(TotalStatsTest, WinPercentageFigures) {
  struct Case {
    int played, won;
    const char* text;
  };
  // Rounded to two decimals with trailing zeros dropped: 1 of 8 gives 12.5%, 2 of 3 gives 66.67%.
  // No games played gives 0% rather than a division by zero.
  const Case cases[] = {{3, 1, "33.33%"}, {3, 2, "66.67%"}, {0, 0, "0%"},     {5, 0, "0%"},
                        {1, 1, "100%"},   {2, 1, "50%"},    {7, 1, "14.29%"}, {8, 1, "12.5%"}};
  for (const Case& c : cases) {
    Record r;
    r.gamePlayed = c.played;
    r.gameWon = c.won;
    EXPECT_EQ(r.WinPercentage(), c.text) << c.won << " of " << c.played;
  }
}

TEST_F(TotalStatsTest, BestTimeText) {
  Record r;
  EXPECT_EQ(r.BestTime(), "--:--");
  r.bestTime = 125;
  EXPECT_EQ(r.BestTime(), "02:05");
  // 6000 seconds are 100 minutes; minutes run past 59 without turning into hours.
  r.bestTime = 6000;
  EXPECT_EQ(r.BestTime(), "100:00");
}

TEST_F(TotalStatsTest, NewBestChecksAgainstTheModesRecord) {
  TotalStats& totals = *TotalStats::Instance();
  EXPECT_TRUE(totals.IsNewBestMoves(1, 200));  // none yet
  EXPECT_TRUE(totals.IsNewBestTime(1, 999));
  EXPECT_TRUE(totals.IsNewBestScore(1, 1));
  Win(1, 500, 100, 300);
  // Equalling a record is not a new best: 500 fails and 501 passes, and likewise 100 moves fails
  // and 99 passes.
  EXPECT_FALSE(totals.IsNewBestScore(1, 500));
  EXPECT_TRUE(totals.IsNewBestScore(1, 501));
  EXPECT_FALSE(totals.IsNewBestMoves(1, 100));
  EXPECT_TRUE(totals.IsNewBestMoves(1, 99));
  EXPECT_TRUE(totals.IsNewBestTime(1, 299));
  EXPECT_TRUE(totals.IsNewBestMoves(3, 500));  // the other mode has no record yet
  EXPECT_TRUE(Logged("IsNewBestScore mode = "));
}

TEST_F(TotalStatsTest, RecordingAGameCountsItInTheSharedCounters) {
  int streakEvents = 0;
  // The listener refers to a local counter, so it must be removed before the test returns.
  auto listener = Messenger::AddListener(MissionDefine::WinningSteak, [&] { ++streakEvents; });
  Win(1, 100, 90, 300);
  Lose(3);
  Messenger::RemoveListener(MissionDefine::WinningSteak, listener);
  // Only the win raises the event, while playTimes counts both games whatever their mode or
  // result.
  EXPECT_EQ(streakEvents, 1);
  EXPECT_EQ(DataStatistics::Instance()->playTimes(), 2);
  EXPECT_EQ(DataStatistics::Instance()->winTimesForGift(), 1);
  EXPECT_TRUE(Logged("TotalStats SetGameStats mode 1, result = True, score = 100, moves = 90, time = 300"));
}

TEST_F(TotalStatsTest, RecordsSurviveARelaunch) {
  Win(1, 640, 101, 222);
  Relaunch();
  const Record& r = TotalStats::Instance()->draw1();
  EXPECT_EQ(r.gameWon, 1);
  EXPECT_EQ(r.bestScore, 640);
  EXPECT_TRUE(r.lastGameResult);
}

TEST_F(TotalStatsTest, ResetDataReplacesBothRecords) {
  Win(1, 100, 90, 300);
  Win(3, 100, 90, 300);
  TotalStats::Instance()->ResetData();
  // Without the relaunch the check would see only memory; after it, the zero has to come from the
  // store.
  Relaunch();
  EXPECT_EQ(TotalStats::Instance()->GetTotalStats().gamePlayed, 0);
}

TEST_F(TotalStatsTest, UnreadableRecordIsReplacedAndLogged) {
  // Both texts must be stored before the first Instance() call, which is when the records are
  // read.
  Store("draw1ModelStats", "{\"gamePlayed\":");
  Store("draw3ModelStats", R"({"gamePlayed":9,"gameWon":"x","bestTime":-40})");
  const TotalStats& totals = *TotalStats::Instance();
  EXPECT_EQ(totals.draw1().gamePlayed, 0);
  EXPECT_TRUE(Logged("TotalStats draw1ModelStats is unreadable"));
  // The fresh record is written back during loading, so the broken text is gone from the store.
  EXPECT_NE(Stored("draw1ModelStats").find(R"("gamePlayed":0)"), std::string::npos);
  // A readable record keeps its good members; a negative best time counts as none.
  EXPECT_EQ(totals.draw3().gamePlayed, 9);
  EXPECT_EQ(totals.draw3().gameWon, 0);
  EXPECT_EQ(totals.draw3().bestTime, 0);
}

}  // namespace
}  // namespace game::testing
