/*
 * Binds four player-record numbers to functions that query the statistics at the time of each
 * call, so a caller sees current values. Current() builds the single shared set on first use and
 * Reset() assigns fresh defaults into it, which keeps references already handed out valid.
 */
#include "game/analytics/GameFacts.h"

#include "game/stats/DataStatistics.h"

namespace TesvoGame {

namespace {

// A statistics value, or `fallback` while the statistics manager is gone (quitting).
template <class F>
int FromStatistics(F read, int fallback) {
  game::DataStatistics* stats = game::DataStatistics::Instance();
  return stats ? read(*stats) : fallback;
}

GameFacts Defaults() {
  GameFacts f;
  f.playDay = [] { return FromStatistics([](game::DataStatistics& s) { return s.GetPlayDay(); }, 1); };
  f.playCount = [] { return FromStatistics([](game::DataStatistics& s) { return s.playTimes(); }, 0); };
  f.totalWon = [] { return FromStatistics([](game::DataStatistics& s) { return s.winTimes(); }, 0); };
  f.lastRoundId = [] {
    return FromStatistics([](game::DataStatistics& s) { return s.GetLastRoundId(); }, -1);
  };
  return f;
}

}  // namespace

GameFacts& GameFacts::Current() {
  static GameFacts facts = Defaults();
  return facts;
}

void GameFacts::Reset() {
  Current() = Defaults();
}

}  // namespace TesvoGame
