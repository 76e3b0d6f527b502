/*
 * Checks calendar arithmetic, the conversion between local time and UTC on a manual clock, and the
 * scaled and real time kept by Time. The current clock and the time source are global, so a test
 * that replaces one puts it back, through ScopedClock's scope or Time::Reset.
 */
#include <gtest/gtest.h>

#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

TEST(DateTimeTest, RoundTripsThroughUnixSeconds) {
  struct Case {
    DateTime utc;
    double unix;
  };
  // Covers the epoch, a leap day in a century year, a half second, and an instant before 1970,
  // where the count is negative.
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{2000, 2, 29, 12, 30, 15, 0}, 951827415},
      {{2026, 12, 31, 23, 59, 59, 500}, 1798761599.5},
      {{1969, 12, 31, 23, 59, 59, 0}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(UnixFromDateTime(c.utc), c.unix);
    EXPECT_EQ(DateTimeFromUnix(c.unix), c.utc);
  }
}

TEST(DateTimeTest, WeekdayAndDayOfYear) {
  // Weekdays count from Sunday as 0, so this Thursday is 4.
  EXPECT_EQ((DateTime{1970, 1, 1}).DayOfWeek(), 4);
  EXPECT_EQ((DateTime{2026, 12, 22}).DayOfWeek(), 2);
  EXPECT_EQ((DateTime{2024, 12, 31}).DayOfYear(), 366);
  // Years divisible by 100 are leap years only when 400 divides them too.
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

TEST(ManualClockTest, LocalTimeFollowsTheZoneOffset) {
  ManualClock clock;
  clock.SetZoneOffset(-5 * 3600);
  clock.SetUtc({2026, 3, 1, 3, 0, 0});
  // 03:00 less 5 hours is 22:00 on the day before, which crosses into February.
  EXPECT_EQ(clock.LocalNow(), (DateTime{2026, 2, 28, 22, 0, 0}));
  clock.SetLocal({2026, 3, 1, 9, 15, 0});
  EXPECT_EQ(clock.UtcNow(), (DateTime{2026, 3, 1, 14, 15, 0}));
  clock.Advance(3600 * 24);
  EXPECT_EQ(clock.LocalNow().day, 2);
}

// A zone that moves from +1 h to +2 h at 2026-03-29 01:00 UTC and back at 2026-10-25 01:00 UTC.
int SummerZone(double unix) {
  const double start = UnixFromDateTime({2026, 3, 29, 1, 0, 0});
  const double end = UnixFromDateTime({2026, 10, 25, 1, 0, 0});
  // The start belongs to summer and the end to winter, so each instant has one offset.
  return unix >= start && unix < end ? 7200 : 3600;
}

// On 25 October 02:30 could be 00:30 UTC at +2 h or 01:30 UTC at +1 h, and the first is chosen. On
// 29 March the +1 h offset gives 01:30 UTC, which a local clock would show as 03:30.
TEST(ManualClockTest, LocalToUnixAcrossDaylightSavingChanges) {
  ManualClock clock;
  clock.SetZoneRule(SummerZone);
  // Ordinary summer and winter wall times.
  EXPECT_DOUBLE_EQ(clock.LocalToUnix({2026, 7, 1, 12, 0, 0}), UnixFromDateTime({2026, 7, 1, 10, 0, 0}));
  EXPECT_DOUBLE_EQ(clock.LocalToUnix({2026, 1, 1, 12, 0, 0}), UnixFromDateTime({2026, 1, 1, 11, 0, 0}));
  // 02:30 happens twice on 25 October: the earlier (summer) instant.
  EXPECT_DOUBLE_EQ(clock.LocalToUnix({2026, 10, 25, 2, 30, 0}), UnixFromDateTime({2026, 10, 25, 0, 30, 0}));
  // 02:30 is skipped on 29 March: read with the winter offset.
  EXPECT_DOUBLE_EQ(clock.LocalToUnix({2026, 3, 29, 2, 30, 0}), UnixFromDateTime({2026, 3, 29, 1, 30, 0}));
}

TEST(ClockTest, ScopedClockInstallsAndRestores) {
  ManualClock clock(1000);
  {
    ScopedClock scoped(clock);
    EXPECT_DOUBLE_EQ(Time::UnixSeconds(), 1000);
    EXPECT_EQ(Time::UnixSecondsWhole(), 1000);
  }
  // The system clock is back: its present time is far beyond the 1000 set above.
  EXPECT_GT(Time::UnixSeconds(), 1.7e9);
}

TEST(TimeTest, FrameTimeIsScaledButRealTimeIsNot) {
  Time::Reset();
  double real = 0;
  // The source reads a local by reference, so the Reset at the end must drop it.
  Time::SetRealTimeSource([&] { return real; });
  Time::SetTimeScale(0.5f);
  real = 0.1;
  Time::BeginFrame(0.1);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
  real = 5.1;  // a long idle wait: the next delta carries all of it
  Time::BeginFrame(5.0);
  EXPECT_DOUBLE_EQ(Time::UnscaledElapsed(), 5.1);
  // Half of each delta: 0.05 + 2.5.
  EXPECT_DOUBLE_EQ(Time::Elapsed(), 2.55);
  EXPECT_EQ(Time::FrameCount(), 2);
  // Ticks ignore the time scale: 5.1 real seconds are 5100 milliseconds.
  EXPECT_EQ(Time::TickMilliseconds(), 5100);
  Time::Reset();
}

}  // namespace
}  // namespace engine
