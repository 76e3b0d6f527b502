// A solver for Klondike with every card known (draw one or three, unlimited passes
// through the stock or as many as the rules leave, runs move as a whole, any king to an
// empty column, cards may come back from a foundation). It solves a deal from its start
// or any position of a game, and answers solvable (with the actions that win, checked),
// unsolvable (every reachable position was seen: the game is lost) or unknown (the
// node, time or memory budget ran out, or the solve was cancelled).
//
// Using it from a game:
//
//   solver::Position p;               // read from the table (Position.h), then
//   solver::SolveOptions o;
//   o.maxNodes = 200000;              // a node budget decides the same on any machine
//   o.maxMillis = 0;
//   solver::Solver s(o);
//   SolveResult r = s.Solve(p);       // all at once (a worker thread), or in slices:
//
//   s.Start(p);                       // checks the position (false: r.error says why)
//   while (s.Step(1000) == solver::Solver::Progress::kRunning) { /* next frame */ }
//   const SolveResult& r = s.Result();
//
// r.actions are moves between piles (Action.h) that replay on the position with the
// rules of the checker (ApplyAction in Checker.h); a game maps them onto its own piles.
// A thousand positions take about 1.5 ms of a desktop core on a hard draw-three
// position (bench/solver: BM_SliceOfALongSolve), less on easier ones, so Step(1000)
// fits a 2 ms slice. Cancel() (or the caller's own flag in
// SolveOptions::cancel) stops a solve from any thread within 64 positions; the result
// is then unknown with `cancelled` set. One Solver is used by one thread at a time.
// The position table grows by doubling inside a step (a copy of the whole table), so a
// sliced solve that must keep every slice short caps it with a small maxTableBytes.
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

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver/Action.h"
#include "solver/Deal.h"
#include "solver/Position.h"

namespace solver {

enum class Verdict { kSolvable, kUnsolvable, kUnknown };
const char* VerdictName(Verdict verdict);

struct SolveOptions {
  int drawCount = 1;           // 1 or 3, for Solve(Deal); a Position has its own
  std::uint64_t maxNodes = 0;  // positions to expand; 0 = no limit
  double maxMillis = 1000.0;   // wall time from Start; 0 = no limit
  // The solver's memory: three quarters for the positions seen, one for proof verdicts.
  std::size_t maxTableBytes = 256u << 20;
  // The move restrictions that shrink the search (everything except safe foundation
  // moves, the transposition table and column symmetry). Off only to cross-check
  // verdicts against a plain exhaustive search.
  bool prune = true;
  // In draw three, a solve still open after a few thousand positions also searches the
  // position as draw one, with a quarter of the positions and of the memory: a game
  // lost in draw one is lost in draw three.
  bool drawOneProof = true;
  // Set by the caller (any thread) to stop the running solve; never reset here.
  const std::atomic<bool>* cancel = nullptr;
};

struct SolveResult {
  Verdict verdict = Verdict::kUnknown;
  std::vector<Action> actions;  // the checked solution when solvable
  std::uint64_t nodes = 0;
  double millis = 0.0;
  std::size_t tableBytes = 0;  // table memory reached during this solve (both tables)
  bool cancelled = false;      // unknown because the solve was cancelled
  std::string error;           // an invalid deal or position, or a solution the checker rejected (a bug)
};

// Reusable: one solver keeps its table allocation between solves.
class Solver {
 public:
  explicit Solver(SolveOptions options = {});
  ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // A deal from its start, in options().drawCount with unlimited recycles.
  SolveResult Solve(const Deal& deal);
  // Any position, in its own draw mode and with its recycles left.
  SolveResult Solve(const Position& position);

  // The same solve in slices. Start checks the position (false, with the reason, when
  // it is not one a game can reach; Result() then says so too) and sets the solve up;
  // each Step searches about `maxNodes` more positions (0: until decided) and says
  // whether the solve goes on. Once kDone, Result() holds the answer.
  enum class Progress { kRunning, kDone };
  bool Start(const Position& position, std::string* error = nullptr);
  Progress Step(std::uint64_t maxNodes);
  const SolveResult& Result() const { return result_; }
  // Stops the running solve soon (safe from any thread); the next Start clears it.
  void Cancel();

  const SolveOptions& options() const { return options_; }

 private:
  struct Search;
  enum class Phase;
  void Configure(int drawCount);
  void Finish();

  SolveOptions options_;
  int configuredDraw_ = 0;
  std::unique_ptr<Search> search_;
  std::unique_ptr<Search> drawOne_;  // the draw-one search of a draw-three solve, or null
  std::atomic<bool> cancelled_{false};
  Position position_;
  Phase phase_{};
  bool oneOpen_ = false;
  bool oneRan_ = false;
  std::uint64_t oneTarget_ = 0;
  std::uint64_t threeTarget_ = 0;
  SolveResult result_;
  bool resultReady_ = false;
};

}  // namespace solver
