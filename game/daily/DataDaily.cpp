/*
 * Keeps the daily scores in a per-month cache backed by the save store, and works out crowns,
 * medals and the daily notice from them. Month queries go through Month, which takes the cached
 * month, else the stored one, else writes a fresh one, so even a read can save. RecordWin takes
 * its figures before SetTodayScore changes them, and the celebration depends on that order.
 * DailyNotice keeps its date in the player settings and asks the record only whether today is
 * solved.
 */
#include "game/daily/DataDaily.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/core/MissionDefine.h"
#include "game/custom/GameSetting.h"

namespace game {

namespace {

std::string ScoresJson(const std::vector<int>& scores) {
  return nlohmann::json(scores).dump();
}

// A stored month: exactly 31 integers. Anything else is unusable.
bool ParseMonth(const std::string& text, std::vector<int>& out, std::string& why) {
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_array() || j.size() != DataDaily::kMonthSlots) {
      why = "not an array of 31 numbers";
      return false;
    }
    // Scores are gathered in a local list first, so a bad entry halfway through leaves the
    // caller's vector untouched.
    std::vector<int> scores;
    for (const auto& v : j) {
      if (!v.is_number_integer()) {
        why = "an entry is not an integer";
        return false;
      }
      scores.push_back(v.get<int>());
    }
    out = std::move(scores);
    return true;
  } catch (const std::exception& e) {
    why = e.what();
    return false;
  }
}

}  // namespace

DataDaily::DataDaily() {
  const std::string text = GameSaveData::Load(allTimeCrownKey);
  bool ok = false;
  if (!text.empty()) {
    try {
      const nlohmann::json j = nlohmann::json::parse(text);
      // The range is checked on the wide type before narrowing to int. The cap of one billion also
      // leaves room for later increments without overflow.
      if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() <= 1'000'000'000) {
        allTimeCrown_ = j.get<int>();
        ok = true;
      }
    } catch (const std::exception&) {
    }
    if (!ok)
      engine::log::Warning("DataDaily: allTimeCrown '" + text + "' is unreadable; counted again from 0");
  }
  if (!ok) {
    allTimeCrown_ = 0;
    GameSaveData::Save(allTimeCrownKey, "0");
  }
}

std::string DataDaily::GetKeyName(int year, int month) {
  return std::to_string(year) + "_" + std::to_string(month);
}

// False covers both an absent month and a damaged one; in either case Month goes on to create a
// new record under the same key.
bool DataDaily::CacheMonthData(int year, int month) {
  const std::string key = GetKeyName(year, month);
  if (cachedScores.count(key)) return true;
  const std::string text = GameSaveData::Load(key);
  if (text.empty()) return false;
  std::vector<int> scores;
  std::string why;
  if (!ParseMonth(text, scores, why)) {
    // The damaged text is kept under a side key so nothing of the player's is lost;
    // the month starts again from zeros.
    engine::log::Error("DataDaily: month record " + key + " is unreadable (" + why + "); kept as " + key +
                       "_damaged and started again");
    // This copy has to be made before returning, because InitMonthData then overwrites the text
    // under the normal key.
    GameSaveData::Save(key + "_damaged", text);
    return false;
  }
  cachedScores[key] = std::move(scores);
  return true;
}

void DataDaily::InitMonthData(int year, int month) {
  const std::string key = GetKeyName(year, month);
  std::vector<int> scores(kMonthSlots, 0);
  GameSaveData::Save(key, ScoresJson(scores));
  cachedScores[key] = std::move(scores);
}

// The reference points into the map itself, so writes through it change the cache. Adding other
// months does not move it, since std::map keeps its elements in place.
std::vector<int>& DataDaily::Month(int year, int month) {
  if (!CacheMonthData(year, month)) InitMonthData(year, month);
  return cachedScores[GetKeyName(year, month)];
}

const std::vector<int>& DataDaily::MonthScores(int year, int month) {
  return Month(year, month);
}

bool DataDaily::ValidDay(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= engine::DaysInMonth(year, month);
}

int DataDaily::GetScore(int year, int month, int day) {
  // Rejecting the date before calling Month keeps an impossible month such as 2024_13 from being
  // created and saved.
  if (!ValidDay(year, month, day)) return 0;
  return Month(year, month)[static_cast<std::size_t>(day - 1)];
}

int DataDaily::GetCompleteCount(int year, int month) {
  const std::vector<int>& scores = Month(year, month);
  return static_cast<int>(std::count_if(scores.begin(), scores.end(), [](int s) { return s > 0; }));
}

bool DataDaily::TopScoreInMonth(int year, int month, int score) {
  // An equal score is enough to fail: with a stored best of 500, a new 500 is not top but 501 is.
  // In an untouched month of zeros, a score of 1 is already top.
  for (int s : Month(year, month))
    if (s >= score) return false;
  return true;
}

void DataDaily::SetTodayScore(int year, int month, int day, int score) {
  if (!ValidDay(year, month, day)) {
    engine::log::Error("DataDaily: no such day " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                       std::to_string(day) + "; score not stored");
    return;
  }
  std::vector<int>& scores = Month(year, month);
  int& slot = scores[static_cast<std::size_t>(day - 1)];
  // Only the change from unsolved to solved adds to the all-time count, so replaying a solved day
  // leaves it alone. This test must come before the slot is overwritten.
  if (slot == 0) {
    ++allTimeCrown_;
    GameSaveData::Save(allTimeCrownKey, std::to_string(allTimeCrown_));
  }
  // The slot is a reference into the cached month, so the text built below already contains the
  // new score.
  slot = score;
  const std::string key = GetKeyName(year, month);
  const std::string text = ScoresJson(scores);
  engine::log::Info("Save monthDataName = " + key + ", jStr = " + text);
  GameSaveData::Save(key, text);
}

