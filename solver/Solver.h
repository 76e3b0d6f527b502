// A solver for Klondike with every card known (draw one or three, unlimited passes
// through the stock, runs move as a whole, any king to an empty column, cards may come
// back from a foundation). It answers solvable (with the actions), unsolvable (every
// reachable position was seen) or unknown (the node, time or memory budget ran out).
//
// The search is a depth-first search over positions with a transposition table:
// - safe cards go to the foundations without branching, and so does a column's top
//   card that lies on a face-up card (it can come straight back down when needed);
// - stock draws are folded into moves of any waste card reachable by drawing, so the
//   stock position is only a small part of the position key (none at all in draw one,
//   where every stock card is reachable);
// - the key ignores the order of the columns, so the same position in other columns
//   is searched once, and which of two twin cards a run lies on while the other tops a
//   column (the run can move there and back in one move each);
// - moves that cannot help are not tried: a king run from a bare column to another
//   empty column, a column emptied while the next move could bring no king to it, a run
//   split when neither exposed card nor its would-be partner can use the split, a run
//   split off coming straight back, and a foundation card (or, in draw one, a stock
//   card) laid on a column while the next move could not use it (it can still be laid
//   there once that changes);
// - in draw three the waste sizes that draws and recycles cycle through count as one;
// - moves that only serve the move right after them (a run split off its parent, a
//   column emptied, a foundation card taken back, in draw one a stock card laid down)
//   must be followed by a move that uses them: a win that makes them early stays a win
//   when they wait;
// - a position is given up when a relaxed game, in which nothing once possible stops
//   being possible, still cannot bring some card to its foundation;
// - the search runs as attempts of growing length with shuffled move orders (iterative
//   budgets), so one unlucky early choice does not cost the whole budget; the positions
//   an attempt searched to the end and the proof verdicts stay for the later attempts;
// - a draw-three deal that stays open is searched as draw one as well: lost there, it is
//   lost in draw three.
// Every solution is replayed through the independent checker before it is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver/Action.h"
#include "solver/Deal.h"

namespace solver {

enum class Verdict { kSolvable, kUnsolvable, kUnknown };
const char* VerdictName(Verdict verdict);

struct SolveOptions {
  int drawCount = 1;                       // 1 or 3
  std::uint64_t maxNodes = 0;              // positions to expand; 0 = no limit
  double maxMillis = 1000.0;               // wall time; 0 = no limit
  // The solver's memory: three quarters for the positions seen, one for proof verdicts.
  std::size_t maxTableBytes = 256u << 20;
  // The move restrictions that shrink the search (everything except safe foundation
  // moves, the transposition table and column symmetry). Off only to cross-check
  // verdicts against a plain exhaustive search.
  bool prune = true;
  // In draw three, a solve still open after a few thousand positions also searches the
  // deal as draw one, with a quarter of the positions and of the memory: a deal lost in
  // draw one is lost in draw three.
  bool drawOneProof = true;
};

struct SolveResult {
  Verdict verdict = Verdict::kUnknown;
  std::vector<Action> actions;  // the checked solution when solvable
  std::uint64_t nodes = 0;
  double millis = 0.0;
  std::size_t tableBytes = 0;  // table memory reached during this solve (both tables)
  std::string error;           // set when a found solution failed the checker (a bug)
};

// Reusable: one solver per thread keeps its table allocation between deals.
class Solver {
 public:
  explicit Solver(SolveOptions options = {});
  ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  SolveResult Solve(const Deal& deal);
  const SolveOptions& options() const { return options_; }

 private:
  struct Search;
  SolveOptions options_;
  std::unique_ptr<Search> search_;
  std::unique_ptr<Search> drawOne_;  // the draw-one search of a draw-three solve, or null
};

}  // namespace solver
