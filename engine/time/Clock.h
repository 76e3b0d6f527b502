// Wall-clock time: the current instant as Unix seconds and its UTC and local
// date-time breakdowns. The clock is injectable so tests can set any date, time
// of day and time zone and move it forward.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace engine {

// A calendar date and time of day (proleptic Gregorian calendar, no zone attached).
struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  int DayOfWeek() const;  // 0 = Sunday .. 6 = Saturday
  int DayOfYear() const;  // 1..366
  bool operator==(const DateTime&) const = default;
};

// Days since 1970-01-01 of a civil date (negative before it).
std::int64_t DaysFromCivil(int year, int month, int day);
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);
// The fields of `unixSeconds` read as UTC, and back (fields taken as UTC).
DateTime DateTimeFromUnix(double unixSeconds);
double UnixFromDateTime(const DateTime& utc);
// "YYYY-MM-DD HH:MM:SS" (a real calendar date and time of day); nullopt otherwise.
std::optional<DateTime> ParseDateTime(std::string_view text);

class Clock {
 public:
  virtual ~Clock() = default;

  // Seconds since 1970-01-01 00:00 UTC, with a fractional part.
  virtual double UnixSeconds() const = 0;
  // Local wall-clock offset from UTC in seconds (east positive) at the given instant.
  virtual int LocalOffsetSeconds(double unixSeconds) const = 0;

  DateTime UtcNow() const { return DateTimeFromUnix(UnixSeconds()); }
  DateTime LocalNow() const { return ToLocal(UnixSeconds()); }
  int LocalOffsetNow() const { return LocalOffsetSeconds(UnixSeconds()); }
  DateTime ToLocal(double unixSeconds) const;
  // The instant at which local wall-clock time reads `local`. A wall time that happens
  // twice (clocks set back) gives the earlier instant; one that is skipped (clocks set
  // forward) is read with the offset in force before the change.
  double LocalToUnix(const DateTime& local) const;

  // The clock the engine reads (the system clock unless a test installed another).
  static const Clock& Current();
  // Installs `clock` (not owned; nullptr restores the system clock).
  static void Install(const Clock* clock);
};

// The real clock and the process's time zone.
class SystemClock final : public Clock {
 public:
  double UnixSeconds() const override;
  int LocalOffsetSeconds(double unixSeconds) const override;
};

// A clock that stands still until told to move, in a fixed zone or a zone rule.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double unixSeconds = 1767225600.0 /* 2026-01-01 00:00 UTC */, int offsetSeconds = 0)
      : unix_(unixSeconds), offset_(offsetSeconds) {}

  double UnixSeconds() const override { return unix_; }
  int LocalOffsetSeconds(double unixSeconds) const override;

  void SetUnixSeconds(double unixSeconds) { unix_ = unixSeconds; }
  void SetUtc(const DateTime& utc) { unix_ = UnixFromDateTime(utc); }
  // Sets the instant so that local wall-clock time reads `local`.
  void SetLocal(const DateTime& local) { unix_ = LocalToUnix(local); }
  void Advance(double seconds) { unix_ += seconds; }
  void SetZoneOffset(int offsetSeconds) {
    offset_ = offsetSeconds;
    rule_ = nullptr;
  }
  // A zone whose offset depends on the instant (daylight-saving tests).
  void SetZoneRule(std::function<int(double unixSeconds)> rule) { rule_ = std::move(rule); }

 private:
  double unix_;
  int offset_;
  std::function<int(double)> rule_;
};

// A clock that starts at a fixed instant and runs with the frame loop's unscaled time,
// so a run with a fixed frame step reads the same wall time at the same frame on every
// machine (replays). The zone is a fixed offset (UTC by default).
class FrameClock final : public Clock {
 public:
  explicit FrameClock(double startUnixSeconds, int offsetSeconds = 0)
      : start_(startUnixSeconds), offset_(offsetSeconds) {}
  double UnixSeconds() const override;
  int LocalOffsetSeconds(double) const override { return offset_; }

 private:
  double start_;
  int offset_;
};

// Installs a clock for the lifetime of this object, then restores the previous one.
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* previous_;
};

}  // namespace engine
