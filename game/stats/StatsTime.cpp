/*
 * Turns the game's time stamps into whole-second readings, day values and date texts.
 * TodayDayValue rounds local wall time down to midnight, and DayValueText splits such a value into
 * year, month and day.
 */
#include "game/stats/StatsTime.h"

#include "engine/time/Clock.h"
#include "game/core/Utils.h"

namespace game::stats_time {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Division truncates toward zero, so an inexact negative quotient is lowered by one: -1 / 86400
  // gives 0 and becomes -1, the day before 1970-01-01.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::int64_t UtcSeconds() {
  return TesvoGame::Utils::GetTimeStamp(true);
}

std::int64_t LocalWallSeconds() {
  return TesvoGame::Utils::GetTimeStamp(false);
}

int UtcSecondOfMinute() {
  const std::int64_t s = UtcSeconds();
  return static_cast<int>(s - FloorDiv(s, 60) * 60);
}

std::int64_t TodayDayValue() {
  const std::int64_t local = LocalWallSeconds();
  return FloorDiv(local, kSecondsPerDay) * kSecondsPerDay;
}

std::string DayValueText(std::int64_t dayValue) {
  const engine::DateTime date = engine::DateTimeFromUnix(static_cast<double>(dayValue));
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
}

std::string TodayText() {
  return DayValueText(TodayDayValue());
}

}  // namespace game::stats_time
