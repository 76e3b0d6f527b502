// Wall-clock readings for the statistics records, all taken from the engine's
// injectable clock (through the game's time stamps) so tests can set any date, time
// of day and zone.
//
// Stamps are 64-bit whole seconds since 1970-01-01 00:00. A "day value" is the stamp
// of 00:00 of a local calendar date read as if it were UTC; two day values of
// consecutive dates differ by exactly 86400 whatever the zone or daylight saving.
#pragma once

#include <cstdint>
#include <string>

namespace game::stats_time {

// Seconds since 1970-01-01 00:00 UTC, now.
std::int64_t UtcSeconds();
// The local wall-clock time, now, counted as seconds since 1970-01-01 00:00 with no
// zone conversion.
std::int64_t LocalWallSeconds();
// The seconds part (0..59) of the UTC time, now.
int UtcSecondOfMinute();
// The day value of today's local date.
std::int64_t TodayDayValue();
// A day value as the date text "yyyy-M-d" (no leading zeros, e.g. 2024-3-7).
std::string DayValueText(std::int64_t dayValue);
// Today's local date as "yyyy-M-d".
std::string TodayText();

// An elapsed interval between two stamps; an interval that runs backwards (the clock
// was set back) counts as zero.
inline std::int64_t Interval(std::int64_t from, std::int64_t to) {
  return to > from ? to - from : 0;
}

}  // namespace game::stats_time
