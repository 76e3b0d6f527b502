/*
 * Keeps the wins of the current window and the best score of each of its days, in memory and as
 * two JSON arrays in GameSaveData. CheckWindow loads the days first and either keeps the window
 * and loads the wins, or replaces both through StartNewWindow. Recording a win and the three
 * top-score queries call RefreshWindow before touching the lists, so checkedDate_ is today's date
 * when they compare entries with it. Wins go in at the front, and the query for today's wins
 * depends on that order.
 */
#include "game/stats/ScoreStats.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/core/Format.h"
#include "game/core/GameSaveData.h"
#include "game/stats/RecordJson.h"
#include "game/stats/StatsTime.h"

namespace game {

namespace {

constexpr std::size_t kWindowDays = 7;
constexpr std::int64_t kSecondsPerDay = 86400;

using record_json::Json;

Json ToJson(const ScoreData& entry) {
  // An ordered_json keeps insertion order, so the order of these assignments is the member order
  // in the saved text.
  Json json;
  json["score"] = entry.score;
  json["moves"] = entry.moves;
  json["time"] = entry.time;
  json["date"] = entry.date;
  return json;
}

std::string ListText(const std::vector<ScoreData>& list) {
  // Starting from an explicit array makes an empty list come out as "[]"; a default Json would
  // give "null", which ParseList rejects.
  Json array = Json::array();
  for (const ScoreData& entry : list) array.push_back(ToJson(entry));
  return array.dump();
}

// Reads a saved list; text that is not a JSON array of objects gives nothing and a
// reason in `error`.
std::optional<std::vector<ScoreData>> ParseList(const std::string& text, std::string& error) {
  const Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_array()) {
    error = "the text is not a JSON array";
    return std::nullopt;
  }
  std::vector<ScoreData> list;
  for (const Json& item : parsed) {
    // One entry of the wrong kind rejects the whole list, while a bad member inside an object only
    // keeps its start value.
    if (!item.is_object()) {
      error = "an entry is not a JSON object";
      return std::nullopt;
    }
    ScoreData entry;
    record_json::Read(item, "score", entry.score, "ScoreData");
    record_json::Read(item, "moves", entry.moves, "ScoreData");
    record_json::Read(item, "time", entry.time, "ScoreData");
    record_json::Read(item, "date", entry.date, "ScoreData");
    list.push_back(std::move(entry));
  }
  return list;
}

std::vector<ScoreData> SortedByScore(std::vector<ScoreData> list) {
  // Equal scores keep their incoming order: newest first for today's wins, oldest day first for
  // the window.
  std::stable_sort(list.begin(), list.end(),
                   [](const ScoreData& a, const ScoreData& b) { return a.score > b.score; });
  return list;
}

}  // namespace

ScoreStats::ScoreStats() {
  CheckWindow(stats_time::TodayDayValue());
  LogLists();
}

void ScoreStats::RefreshWindow() {
  const std::int64_t today = stats_time::TodayDayValue();
  if (stats_time::DayValueText(today) != checkedDate_) CheckWindow(today);
}

void ScoreStats::CheckWindow(std::int64_t todayValue) {
  const std::string today = stats_time::DayValueText(todayValue);
  // Set before the early returns, so every outcome counts as a check of this date and
  // RefreshWindow does not repeat it until the date changes.
  checkedDate_ = today;
  const std::string daysText = GameSaveData::Load(kDay7StatusKey);
  if (daysText.empty()) {
    StartNewWindow(todayValue);
    return;
  }
  std::string error;
  auto days = ParseList(daysText, error);
  if (days && days->size() != kWindowDays) {
    error = "it holds " + std::to_string(days->size()) + " days instead of 7";
    // Dropping the parsed list sends a wrong day count down the same path as unreadable text.
    days.reset();
  }
  if (!days) {
    engine::log::Error("ScoreStats day7Status is unreadable (" + error +
                       "); a new window starts. Unreadable text: " + daysText);
    StartNewWindow(todayValue);
    return;
  }
  day7Status_ = std::move(*days);

  bool found = false;
  bool miss = false;
  // The walk runs oldest first and stops at today, so a zero today or later is no miss. With
  // scores 500, 300, 0 the window survives if today is the third day; if today is the fourth, the
  // third day's zero ends it. Seven scored days without today leave found false, which also ends
  // it.
  for (const ScoreData& day : day7Status_) {
    if (day.date == today) {
      found = true;
      break;
    }
    if (day.score == 0) {
      miss = true;
      break;
    }
  }
  engine::log::Info(core::Format("ScoreStats found = {0}, miss = {1}", found, miss));
  if (miss || !found) {
    StartNewWindow(todayValue);
    return;
  }

  // The list may still hold entries from an earlier check, and an empty saved text must leave it
  // empty.
  scoreDataList_.clear();
  const std::string listText = GameSaveData::Load(kScoreDataListKey);
  if (listText.empty()) return;
  auto list = ParseList(listText, error);
  if (!list) {
    engine::log::Error("ScoreStats scoreDataList is unreadable (" + error +
                       "); the list starts empty. Unreadable text: " + listText);
    // Replaces the unreadable text with an empty list; the window's days stay as they were loaded.
    SaveList();
    return;
  }
  scoreDataList_ = std::move(*list);
}

