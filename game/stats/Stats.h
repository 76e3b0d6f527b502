// The running account of the game on the table: score, move count and playing time,
// and why the game was started.
//
// The undo history feeds every move and undo through the score operations and
// AddMoves; the clock runs only from the first move of a game until the next pause
// (the application going to the background, a new deal, a win), so a resumed game's
// clock stays stopped until its next move. Clock stamps are whole UTC seconds from the
// engine's clock; a clock set back never makes played time negative.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/Singleton.h"

namespace game {

// The saved form of Stats, stored as JSON under "Stats" with the table. Members in
// this order; the clock fields are not saved.
struct StatsData {
  int score = 0;
  int moves = 0;
  int timeElapse = 0;
  int wands = 0;
  int undo = 0;
  int hints = 0;
  std::string reason;
  int deadTimes = 0;
};

class Stats : public Singleton<Stats> {
 public:
  Stats();

  int score = 0;       // never below 0 after a deduction
  int moves = 0;       // moves made, undos included
  int timeElapse = 0;  // seconds of play folded in at the last pause
  int wands = 0;       // saved and reported only
  int undo = 0;        // saved and reported only
  int hints = 0;       // saved and reported only
  std::string reason;  // "auto_start", "menu", "continue", "goal", "daily" or "random"
  int deadTimes = 0;   // saved and reported only
  std::string lastFormatTime = "00:00";
  std::int64_t startTime = 0;  // UTC seconds when counting last started; 0 before the first move
  bool pause = true;           // the clock is stopped

  void Reset();
  void StartCounting();
  // Folds the time since StartCounting into timeElapse once; a second pause adds nothing.
  void Pause();
  // One more move; starts the clock when it is stopped.
  void AddMoves();

  // Score operations: each changes score and returns the change it stands for, which
  // the history stores in the move.
  int Move2Site();    // +10
  int MoveOutSite();  // -10, score raised to 0 when it went below
  int FlipCard();     // +5
  int DrawCard();     // +5
  // Takes back a move's stored score when it is positive (score raised to 0 when it
  // went below); a zero or negative score gives nothing back.
  void MinusScore(int s);
  // Adds the win bonus 80 x (300 / timeElapse) + 300 x (52 / moves) (integer
  // divisions) when both figures are non-zero; returns the bonus added.
  int SetWin();

  // The clock text, "mm:ss" or "hh:mm:ss" from one hour on. Recomputed while the clock
  // counts; while paused the last text is returned unchanged.
  const std::string& time();

  std::string ToJsonString() const;
  // Restores the saved members and formats timeElapse as the clock text; the clock
  // fields are untouched, so the clock stays paused until the next move. Text that
  // does not parse leaves a freshly reset account, logs a line and returns false.
  bool FromJsonString(const std::string& data);

  static const char* saveDataName() { return "Stats"; }

  // The clock text of a number of seconds, in the two forms above.
  static std::string FormatClock(std::int64_t seconds);

 private:
  void ClampTimeElapse(std::int64_t seconds);
};

}  // namespace game
