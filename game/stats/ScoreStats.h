// The scores of the current seven-day window, for the tables of today's and of the
// seven days' best scores.
//
// "scoreDataList" holds every win of the window, newest first; "day7Status" holds
// exactly seven entries, one per day of the window, oldest first, each with that day's
// best score. The window survives only while every day of it before today holds a
// score and today lies within it. It is checked when the manager is created and again
// whenever the local date has changed since the last check, so a game left running
// past the window's last day still records its wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/Singleton.h"

namespace game {

// One recorded win; members in this order in the saved JSON.
struct ScoreData {
  int score = 0;
  int moves = 0;
  int time = 0;      // seconds
  std::string date;  // local date, "yyyy-M-d"
};

class ScoreStats : public Singleton<ScoreStats> {
 public:
  static constexpr const char* kScoreDataListKey = "scoreDataList";
  static constexpr const char* kDay7StatusKey = "day7Status";

  ScoreStats();

  // Records a win of today at the front of the list and raises today's best score.
  void SetTodayScore(int score, int moves, int time);
  // Today's wins (the leading entries dated today), highest score first.
  std::vector<ScoreData> GetTodayTopScore();
  // The seven days of the window, highest score first.
  std::vector<ScoreData> Get7DaysTopScore();
  // The window's entry for today, or none.
  std::optional<ScoreData> GetTodayHighScore();

  const std::vector<ScoreData>& scoreDataList() const { return scoreDataList_; }
  const std::vector<ScoreData>& day7Status() const { return day7Status_; }

 private:
  // Runs the window check when the local date differs from the one last checked.
  void RefreshWindow();
  // `todayValue` is the day value of today's local date (see StatsTime.h).
  void CheckWindow(std::int64_t todayValue);
  void StartNewWindow(std::int64_t firstDayValue);
  void SaveList() const;
  void SaveDays() const;
  void LogLists() const;

  std::vector<ScoreData> scoreDataList_;
  std::vector<ScoreData> day7Status_;
  std::string checkedDate_;  // the local date of the last window check
};

}  // namespace game
