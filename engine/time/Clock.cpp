/*
 * Converts between Unix seconds and calendar fields, and holds the clock implementations behind
 * Clock::Current. Conversions pass through a count of days from 1970-01-01, and local time is the
 * instant shifted by the clock's offset and then broken down as if it were UTC. Current, Install
 * and ScopedClock share one unowned pointer, so an installed clock must outlive its installation
 * and nested scopes must end in reverse order.
 */
#include "engine/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/time/Time.h"

namespace engine {

bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 30;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Howard Hinnant's days_from_civil: exact for every Gregorian date.
std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as the end of the previous year, which puts the leap day last,
  // where it cannot shift the other months.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  // C++ division truncates toward zero, so negative years are lowered first: y = -1 gives era -1
  // and yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  // mp is 0 for March; the fraction yields the days before each month, such as 31 for April and 61
  // for May.
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

namespace {

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. For doe 1460 this is 1459 / 365 = 3, so doy
  // becomes 365, which is 29 February.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

const Clock* g_installed = nullptr;

}  // namespace

int DateTime::DayOfWeek() const {
  const std::int64_t days = DaysFromCivil(year, month, day);
  // 1970-01-01 was a Thursday (4).
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

int DateTime::DayOfYear() const {
  return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

DateTime DateTimeFromUnix(double unixSeconds) {
  // Rounding to whole milliseconds comes first so that a carry reaches every field: 59.9996 s
  // becomes 00:01:00.000, not millisecond 1000.
  const double wholeMs = std::floor(unixSeconds * 1000.0 + 0.5);
  const auto ms = static_cast<std::int64_t>(wholeMs);
  // Rounds down for negative values too: -1 ms gives second -1 and millisecond 999, so the fields
  // stay non-negative.
  std::int64_t secs = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  const int milli = static_cast<int>(ms - secs * 1000);
  std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  const std::int64_t rem = secs - days * 86400;
  DateTime dt;
  CivilFromDays(days, dt.year, dt.month, dt.day);
  dt.hour = static_cast<int>(rem / 3600);
  dt.minute = static_cast<int>((rem % 3600) / 60);
  dt.second = static_cast<int>(rem % 60);
  dt.millisecond = milli;
  return dt;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
  DateTime t;
  char tail = 0;
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second, &tail) != 6)
    return std::nullopt;
  // The widths in the format are only maximums, so the length check turns away short fields such
  // as "2026-1-1". The month is tested before DaysInMonth uses it.
  if (copy.size() != 19 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
    return std::nullopt;
  return t;
}

double UnixFromDateTime(const DateTime& t) {
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);
  const std::int64_t secs = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  return static_cast<double>(secs) + t.millisecond / 1000.0;
}

DateTime Clock::ToLocal(double unixSeconds) const {
  return DateTimeFromUnix(unixSeconds + LocalOffsetSeconds(unixSeconds));
}

double Clock::LocalToUnix(const DateTime& local) const {
  const double wall = UnixFromDateTime(local);
  // Candidate instants with the offsets in force a day either side of the wall time;
  // offsets change at most a few times a year, so one of them is right.
  const int before = LocalOffsetSeconds(wall - 86400);
  const int after = LocalOffsetSeconds(wall + 86400);
  // The larger offset gives the earlier instant. Trying it first makes a repeated 02:30, with
  // offsets 7200 then 3600, resolve to its first occurrence.
  const double early = wall - std::max(before, after);
  const double late = wall - std::min(before, after);
  for (double candidate : {early, late}) {
    if (candidate + LocalOffsetSeconds(candidate) == wall) return candidate;
  }
  // Skipped wall time: read it with the offset in force before the change.
  return wall - before;
}

const Clock& Clock::Current() {
  static const SystemClock system;
  return g_installed ? *g_installed : system;
}

void Clock::Install(const Clock* clock) {
  g_installed = clock;
}

double SystemClock::UnixSeconds() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::LocalOffsetSeconds(double unixSeconds) const {
  // The cast alone would truncate toward zero and put -0.5 in second 0 instead of second -1.
  const std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm tm{};
  localtime_r(&t, &tm);
  return static_cast<int>(tm.tm_gmtoff);
}

int ManualClock::LocalOffsetSeconds(double unixSeconds) const {
  // A rule takes precedence over the fixed offset, which is why SetZoneOffset clears it.
  return rule_ ? rule_(unixSeconds) : offset_;
}

double FrameClock::UnixSeconds() const {
  // Elapsed time counts from the frame loop's start, not from construction: a clock made at 10 s
  // elapsed already reads start_ + 10.
  return start_ + Time::UnscaledElapsed();
}

// The old pointer is saved before Install overwrites it, which lets scopes nest.
ScopedClock::ScopedClock(const Clock& clock) : previous_(g_installed) {
  Clock::Install(&clock);
}
ScopedClock::~ScopedClock() {
  Clock::Install(previous_);
}

}  // namespace engine
