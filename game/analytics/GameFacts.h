// What the analytics read about the player's record: the play-day number, the play
// count, the total of games won and the last played deal number. By default they come
// from the persistent statistics; tests replace any entry.
#pragma once

#include <functional>

namespace TesvoGame {

struct GameFacts {
  std::function<int()> playDay;
  std::function<int()> playCount;
  std::function<int()> totalWon;
  std::function<int()> lastRoundId;  // -1 when no deal was played yet

  // The facts in use. Reset() brings back the statistics-backed defaults.
  static GameFacts& Current();
  static void Reset();
};

}  // namespace TesvoGame
