// The daily challenge record, the win's celebration decision, the daily notice and
// the bottom-bar tip, on the injected clock.
#include "game/core/Messenger.h"
#include "game/core/MissionDefine.h"
#include "game/custom/GameSetting.h"
#include "game/daily/DataDaily.h"
#include "tests/game/stats/StatsTestSupport.h"

namespace game::testing {
namespace {

using Celebration = DataDaily::WinRecord::Celebration;

// Adds a count of DailyChallenge broadcasts to the stats fixture, so a test can tell a win that
// was announced from one that was not.
class DataDailyTest : public StatsFixture {
 protected:
  void SetUp() override {
    StatsFixture::SetUp();
    // The bus is shared by the process. It is emptied before the listener is added, so the counter
    // hears only this fixture's listener once per broadcast.
    Messenger::Bus().Clear();
    Messenger::AddListener(MissionDefine::DailyChallenge, [this] { ++dailyBroadcasts; });
  }
  void TearDown() override {
    // The listener captures this, so it has to leave the bus before the fixture object is
    // destroyed.
    Messenger::Bus().Clear();
    StatsFixture::TearDown();
  }
  // Looks the instance up on each call, so a test can call Relaunch in between without holding on
  // to an old object.
  static DataDaily& Daily() { return *DataDaily::Instance(); }
  // Sets the date fields only; the time of day keeps its default.
  static engine::DateTime Date(int y, int m, int d) {
    engine::DateTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    return t;
  }
  // Solves days 1..n of a month with the given score.
  static void SolveDays(int y, int m, int n, int score = 100) {
    // Starts at day 1 each time, so a second call with a larger n overwrites the earlier days and
    // extends them. Calling with 10 and then 20 leaves 20 solved days, not 30. With n = 0 it
    // stores nothing.
    for (int d = 1; d <= n; ++d) Daily().SetTodayScore(y, m, d, score);
  }
  // A month record has 31 entries whatever the month's length, so the same text serves February
  // too.
  static std::string Zeros() {
    std::string s = "[";
    for (int i = 0; i < 31; ++i) s += i ? ",0" : "0";
    return s + "]";
  }
  int dailyBroadcasts = 0;
};

TEST_F(DataDailyTest, ScoreOfTheLastDayOfJanuaryLandsInElement30OfJanuaryOnly) {
  Daily().GetScore(2024, 2, 1);  // February exists (read once)
  Daily().SetTodayScore(2024, 1, 31, 512);
  std::string want = Zeros();
  // The text has 63 characters: 31 zeros, 30 commas and two brackets. Position size - 2 = 61 is
  // therefore the last zero, just before the closing bracket.
  want.replace(want.size() - 2, 1, "512");  // the 31st entry
  EXPECT_EQ(Stored("2024_1"), want);
  EXPECT_EQ(Stored("2024_2"), Zeros());
  EXPECT_EQ(Stored("allTimeCrown"), "1");
  EXPECT_TRUE(Logged("Save monthDataName = 2024_1, jStr = [0,"));
  // From here on the values must come from the store and not from memory.
  Relaunch();
  EXPECT_EQ(Daily().GetScore(2024, 1, 31), 512);
  EXPECT_EQ(Daily().allTimeCrown(), 1);
  EXPECT_EQ(Daily().GetCompleteCount(2024, 1), 1);
}

TEST_F(DataDailyTest, ReadingAnUntouchedMonthCreatesItAndNewRecordStartsTheCrownsAtZero) {
  // No crown count exists until the first read, which writes both the month and a count of zero.
  EXPECT_EQ(Stored("allTimeCrown"), "");
  EXPECT_FALSE(Daily().Solved(2026, 7, 4));
  EXPECT_EQ(Stored("allTimeCrown"), "0");
  EXPECT_EQ(Stored("2026_7"), Zeros());
  // True for July, which the read above created, and false for August, which nothing has touched
  // yet.
  EXPECT_TRUE(Daily().CacheMonthData(2026, 7));
  EXPECT_FALSE(Daily().CacheMonthData(2026, 8));
  // Days past a short month's end, and nonsense dates, read as unsolved and store nothing.
  EXPECT_EQ(Daily().GetScore(2026, 2, 30), 0);
  // A rejected date must not count as a first solve either, so the crown total checked below stays
  // at zero.
  Daily().SetTodayScore(2026, 2, 30, 50);
  Daily().SetTodayScore(2026, 13, 1, 50);
  EXPECT_EQ(Daily().allTimeCrown(), 0);
}

TEST_F(DataDailyTest, ReplayingASolvedDayKeepsTheLatestScoreWithoutCrownOrCelebration) {
  // The month is empty, so 900 is both a first solve and a top score.
  DataDaily::WinRecord first = Daily().RecordWin(Date(2026, 3, 5), 900, true);
  EXPECT_EQ(first.celebration, Celebration::crown);
  EXPECT_TRUE(first.top);
  DataDaily::WinRecord again = Daily().RecordWin(Date(2026, 3, 5), 300, true);
  EXPECT_TRUE(again.wasSolved);
  EXPECT_EQ(again.celebration, Celebration::none);
  EXPECT_FALSE(again.top);
  // The stored score drops from 900 to 300: the record keeps the latest result, not the best. The
  // replay is still broadcast, which makes two broadcasts for one crown.
  EXPECT_EQ(Daily().GetScore(2026, 3, 5), 300);
  EXPECT_EQ(Daily().allTimeCrown(), 1);
  EXPECT_EQ(dailyBroadcasts, 2);
}

// The win is placed on the month's last day, which SolveDays has not reached in these cases. With
// 6 days solved beforehand, completed reads 6, the count before the win, and medalCount reads 7,
// the count after it.
TEST_F(DataDailyTest, TenthTwentiethAndLastSolvedDayWinAMedal) {
  struct Case {
    int year, month, alreadySolved;
    Celebration want;
    int count;
  };
  const Case cases[] = {
      {2026, 3, 6, Celebration::crown, 7},    // the seventh day: a crown
      {2026, 3, 9, Celebration::medal, 10},   // the tenth
      {2026, 3, 19, Celebration::medal, 20},  // the twentieth
      {2026, 4, 29, Celebration::medal, 30},  // every day of a 30-day month
      {2024, 2, 28, Celebration::medal, 29},  // every day of a leap February
      {2023, 2, 27, Celebration::medal, 28},  // every day of a common February
      {2024, 2, 27, Celebration::crown, 28},  // one short in a leap February
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " +" +
                 std::to_string(c.alreadySolved));
    // Each case needs an empty store. Three of them use March 2026, and the win on the 31st from
    // the first would otherwise make the next one a replay.
    Relaunch();
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    SolveDays(c.year, c.month, c.alreadySolved);
    const int last = engine::DaysInMonth(c.year, c.month);
    DataDaily::WinRecord r = Daily().RecordWin(Date(c.year, c.month, last), 50, true);
    EXPECT_EQ(r.completed, c.alreadySolved);
    EXPECT_EQ(r.celebration, c.want);
    EXPECT_EQ(r.medalCount, c.count);
  }
}

TEST_F(DataDailyTest, TopScoreMustBeatEveryStoredScoreAndIsAskedForEveryGameType) {
  Daily().SetTodayScore(2026, 3, 2, 400);
  // An equal score is not a top score: with 400 stored, 400 fails and 401 passes.
  EXPECT_FALSE(Daily().TopScoreInMonth(2026, 3, 400));
  EXPECT_TRUE(Daily().TopScoreInMonth(2026, 3, 401));
  // The last argument tells a daily game from another kind. With false, the score is still
  // compared with the month's best, but nothing is stored, celebrated or broadcast.
  DataDaily::WinRecord normal = Daily().RecordWin(Date(2026, 3, 9), 800, false);
  EXPECT_TRUE(normal.top);
  EXPECT_EQ(normal.celebration, Celebration::none);
  EXPECT_FALSE(Daily().Solved(2026, 3, 9));
  EXPECT_EQ(dailyBroadcasts, 0);
}

TEST_F(DataDailyTest, PlatinumCrownGoesToTheEarliestBestDayAndMedalsFollowTheCount) {
  // Zero stands for a month without a solved day.
  EXPECT_EQ(Daily().PlatinumDay(2026, 4), 0);
  Daily().SetTodayScore(2026, 4, 9, 700);
  // Day 3 is stored after day 9 with the same 700 and still wins the crown, so the tie is settled
  // by calendar day and not by the order of writing.
  Daily().SetTodayScore(2026, 4, 3, 700);
  Daily().SetTodayScore(2026, 4, 20, 650);
  EXPECT_EQ(Daily().PlatinumDay(2026, 4), 3);
  EXPECT_EQ(Daily().MedalCount(2026, 4), 0);
  SolveDays(2026, 5, 10);
  EXPECT_EQ(Daily().MedalCount(2026, 5), 1);
  SolveDays(2026, 5, 20);
  EXPECT_EQ(Daily().MedalCount(2026, 5), 2);
  // May has 31 days, so the third medal needs the full month, while the first two come at 10 and
  // 20.
  SolveDays(2026, 5, 31);
  EXPECT_EQ(Daily().MedalCount(2026, 5), 3);
}

TEST_F(DataDailyTest, CorruptRecordsAreReplacedWithALogLineAndTheOldTextKept) {
  // Valid JSON, but with three entries instead of 31, so the length is checked as well as the
  // syntax.
  Store("2026_3", "[1,2,3]");
  Store("allTimeCrown", "lots");
  EXPECT_EQ(Daily().allTimeCrown(), 0);
  EXPECT_EQ(Stored("allTimeCrown"), "0");
  // The bad month is replaced on the first read of one of its days. Its old text moves to a key
  // with the suffix _damaged.
  EXPECT_EQ(Daily().GetScore(2026, 3, 1), 0);
  EXPECT_EQ(Stored("2026_3"), Zeros());
  EXPECT_EQ(Stored("2026_3_damaged"), "[1,2,3]");
  EXPECT_TRUE(Logged("DataDaily: month record 2026_3 is unreadable"));
  EXPECT_TRUE(Logged("DataDaily: allTimeCrown 'lots' is unreadable"));
}

TEST_F(DataDailyTest, NoticeShowsOnTheFirstStartOfEachNewDayButNeverOnTheFirstRun) {
  SetLocal(2026, 3, 2, 23, 58);
  // With no date stored the answer is false, but today's date is written, so the next day can be
  // recognised as a new one.
  EXPECT_FALSE(DailyNotice::NeedShowDailyNotice());
  EXPECT_EQ(GameSetting::Instance()->lastDailyNotice, "03/02/2026");
  EXPECT_TRUE(Logged("NeedShowDailyNotice strLastDailyNotice = "));
  Relaunch();
  SetLocal(2026, 3, 2, 23, 59);
  EXPECT_FALSE(DailyNotice::NeedShowDailyNotice());
  Relaunch();
  SetLocal(2026, 3, 3, 0, 1);  // past midnight
  EXPECT_TRUE(DailyNotice::NeedShowDailyNotice());
  // Marking the notice stores 03/03/2026, so a further start on the same day answers false.
  DailyNotice::MarkDailyNoticeShown();
  Relaunch();
  EXPECT_FALSE(DailyNotice::NeedShowDailyNotice());
  EXPECT_EQ(GameSetting::Instance()->lastDailyNotice, "03/03/2026");
  // A year later on the same month and day is another day.
  SetLocal(2027, 3, 3, 9, 0);
  EXPECT_TRUE(DailyNotice::NeedShowDailyNotice());
}

TEST_F(DataDailyTest, UnparsableNoticeDateCountsAsAnotherDay) {
  // A text that cannot be parsed differs from a missing one: the missing date means a first run
  // and shows no notice, while this one shows it.
  GameSetting::Instance()->lastDailyNotice = "2026-03-02";
  EXPECT_TRUE(DailyNotice::NeedShowDailyNotice());
  engine::DateTime parsed;
  // The format is strict, with two digits each for month and day, and the date must exist: 29
  // February passes in 2024 and fails in 2023.
  EXPECT_TRUE(DailyNotice::ParseDate("02/29/2024", parsed));
  EXPECT_FALSE(DailyNotice::ParseDate("02/29/2023", parsed));
  EXPECT_FALSE(DailyNotice::ParseDate("2/9/2024", parsed));
}

TEST_F(DataDailyTest, BottomTipShowsUntilTodaysDealIsSolved) {
  // A leap day close to midnight, so the step to the next day also crosses the month's end.
  SetLocal(2024, 2, 29, 23, 30);
  EXPECT_TRUE(DailyNotice::DailyBottomTipVisible());
  Daily().RecordWin(Date(2024, 2, 29), 320, true);
  EXPECT_FALSE(DailyNotice::DailyBottomTipVisible());
  SetLocal(2024, 3, 1, 0, 5);
  // The tip looks at the current date's record, and 1 March has none yet, so yesterday's win no
  // longer hides it.
  EXPECT_TRUE(DailyNotice::DailyBottomTipVisible());
}

}  // namespace
}  // namespace game::testing
