// Games played and won, streaks and best results, one record per draw mode.
//
// Draw mode 1 is kept under "draw1ModelStats", every other mode under
// "draw3ModelStats". Both records are loaded when the manager is created and each is
// saved after every change.
#pragma once

#include <string>

#include "game/core/Singleton.h"

namespace game {

class TotalStats : public Singleton<TotalStats> {
 public:
  // The lasting figures of one draw mode; members in this order in the saved JSON.
  struct Stats {
    int gamePlayed = 0;           // games finished, won or lost
    int gameWon = 0;              // games won
    int winningStreak = 0;        // wins that immediately followed a win; never lowered
    bool lastGameResult = false;  // the last finished game was won
    int bestMoves = 0;            // fewest moves of a won game; 0 = none yet
    int bestScore = 0;            // highest score of a won game
    int bestTime = 0;             // shortest playing time of a won game in seconds; 0 = none yet
    int cumulativeScore = 0;      // sum of the scores of all recorded games

    // Games won of games played, e.g. "33.33%"; "0%" when either is 0.
    std::string WinPercentage() const;
    // The best time as "mm:ss" with whole minutes (not capped at 59); "--:--" when none.
    std::string BestTime() const;

    std::string ToJsonString() const;
    // Fills a fresh record from `data`; false when the text is not a JSON object.
    static bool FromJsonString(const std::string& data, Stats& out, std::string& error);
  };

  static constexpr const char* kDraw1Key = "draw1ModelStats";
  static constexpr const char* kDraw3Key = "draw3ModelStats";

  // Loads both records; a missing, empty or unreadable text gives a fresh record,
  // which is saved at once.
  TotalStats();

  // Records a finished game of draw mode `mode` (a loss is recorded with zeros).
  void SetGameStats(int mode, bool result, int score, int moves, int time);
  // Both modes combined: counts summed, the larger streak and best score, the smaller
  // non-zero best moves and best time, the cumulative scores summed.
  Stats GetTotalStats() const;
  // Replaces both records by fresh ones and saves them.
  void ResetData();

  bool IsNewBestScore(int mode, int score) const;
  bool IsNewBestMoves(int mode, int moves) const;
  bool IsNewBestTime(int mode, int time) const;

  const Stats& draw1() const { return draw1_; }
  const Stats& draw3() const { return draw3_; }
  const Stats& ForMode(int mode) const { return mode == 1 ? draw1_ : draw3_; }

 private:
  Stats& ForMode(int mode) { return mode == 1 ? draw1_ : draw3_; }
  static const char* KeyOf(int mode) { return mode == 1 ? kDraw1Key : kDraw3Key; }
  static Stats LoadRecord(const char* key);
  static void SaveRecord(const char* key, const Stats& record);

  Stats draw1_;
  Stats draw3_;
};

}  // namespace game
