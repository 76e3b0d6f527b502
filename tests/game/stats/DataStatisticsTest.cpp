// The record of counters and time stamps behind deal choice, goals and rewards.
#include "game/stats/DataStatistics.h"
#include "tests/game/stats/StatsTestSupport.h"

namespace game::testing {
namespace {

using Save = DataStatistics::DataStatisticsSave;

constexpr int kDay = 86400;

// Data() looks the instance up on every call, so it reaches the new run after Relaunch(), where a
// reference kept from before would not. The record is loaded on the first call of a run, which is
// why the tests store a record or set the date between Relaunch() and the first Data().
class DataStatisticsTest : public StatsFixture {
 protected:
  static DataStatistics& Data() { return *DataStatistics::Instance(); }
  // Stores a record made by `edit` from a fresh one, as an earlier run left it.
  static void StoreRecord(const std::function<void(Save&)>& edit) {
    // Members that the edit leaves alone keep their start values, so a test names only what
    // matters to it.
    Save record;
    edit(record);
    Store("DataStatistics", record.ToJsonString());
  }
  // Reads the stored text and not the live object, so a change that was made in memory but never
  // saved shows up.
  static Save Saved() {
    Save record;
    std::string error;
    EXPECT_TRUE(Save::FromJsonString(Stored("DataStatistics"), record, error)) << error;
    return record;
  }
  // Day value of a local date.
  static int DayValue(int year, int month, int day) {
    // The value carries no time of day: two moments on one date compare equal, and consecutive
    // dates differ by exactly 86400.
    return static_cast<int>(engine::DaysFromCivil(year, month, day) * kDay);
  }
  static void PlayGames(int n) {
    for (int i = 0; i < n; ++i) Data().StartGame();
  }
};

TEST_F(DataStatisticsTest, FreshRecordIsSavedAtOnceWithItsMembersInOrder) {
  // The last argument, 42, is the value that firstTimestamp holds in the expected text.
  SetLocal(2026, 3, 2, 10, 15, 42);
  Data();
  // The whole text is compared because names, order and start values together form the saved
  // format. The start values that are not zero matter most: lastPlayRoundId is -1, LV is 1 and
  // version is 2. A renamed member would no longer be found in records already stored.
  EXPECT_EQ(
      Stored("DataStatistics"),
      R"({"isRated":false,"playtimes":0,"firstTimestamp":42,"winTimes":0,"lastPlayTimestamp":0,)"
      R"("lastSignTimestamp":0,"lastLoginTimestamp":0,"winOneDay":0,"win6TimesStreak":0,"signStreak":0,)"
      R"("signAndWinStreak":0,"signAndWinTimestamp":0,"recordWin6TimesStreak3":false,)"
      R"("recordWin6TimesStreak5":false,"recordSignStreak":false,"recordSignAndWinStreak":false,)"
      R"("lastPlayRoundId":-1,"difficultyPoint":0,"giftProgress":0,"winTimesForGift":0,)"
      R"("fetchMagicWandTimesToday":0,"doubbleMagicWandTimesToday":0,"version":2,"gameinfo":0,)"
      R"("Userage":0,"missionCode":0,"LV":1,"starExp":0,"MissionLastTime":0})");
  EXPECT_EQ(Data().todayTimestamp, DayValue(2026, 3, 2));
  EXPECT_EQ(Data().GetPlayDay(), 1);
}

TEST_F(DataStatisticsTest, RelaunchSetsTheGiftCountersBackToZero) {
  Data().SetGiftProgress(3);
  Data().AddWinTimesForGift();
  Data().SetLastRoundId(200004);
  Relaunch();
  // The gift counters belong to a single run, while the round id in the same record survives. The
  // check on Saved() shows that the zero is also written back.
  EXPECT_EQ(Data().GetGiftProgress(), 0);
  EXPECT_EQ(Data().winTimesForGift(), 0);
  EXPECT_EQ(Data().GetLastRoundId(), 200004);
  EXPECT_EQ(Saved().giftProgress, 0);
}

TEST_F(DataStatisticsTest, VideoCountersResetOnTheFirstLaunchOfANewDayOnly) {
  // The flag picks the counter: false counts a fetch, true a doubling. One call against two keeps
  // the counters distinguishable.
  Data().AddMagicWandViaVideoTimes(false);
  Data().AddMagicWandViaVideoTimes(true);
  Data().AddMagicWandViaVideoTimes(true);
  Relaunch();
  SetLocal(2026, 3, 2, 22, 0);  // later the same day
  EXPECT_EQ(Data().dataSave.fetchMagicWandTimesToday, 1);
  EXPECT_EQ(Data().dataSave.doubbleMagicWandTimesToday, 2);
  Relaunch();
  SetLocal(2026, 3, 3, 7, 0);
  EXPECT_EQ(Data().dataSave.fetchMagicWandTimesToday, 0);
  EXPECT_EQ(Data().dataSave.doubbleMagicWandTimesToday, 0);
  EXPECT_EQ(Data().dataSave.lastLoginTimestamp, DayValue(2026, 3, 3));
}

TEST_F(DataStatisticsTest, VersionZeroRecordIsMigratedThroughEveryStep) {
  // One win in each of two modes gives the total of 2 that has to replace the stored 17.
  TotalStats::Instance()->SetGameStats(1, true, 100, 90, 200);
  TotalStats::Instance()->SetGameStats(3, true, 100, 90, 200);
  const int playtimes = Data().playTimes();
  Relaunch();
  // Each member that a step resets gets a value other than its start value, since a reset could
  // not be seen otherwise.
  StoreRecord([&](Save& r) {
    r.version = 0;
    r.playtimes = playtimes;
    r.winTimes = 17;
    r.signStreak = 4;
    r.recordSignStreak = true;
    r.lastPlayRoundId = 200003;
    r.difficultyPoint = 80;
    r.fetchMagicWandTimesToday = 2;
    r.lastLoginTimestamp = DayValue(2026, 3, 2);
    r.Userage = 30;
    r.giftProgress = 5;
    r.starExp = 12;
  });
  const Save& r = Data().dataSave;
  EXPECT_EQ(r.winTimes, 2);  // the games won of both modes
  EXPECT_EQ(r.signStreak, 0);
  EXPECT_FALSE(r.recordSignStreak);
  EXPECT_EQ(r.lastPlayRoundId, -1);
  EXPECT_EQ(r.difficultyPoint, 0);
  EXPECT_EQ(r.fetchMagicWandTimesToday, 0);
  EXPECT_EQ(r.Userage, 0);
  EXPECT_EQ(r.giftProgress, 0);
  EXPECT_EQ(r.starExp, 12);  // not part of any step
  EXPECT_EQ(r.version, 2);
  EXPECT_EQ(Saved().version, 2);
}

TEST_F(DataStatisticsTest, LaterVersionsRunOnlyTheirOwnSteps) {
  // A version 1 record keeps its difficulty point of 80, which only the step from version 0
  // clears, but still loses Userage.
  StoreRecord([](Save& r) {
    r.version = 1;
    r.difficultyPoint = 80;
    r.fetchMagicWandTimesToday = 2;
    r.Userage = 30;
    r.winTimesForGift = 4;
  });
  EXPECT_EQ(Data().dataSave.difficultyPoint, 80);
  EXPECT_EQ(Data().dataSave.Userage, 0);
  EXPECT_EQ(Data().dataSave.winTimesForGift, 0);

  Relaunch();
  StoreRecord([](Save& r) {
    // The gift progress of 6 stays, so even the usual reset of the gift counters at launch is
    // passed over for an unknown version.
    r.version = 7;  // unknown: nothing changes but the version
    r.giftProgress = 6;
    r.Userage = 30;
  });
  EXPECT_EQ(Data().dataSave.giftProgress, 6);
  EXPECT_EQ(Data().dataSave.Userage, 30);
  EXPECT_EQ(Data().dataSave.version, 2);
}

TEST_F(DataStatisticsTest, UnreadableRecordIsLoggedAndReplaced) {
  // The texts fail in different ways: the first is cut off, while the other two are valid JSON but
  // not an object. The log is emptied on each pass so that a line from an earlier text cannot
  // count.
  for (const char* text : {"{\"playtimes\":", "[]", "42"}) {
    Store("DataStatistics", text);
    logLines.clear();
    Relaunch();
    EXPECT_EQ(Data().playTimes(), 0) << text;
    EXPECT_TRUE(Logged("InitData exception = ")) << text;
    EXPECT_EQ(Saved().version, 2) << text;
  }
}

TEST_F(DataStatisticsTest, DamagedMembersKeepTheirStartValues) {
  // One bad member does not cost the whole record. The text in winTimes and the LV too large for a
  // 32-bit int fall back to 0 and 1, while playtimes keeps its 12.
  Store("DataStatistics", R"({"playtimes":12,"winTimes":"lots","LV":99999999999,"version":2})");
  EXPECT_EQ(Data().playTimes(), 12);
  EXPECT_EQ(Data().winTimes(), 0);
  EXPECT_EQ(Data().GetMissionLevel(), 1);
}

TEST_F(DataStatisticsTest, NegativeCountersAreBroughtToZeroWithALogLine) {
  Store("DataStatistics", R"({"playtimes":-5,"winTimes":-1,"giftProgress":-3,"version":2})");
  EXPECT_EQ(Data().playTimes(), 0);
  EXPECT_EQ(Data().winTimes(), 0);
  EXPECT_TRUE(Logged("DataStatistics: member playtimes is -5"));
}

TEST_F(DataStatisticsTest, DifficultyPointIsProtectedDuringTheNovicePhase) {
  // Three games equal DP_PROTECT, so the phase still holds: the getter answers -1 and updates are
  // dropped. The member is read directly below because the getter would hide a changed value.
  PlayGames(3);
  EXPECT_EQ(Data().GetDifficultyPoint(), -1);
  Data().UpdateDifficultyPoint(20);
  EXPECT_EQ(Data().dataSave.difficultyPoint, 0);

  PlayGames(1);  // more than DP_PROTECT games now
  EXPECT_EQ(Data().GetDifficultyPoint(), 0);
  Data().UpdateDifficultyPoint(20);
  EXPECT_EQ(Data().GetDifficultyPoint(), 20);
  // The sum is held between 0 and DP_MAX: 20 + 500 stops at 200, 200 - 60 gives 140, and 140 -
  // 1000 stops at 0.
  Data().UpdateDifficultyPoint(500);
  EXPECT_EQ(Data().GetDifficultyPoint(), 200);
  Data().UpdateDifficultyPoint(-60);
  EXPECT_EQ(Data().GetDifficultyPoint(), 140);
  Data().UpdateDifficultyPoint(-1000);
  EXPECT_EQ(Data().GetDifficultyPoint(), 0);
  EXPECT_EQ(Saved().difficultyPoint, 0);
}

TEST_F(DataStatisticsTest, NonDailyWinLowersTheDifficultyPointByDpDown) {
  // Four games end the novice phase; before that the update to 100 would be ignored. The win then
  // takes 60 off, leaving 40, and also clears the remembered round id.
  PlayGames(4);
  Data().UpdateDifficultyPoint(100);
  Data().SetLastRoundId(200005);
  Data().SetWinResult(false);
  EXPECT_EQ(Data().GetDifficultyPoint(), 40);
  EXPECT_EQ(Data().GetLastRoundId(), -1);
  EXPECT_EQ(Data().winTimes(), 1);
  Data().SetWinResult(true);  // a daily win leaves the point alone
  EXPECT_EQ(Data().GetDifficultyPoint(), 40);
}

TEST_F(DataStatisticsTest, GameOptionsReplaceTheDifficultySettings) {
  DataStatistics& data = Data();
  // A failure setting feeds DP_UP and a success setting DP_DOWN, whose value is negative because
  // it is added. Each entry is judged alone, so the bad novice value does not stop the two good
  // ones.
  data.ReadGameOptions({{"fail_dp", "30"}, {"success_dp", "-45"}, {"novice", "x5"}, {"other", "1"}});
  EXPECT_EQ(data.DP_UP, 30);
  EXPECT_EQ(data.DP_DOWN, -45);
  EXPECT_EQ(data.DP_PROTECT, 3);  // not an integer: unchanged
  EXPECT_EQ(data.DP_MAX, 200);
  EXPECT_TRUE(Logged("ad config ready"));
  // Spaces around a number are accepted, but an empty text leaves the setting as it was.
  data.ReadGameOptions({{"novice", " 5 "}, {"fail_dp", ""}});
  EXPECT_EQ(data.DP_PROTECT, 5);
  EXPECT_EQ(data.DP_UP, 30);
}

TEST_F(DataStatisticsTest, DailyWinStreakCountsConsecutiveDays) {
  Data().SetWinResult(true);
  EXPECT_EQ(Data().dataSave.signAndWinStreak, 1);
  for (int day = 3; day <= 4; ++day) {
    // The date is set before the new instance exists because wins are booked on the launch day.
    // Without the relaunch, all these wins would fall on the first day.
    Relaunch();
    SetLocal(2026, 3, day);
    Data().SetWinResult(true);
  }
  EXPECT_EQ(Data().dataSave.signAndWinStreak, 3);
  EXPECT_TRUE(Data().dataSave.recordSignAndWinStreak);
  Data().SetWinResult(true);  // the same day again changes nothing
  EXPECT_EQ(Data().dataSave.signAndWinStreak, 3);
  Relaunch();
  SetLocal(2026, 3, 7);  // two days skipped
  Data().SetWinResult(true);
  // The day of the win itself counts, so a broken streak restarts at 1 and not 0. The record flag,
  // once set at 3, stays set.
  EXPECT_EQ(Data().dataSave.signAndWinStreak, 1);
  EXPECT_TRUE(Data().dataSave.recordSignAndWinStreak);
  EXPECT_EQ(Data().dataSave.signAndWinTimestamp, DayValue(2026, 3, 7));
}

TEST_F(DataStatisticsTest, SixWinsADayBuildTheSixWinStreak) {
  auto winDay = [&](int day, int wins) {
    Relaunch();
    SetLocal(2026, 3, day);
    for (int i = 0; i < wins; ++i) Data().SetWinResult(false);
  };
  winDay(2, 6);  // the very first win starts the count at 1, so six wins reach 6
  EXPECT_EQ(Data().dataSave.winOneDay, 6);
  EXPECT_EQ(Data().dataSave.win6TimesStreak, 1);
  // Seven wins are needed here: the first sets the count to 0 and the other six bring it to 6.
  winDay(3, 7);  // the first win of a new day restarts the count at 0
  EXPECT_EQ(Data().dataSave.win6TimesStreak, 2);
  winDay(4, 7);
  EXPECT_EQ(Data().dataSave.win6TimesStreak, 3);
  EXPECT_TRUE(Data().dataSave.recordWin6TimesStreak3);
  EXPECT_FALSE(Data().dataSave.recordWin6TimesStreak5);
  // Three wins leave the count at 2, which is what breaks the streak on the following day.
  winDay(5, 3);  // the next day's first win finds 6 the day before: the streak holds
  EXPECT_EQ(Data().dataSave.win6TimesStreak, 3);
  winDay(6, 1);  // the day before reached only 2
  EXPECT_EQ(Data().dataSave.win6TimesStreak, 0);
  EXPECT_EQ(Data().dataSave.lastPlayTimestamp, DayValue(2026, 3, 6));
}

TEST_F(DataStatisticsTest, WinsCountOnTheLaunchDayEvenAfterMidnight) {
  Data().SetWinResult(false);
  // The day value was fixed at launch, so this win joins the previous one: the count goes from 1
  // to 2 instead of restarting.
  SetLocal(2026, 3, 3, 1, 0);  // still running, no relaunch
  Data().SetWinResult(false);
  EXPECT_EQ(Data().dataSave.lastPlayTimestamp, DayValue(2026, 3, 2));
  EXPECT_EQ(Data().dataSave.winOneDay, 2);
}

TEST_F(DataStatisticsTest, CalendarVisitsOnConsecutiveDaysBuildTheSignStreak) {
  // Set by hand so that the test can see when a calendar visit clears it: consecutive visits leave
  // the 2 alone, a gap sets it to 0.
  Data().dataSave.signAndWinStreak = 2;
  Data().SetSignStreak();  // first visit: the streak waits for the next day
  EXPECT_EQ(Data().dataSave.signStreak, 0);
  for (int day = 3; day <= 5; ++day) {
    SetLocal(2026, 3, day);  // the date of the visit, not of the launch
    Data().SetSignStreak();
  }
  EXPECT_EQ(Data().dataSave.signStreak, 3);
  EXPECT_TRUE(Data().dataSave.recordSignStreak);
  EXPECT_EQ(Data().dataSave.signAndWinStreak, 2);
  // After the gap the streak restarts at 1, unlike the very first visit, which left it at 0.
  SetLocal(2026, 3, 8);
  Data().SetSignStreak();
  EXPECT_EQ(Data().dataSave.signStreak, 1);
  EXPECT_EQ(Data().dataSave.signAndWinStreak, 0);
  EXPECT_EQ(Saved().lastSignTimestamp, DayValue(2026, 3, 8));
}

TEST_F(DataStatisticsTest, MissionFigures) {
  DataStatistics& data = Data();
  // The second argument is a limit compared with the code already held. The codes 0 and 1 are
  // below 3 and let the change through, giving 1 and then 3; the third call finds 3 and does
  // nothing.
  data.SetMissionCode(1, 3);
  data.SetMissionCode(2, 3);
  data.SetMissionCode(5, 3);  // 3 is not below 3: unchanged
  EXPECT_EQ(data.GetMissionCode(), 3);
  data.SetMissionLevel(4);
  data.SetMissionExp(37);
  Relaunch();
  EXPECT_EQ(Data().GetMissionLevel(), 4);
  EXPECT_EQ(Data().GetMissionExp(), 37);
  EXPECT_EQ(Data().GetMissionCode(), 3);
}

TEST_F(DataStatisticsTest, UpdateTimeAfterADayOfLocalTime) {
  // The offset exposes a mix of local time and UTC. The stamp is built from local time, so
  // comparing it with UTC would see five hours too many and report a full day after only 19 hours.
  clock.SetZoneOffset(-5 * 3600);
  SetLocal(2026, 3, 2, 9, 0, 0);
  const engine::DateTime local = clock.LocalNow();
  const int localStamp = static_cast<int>(engine::UnixFromDateTime(local));
  Data().SetMissionLastTime(localStamp);
  // One second short of a day is not enough; exactly 86400 seconds is.
  clock.Advance(86399);
  EXPECT_FALSE(Data().UpdateTime());
  clock.Advance(1);
  EXPECT_TRUE(Data().UpdateTime());
}

}  // namespace
}  // namespace game::testing
