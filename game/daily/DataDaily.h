// The daily challenge record: per calendar month, the score of each solved day's
// daily deal (0 = not solved), and the number of daily days ever solved
// ("allTimeCrown"). Months are stored under "yyyy_M" as a JSON array of exactly 31
// integers; a month is created (all zeros, saved) the first time anything touches it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/time/Clock.h"
#include "game/core/Singleton.h"

namespace game {

class DataDaily : public Singleton<DataDaily> {
 public:
  static constexpr const char* allTimeCrownKey = "allTimeCrown";
  static constexpr int kMonthSlots = 31;

  // Loads "allTimeCrown" (created as 0 when empty or unreadable).
  DataDaily();

  int showingMonth = 0;
  int showingYear = 0;
  int allTimeCrown() const { return allTimeCrown_; }
  std::map<std::string, std::vector<int>> cachedScores;

  static std::string GetKeyName(int year, int month);
  // True when the month is cached or could be read from the store (and is now cached).
  bool CacheMonthData(int year, int month);
  // A new month of 31 zeros, saved and cached.
  void InitMonthData(int year, int month);

  int GetScore(int year, int month, int day);
  bool Solved(int year, int month, int day) { return GetScore(year, month, day) != 0; }
  int GetCompleteCount(int year, int month);
  // True when `score` is strictly higher than every stored day score of the month.
  bool TopScoreInMonth(int year, int month, int score);
  void SetTodayScore(int year, int month, int day, int score);

  // The month's scores (31 entries), loading or creating the month.
  const std::vector<int>& MonthScores(int year, int month);
  // The day (1-based) carrying the platinum crown: the highest score, the earliest
  // among equals; 0 when no day is solved.
  int PlatinumDay(int year, int month);
  // Medals of a month: 1 at 10 solved days, 2 at 20, 3 when every day is solved.
  int MedalCount(int year, int month);

  // ---- recording a won game (the win dialog's data step) ----
  struct WinRecord {
    bool wasSolved = false;  // the date was solved before this win
    int completed = 0;       // solved days of the month before this win
    bool top = false;        // the score beats every stored score of the month
    int daysInMonth = 0;
    // What closing the win dialog celebrates (daily deals whose day was new only).
    enum class Celebration { none, crown, medal } celebration = Celebration::none;
    int medalCount = 0;  // the month's solved count for a medal celebration
  };
  // Looks at the record before anything is stored, then, for a daily deal, stores the
  // score and broadcasts "DailyChallenge". The celebration is decided, not played.
  WinRecord RecordWin(const engine::DateTime& date, int score, bool isDaily);
  // The celebration decision alone, from the figures taken before the win.
  static WinRecord::Celebration DecideCelebration(bool isDaily, bool wasSolved, int completed,
                                                  int daysInMonth, int* medalCount = nullptr);

 private:
  std::vector<int>& Month(int year, int month);
  static bool ValidDay(int year, int month, int day);
  int allTimeCrown_ = 0;
};

// The daily notice and the bottom-bar tip of the table controller, on the player
// setting `lastDailyNotice` ("MM/dd/yyyy") and the local date of the engine's clock.
struct DailyNotice {
  // "MM/dd/yyyy" of a date.
  static std::string FormatDate(const engine::DateTime& date);
  // Parses "MM/dd/yyyy" exactly; false for anything else.
  static bool ParseDate(const std::string& text, engine::DateTime& out);
  // Logs the stored date. An empty one is set to today first (the first start never
  // shows the notice); true when the stored date is not today. A stored text that is
  // not a date counts as another day (logged), so the notice shows and repairs it.
  static bool NeedShowDailyNotice();
  // Stores today as the date the notice was last shown. The dialog itself is opened
  // by the caller (the bottom bar).
  static void MarkDailyNoticeShown();
  // Whether the bottom bar shows its daily tip: today's daily deal is not solved.
  static bool DailyBottomTipVisible();
};

}  // namespace game
