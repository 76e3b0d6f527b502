// An independent referee for solutions: it replays actions on a plain model of the
// table with the game's rules and says whether every action was legal and the game
// ends with all 52 cards on the foundations. It shares no code with the search.
//
// A recycle needs an empty stock and at least two waste cards, and one of the recycles
// left when the rules limit them; a draw turns up to the draw count of cards.
#pragma once

#include <string>
#include <vector>

#include "solver/Action.h"
#include "solver/Deal.h"
#include "solver/Position.h"

namespace solver {

struct CheckResult {
  bool legal = false;        // every action was allowed
  bool won = false;          // and all four foundations end on kings
  std::size_t failedAt = 0;  // index of the first illegal action
  std::string error;
};

// Plays one action on the position; returns why it is illegal (the position unchanged
// then), or an empty string.
std::string ApplyAction(Position& position, const Action& action);

// Replays the actions from the position (which is checked first).
CheckResult CheckSolution(const Position& position, const std::vector<Action>& actions);
CheckResult CheckSolution(const Deal& deal, int drawCount, const std::vector<Action>& actions);

}  // namespace solver