int DataDaily::PlatinumDay(int year, int month) {
  const std::vector<int>& scores = Month(year, month);
  int best = 0, day = 0;
  for (int i = 0; i < kMonthSlots; ++i) {
    // The strict comparison keeps the earliest day on a tie: 300 on the 4th and 300 on the 9th
    // give 4. Starting from 0 means unsolved days cannot win.
    if (scores[static_cast<std::size_t>(i)] > best) {
      best = scores[static_cast<std::size_t>(i)];
      day = i + 1;
    }
  }
  return day;
}

int DataDaily::MedalCount(int year, int month) {
  const int solved = GetCompleteCount(year, month);
  // The full month is tested first because it also passes the two lower limits: 28 solved days in
  // a 28-day February give 3, while 28 in a 31-day month give 2.
  if (solved >= engine::DaysInMonth(year, month)) return 3;
  if (solved >= 20) return 2;
  if (solved >= 10) return 1;
  return 0;
}

DataDaily::WinRecord::Celebration DataDaily::DecideCelebration(bool isDaily, bool wasSolved, int completed,
                                                               int daysInMonth, int* medalCount) {
  if (!isDaily || wasSolved) return WinRecord::Celebration::none;
  // The figure passed in excludes this win, so 9 earlier days make 10 and earn a medal, while 10
  // make 11 and earn a crown. The exact comparison lets each milestone fire only on the win that
  // reaches it.
  const int count = completed + 1;
  if (medalCount) *medalCount = count;
  if (count == 10 || count == 20 || count == daysInMonth) return WinRecord::Celebration::medal;
  return WinRecord::Celebration::crown;
}

DataDaily::WinRecord DataDaily::RecordWin(const engine::DateTime& date, int score, bool isDaily) {
  WinRecord r;
  // These reads must stay ahead of SetTodayScore. Afterwards the day would count as solved, the
  // month total would include it, and the score would be compared with itself and fail to be top.
  r.wasSolved = Solved(date.year, date.month, date.day);
  r.completed = GetCompleteCount(date.year, date.month);
  r.top = TopScoreInMonth(date.year, date.month, score);
  r.daysInMonth = engine::DaysInMonth(date.year, date.month);
  if (isDaily) {
    SetTodayScore(date.year, date.month, date.day, score);
    Messenger::Broadcast(MissionDefine::DailyChallenge);
  }
  r.celebration = DecideCelebration(isDaily, r.wasSolved, r.completed, r.daysInMonth, &r.medalCount);
  return r;
}

// ---------------------------------------------------------------- daily notice

std::string DailyNotice::FormatDate(const engine::DateTime& date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", date.month, date.day, date.year);
  return buf;
}

bool DailyNotice::ParseDate(const std::string& text, engine::DateTime& out) {
  // Checking the length first makes the fixed positions used here and in the digit reads valid.
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return false;
  auto digits = [&](std::size_t from, std::size_t n, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      // Accepting digits alone rules out signs and spaces, which a general number parser might let
      // through.
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int m = 0, d = 0, y = 0;
  if (!digits(0, 2, m) || !digits(3, 2, d) || !digits(6, 4, y)) return false;
  // The month is checked before DaysInMonth is asked about it; short-circuiting keeps an invalid
  // month from reaching that call.
  if (m < 1 || m > 12 || y < 1 || d < 1 || d > engine::DaysInMonth(y, m)) return false;
  // The output is reset only once the whole text has passed, so a failed parse leaves the caller's
  // value as it was.
  out = engine::DateTime{};
  out.year = y;
  out.month = m;
  out.day = d;
  return true;
}

bool DailyNotice::NeedShowDailyNotice() {
  GameSetting* setting = GameSetting::Instance();
  if (!setting) return false;
  engine::log::Info("NeedShowDailyNotice strLastDailyNotice = " + setting->lastDailyNotice);
  const engine::DateTime today = engine::Clock::Current().LocalNow();
  if (setting->lastDailyNotice.empty()) {
    // The flow continues into the comparison below, which then finds today's date and answers
    // false.
    setting->lastDailyNotice = FormatDate(today);
    setting->Save();
  }
  engine::DateTime last;
  if (!ParseDate(setting->lastDailyNotice, last)) {
    engine::log::Warning("NeedShowDailyNotice: stored date '" + setting->lastDailyNotice +
                         "' is not MM/dd/yyyy; treated as another day");
    return true;
  }
  // Only the calendar date is compared, so the time of day plays no part. A stored date in the
  // future also counts as another day, for example after the clock is set back.
  return last.year != today.year || last.month != today.month || last.day != today.day;
}

void DailyNotice::MarkDailyNoticeShown() {
  GameSetting* setting = GameSetting::Instance();
  if (!setting) return;
  setting->lastDailyNotice = FormatDate(engine::Clock::Current().LocalNow());
  setting->Save();
}

bool DailyNotice::DailyBottomTipVisible() {
  DataDaily* daily = DataDaily::Instance();
  if (!daily) return false;
  const engine::DateTime today = engine::Clock::Current().LocalNow();
  return !daily->Solved(today.year, today.month, today.day);
}

}  // namespace game