void ScoreStats::StartNewWindow(std::int64_t first) {
  day7Status_.clear();
  for (std::size_t i = 0; i < kWindowDays; ++i) {
    ScoreData day;
    // Day values ignore zones and daylight saving, so adding whole days steps through the
    // calendar: from 2024-2-28, i = 1 gives 2024-2-29 and i = 2 gives 2024-3-1.
    day.date = stats_time::DayValueText(first + static_cast<std::int64_t>(i) * kSecondsPerDay);
    day7Status_.push_back(std::move(day));
  }
  SaveDays();
  scoreDataList_.clear();
  SaveList();
}

void ScoreStats::SaveList() const {
  GameSaveData::Save(kScoreDataListKey, ListText(scoreDataList_));
}

void ScoreStats::SaveDays() const {
  GameSaveData::Save(kDay7StatusKey, ListText(day7Status_));
}

void ScoreStats::LogLists() const {
  engine::log::Debug("===== scoreDataList " + std::to_string(scoreDataList_.size()));
  for (const ScoreData& entry : scoreDataList_) engine::log::Debug(ToJson(entry).dump());
  engine::log::Debug("===== scoreDataList end");
  engine::log::Debug("===== day7Status " + std::to_string(day7Status_.size()));
  for (const ScoreData& entry : day7Status_) engine::log::Debug(ToJson(entry).dump());
  engine::log::Debug("===== day7Status end");
}

void ScoreStats::SetTodayScore(int score, int moves, int time) {
  engine::log::Debug("SetTodayScore score " + std::to_string(score) + ", moves = " + std::to_string(moves));
  RefreshWindow();
  // The date comes from the window check rather than a new clock reading, so the entry matches a
  // day of the window even if midnight passes in between.
  const std::string today = checkedDate_;
  ScoreData entry;
  entry.score = score;
  entry.moves = moves;
  entry.time = time < 0 ? 0 : time;
  entry.date = today;
  scoreDataList_.insert(scoreDataList_.begin(), entry);
  SaveList();
  for (ScoreData& day : day7Status_) {
    // The days are saved only when the best rises. A win with score 0 leaves the entry at 0, which
    // CheckWindow later takes as a missed day.
    if (day.date == today && day.score < score) {
      day.score = score;
      SaveDays();
      break;
    }
  }
}

std::vector<ScoreData> ScoreStats::GetTodayTopScore() {
  RefreshWindow();
  std::vector<ScoreData> today;
  for (const ScoreData& entry : scoreDataList_) {
    // Newest-first order puts today's wins in one leading run, so the first other date ends the
    // search.
    if (entry.date != checkedDate_) break;
    today.push_back(entry);
  }
  return SortedByScore(std::move(today));
}

std::vector<ScoreData> ScoreStats::Get7DaysTopScore() {
  RefreshWindow();
  return SortedByScore(day7Status_);
}

std::optional<ScoreData> ScoreStats::GetTodayHighScore() {
  RefreshWindow();
  for (const ScoreData& day : day7Status_) {
    // Before the first win of the day this is an entry with score 0, not an empty result.
    if (day.date == checkedDate_) return day;
  }
  return std::nullopt;
}

}  // namespace game
