// One recorded change of the table, with the score it caused, so undo can take it back.
#pragma once

#include <string>

namespace game {

struct Move {
  int from = 0;
  int to = 0;
  int count = 0;
  bool flip = false;     // the source's new top card was turned face up by the move
  bool cardFlip = true;  // the moved cards were face up before the move
  int score = 0;         // total score change the move caused when recorded
  bool reverse = false;  // undo reverses the order of the cards taken back (draws)
  int stackIndex = -1;   // where undo puts the cards back in the source; -1 = top

  static Move CreateMove(int from, int to, int count, bool flip, int score, bool reverse, int stackIndex,
                         bool cardFlip) {
    Move m;
    m.from = from;
    m.to = to;
    m.count = count;
    m.flip = flip;
    m.score = score;
    m.reverse = reverse;
    m.stackIndex = stackIndex;
    m.cardFlip = cardFlip;
    return m;
  }

  std::string ToString() const {
    return "Move from = " + std::to_string(from) + ", to = " + std::to_string(to) +
           ", flip = " + (flip ? "True" : "False");
  }
};

}  // namespace game
