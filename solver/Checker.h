// An independent referee for solutions: it replays actions on a plain model of the
// table with the game's rules and says whether every action was legal and the game
// ends with all 52 cards on the foundations. It shares no code with the search.
#pragma once

#include <string>
#include <vector>

#include "solver/Action.h"
#include "solver/Deal.h"

namespace solver {

struct CheckResult {
  bool legal = false;        // every action was allowed
  bool won = false;          // and all four foundations end on kings
  std::size_t failedAt = 0;  // index of the first illegal action
  std::string error;
};

CheckResult CheckSolution(const Deal& deal, int drawCount, const std::vector<Action>& actions);

}  // namespace solver
