// The running score, move count and clock of one game.
#include "game/stats/Stats.h"
#include "tests/game/stats/StatsTestSupport.h"

namespace game::testing {
namespace {

// The pointer is taken once in SetUp and belongs to that run, so a test that calls Relaunch() has
// to fetch the instance again.
class StatsTest : public StatsFixture {
 protected:
  void SetUp() override {
    StatsFixture::SetUp();
    stats = Stats::Instance();
  }

  Stats* stats = nullptr;

  // Plays `moves` moves and `seconds` of clock, then pauses as the win dialog does.
  void PlayAndPause(int moves, int seconds) {
    // The moves come first because the first one starts the clock; with no moves the seconds would
    // not count.
    for (int i = 0; i < moves; ++i) stats->AddMoves();
    clock.Advance(seconds);
    stats->Pause();
  }
};

struct BonusCase {
  int seconds;
  int moves;
  int bonus;
};

TEST_F(StatsTest, WinBonusFollowsTimeAndMoves) {
  // The figures fit whole-number division: 80 x (300 / seconds) plus 300 x (52 / moves). For the
  // last case that is 80 x 3 + 300 x 2 = 840, while 301 seconds or 120 moves make their part 0.
  const BonusCase cases[] = {
      {150, 120, 160},  // 80 x 2, no move part above 52 moves
      {301, 120, 0},    // the time part vanishes after 300 seconds
      {400, 52, 300},   // exactly 52 moves
      {150, 52, 460},   // both parts
      {100, 26, 840},   // 80 x 3 + 300 x 2
  };
  for (const BonusCase& c : cases) {
    stats->Reset();
    // A score other than zero shows that the bonus is added to it and does not replace it.
    stats->score = 100;
    PlayAndPause(c.moves, c.seconds);
    EXPECT_EQ(stats->SetWin(), c.bonus) << c.seconds << " s, " << c.moves << " moves";
    EXPECT_EQ(stats->score, 100 + c.bonus);
  }
}

TEST_F(StatsTest, NoBonusWithoutTimeOrMoves) {
  stats->score = 50;
  EXPECT_EQ(stats->SetWin(), 0);  // no moves, no time
  stats->AddMoves();
  // No time has passed since the move, so timeElapse is still 0, and a single move earns no move
  // part on its own either.
  stats->Pause();  // a move but no whole second of play
  EXPECT_EQ(stats->SetWin(), 0);
  EXPECT_EQ(stats->score, 50);
}

TEST_F(StatsTest, OffFoundationNeverGoesBelowZeroAndItsUndoGivesNothingBack) {
  stats->score = 5;
  // The return value is the nominal -10 although only 5 points could be taken. Undoing with it
  // must not add 10, or a player could gain points by moving a card out and back.
  const int stored = stats->MoveOutSite();
  EXPECT_EQ(stored, -10);
  EXPECT_EQ(stats->score, 0);
  stats->MinusScore(stored);  // undo of that move
  EXPECT_EQ(stats->score, 0);
}

TEST_F(StatsTest, UndoOfWasteToFoundationTakesFifteenBackAndCountsAMove) {
  stats->score = 40;
  // The two calls each add their share to the score and return it; the caller keeps the sum of 15
  // so that one undo can take both back.
  const int stored = stats->Move2Site() + stats->DrawCard();  // onto a foundation, from the waste
  stats->AddMoves();
  EXPECT_EQ(stored, 15);
  EXPECT_EQ(stats->score, 55);

  stats->MinusScore(stored);  // the undo
  stats->AddMoves();
  EXPECT_EQ(stats->score, 40);
  EXPECT_EQ(stats->moves, 2);
}

TEST_F(StatsTest, UndoTakingMoreThanTheScoreStopsAtZero) {
  stats->score = 10;
  stats->MinusScore(15);
  EXPECT_EQ(stats->score, 0);
}

TEST_F(StatsTest, ClockStartsWithTheFirstMoveAndPausingTwiceAddsTheTimeOnce) {
  clock.Advance(30);  // before the first move nothing counts
  stats->Pause();
  EXPECT_EQ(stats->timeElapse, 0);

  stats->AddMoves();
  EXPECT_FALSE(stats->pause);
  clock.Advance(100);
  stats->Pause();  // back key
  // These 50 seconds pass while the clock is already stopped, so the second Pause() must not add
  // them.
  clock.Advance(50);
  stats->Pause();  // then switching away from the application
  EXPECT_EQ(stats->timeElapse, 100);

  stats->AddMoves();  // the next move restarts the clock
  clock.Advance(20);
  stats->Pause();
  EXPECT_EQ(stats->timeElapse, 120);
}

TEST_F(StatsTest, ClockSetBackCountsAsNoTime) {
  stats->AddMoves();
  clock.Advance(40);
  stats->Pause();
  stats->AddMoves();
  // The running stretch now has a negative length. It counts as 0, both in the text and in
  // Pause(), so the 40 seconds from the first stretch remain.
  clock.Advance(-3 * 3600);  // the device clock is set back three hours
  EXPECT_EQ(stats->time(), "00:40");
  stats->Pause();
  EXPECT_EQ(stats->timeElapse, 40);
  EXPECT_GE(stats->SetWin(), 0);
}

TEST_F(StatsTest, ClockWorksPastTheYear2038) {
  SetLocal(2040, 6, 1, 12, 0, 0);
  stats->AddMoves();
  // A start time above 2^31 does not fit a signed 32-bit value, so the field has to be wider.
  EXPECT_GT(stats->startTime, std::int64_t{1} << 31);
  clock.Advance(75);
  EXPECT_EQ(stats->time(), "01:15");
  stats->Pause();
  EXPECT_EQ(stats->timeElapse, 75);
}

TEST_F(StatsTest, ClockTextWhileCountingAndWhilePaused) {
  stats->AddMoves();
  clock.Advance(59);
  EXPECT_EQ(stats->time(), "00:59");
  // The hour part appears only from 3600 seconds on. With 125 more the total is 3725: one hour,
  // two minutes and five seconds.
  clock.Advance(3600 - 59);
  EXPECT_EQ(stats->time(), "01:00:00");
  clock.Advance(125);
  EXPECT_EQ(stats->time(), "01:02:05");
  stats->Pause();
  clock.Advance(500);
  EXPECT_EQ(stats->time(), "01:02:05");  // paused: the text does not change
}

TEST_F(StatsTest, RestoredGameShowsItsTimeUntilTheNextMove) {
  ASSERT_TRUE(stats->FromJsonString(
      R"({"score":120,"moves":40,"timeElapse":3700,"wands":0,"undo":0,"hints":0,"reason":"menu","deadTimes":0})"));
  // 3700 seconds are 3600 + 60 + 40. A restored game is paused, so the 90 seconds below change
  // nothing, and the next move continues from 3700.
  EXPECT_EQ(stats->time(), "01:01:40");
  clock.Advance(90);
  EXPECT_EQ(stats->time(), "01:01:40");
  EXPECT_TRUE(stats->pause);
  EXPECT_EQ(stats->score, 120);
  EXPECT_EQ(stats->moves, 40);
  EXPECT_EQ(stats->reason, "menu");

  stats->AddMoves();
  clock.Advance(10);
  EXPECT_EQ(stats->time(), "01:01:50");
}

TEST_F(StatsTest, NegativeHelperCountsOfARestoredGameBecomeZero) {
  // The text has no timeElapse or reason, and it still loads.
  ASSERT_TRUE(
      stats->FromJsonString(R"({"score":10,"moves":4,"wands":-5,"undo":-1,"hints":2,"deadTimes":-7})"));
  EXPECT_EQ(stats->wands, 0);
  EXPECT_EQ(stats->undo, 0);
  EXPECT_EQ(stats->hints, 2);
  EXPECT_EQ(stats->deadTimes, 0);
  EXPECT_TRUE(Logged("Stats: member wands is -5"));
}

TEST_F(StatsTest, SavedTextHasTheEightMembersInOrder) {
  stats->score = 35;
  stats->moves = 7;
  stats->timeElapse = 61;
  stats->reason = "auto_start";
  stats->startTime = 12345;  // clock fields are not saved
  EXPECT_EQ(
      stats->ToJsonString(),
      R"({"score":35,"moves":7,"timeElapse":61,"wands":0,"undo":0,"hints":0,"reason":"auto_start","deadTimes":0})");
  EXPECT_STREQ(Stats::saveDataName(), "Stats");

  const std::string saved = stats->ToJsonString();
  Relaunch();
  Stats& restored = *Stats::Instance();
  ASSERT_TRUE(restored.FromJsonString(saved));
  EXPECT_EQ(restored.ToJsonString(), saved);
  // The clock text is rebuilt from the 61 saved seconds during loading, before time() is called.
  EXPECT_EQ(restored.lastFormatTime, "01:01");
  EXPECT_EQ(restored.startTime, 0);
}

TEST_F(StatsTest, UnreadableSavedTextGivesAFreshGameAndALogLine) {
  // Only the first text meets this score, so that pass proves that a failed load also clears the
  // old game.
  stats->score = 99;
  for (const char* text : {"{not json", "[1,2]", "\"Stats\""}) {
    logLines.clear();
    EXPECT_FALSE(stats->FromJsonString(text)) << text;
    EXPECT_EQ(stats->score, 0);
    EXPECT_EQ(stats->lastFormatTime, "00:00");
    EXPECT_TRUE(Logged("Stats FromJsonString: ")) << text;
  }
}

TEST_F(StatsTest, DamagedMembersKeepTheirStartValues) {
  ASSERT_TRUE(stats->FromJsonString(R"({"score":"many","moves":12,"timeElapse":-500,"reason":7})"));
  EXPECT_EQ(stats->score, 0);
  EXPECT_EQ(stats->moves, 12);
  EXPECT_EQ(stats->timeElapse, 0);  // a negative saved time counts as none
  EXPECT_EQ(stats->reason, "");
  EXPECT_EQ(stats->time(), "00:00");
}

TEST_F(StatsTest, ResetClearsTheAccount) {
  stats->AddMoves();
  stats->Move2Site();
  stats->reason = "goal";
  clock.Advance(10);
  // Leaves a formatted text behind, so that Reset() has one to clear.
  stats->time();
  stats->Reset();
  EXPECT_EQ(stats->ToJsonString(),
            R"({"score":0,"moves":0,"timeElapse":0,"wands":0,"undo":0,"hints":0,"reason":"","deadTimes":0})");
  EXPECT_TRUE(stats->pause);
  EXPECT_EQ(stats->startTime, 0);
  EXPECT_EQ(stats->time(), "00:00");
}

}  // namespace
}  // namespace game::testing
