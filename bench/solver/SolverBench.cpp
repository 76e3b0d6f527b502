// Time per deal of the solver, draw one and draw three, over a fixed set of seeded
// random deals (each iteration solves the next deal of the set) with a one-second
// budget, plus the share of each verdict and the largest transposition table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "solver/Solver.h"

namespace {

const std::vector<solver::Deal>& Deals() {
  static const std::vector<solver::Deal> deals = [] {
    solver::DealRandom random(2026);
    std::vector<solver::Deal> out;
    for (int i = 0; i < 200; ++i) out.push_back(solver::RandomDeal(random));
    return out;
  }();
  return deals;
}

void BM_SolveRandomDeal(benchmark::State& state) {
  solver::SolveOptions options;
  options.drawCount = static_cast<int>(state.range(0));
  options.maxMillis = 1000.0;
  solver::Solver solver(options);
  const auto& deals = Deals();
  std::size_t next = 0;
  double solved = 0, unsolvable = 0, unknown = 0, positions = 0;
  std::size_t tableBytes = 0;
  for (auto _ : state) {
    const solver::SolveResult result = solver.Solve(deals[next++ % deals.size()]);
    benchmark::DoNotOptimize(result.verdict);
    solved += result.verdict == solver::Verdict::kSolvable;
    unsolvable += result.verdict == solver::Verdict::kUnsolvable;
    unknown += result.verdict == solver::Verdict::kUnknown;
    positions += static_cast<double>(result.nodes);
    tableBytes = std::max(tableBytes, result.tableBytes);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["solvable"] = solved / n;
  state.counters["unsolvable"] = unsolvable / n;
  state.counters["unknown"] = unknown / n;
  state.counters["positions/s"] = benchmark::Counter(positions, benchmark::Counter::kIsRate);
  state.counters["table_mb"] = static_cast<double>(tableBytes) / (1 << 20);
}
BENCHMARK(BM_SolveRandomDeal)
    ->ArgName("draw")
    ->Arg(1)
    ->Arg(3)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// A deal that is won by playing the lowest card each time: the fixed cost of one solve
// (table reset, search set-up, checking the solution).
void BM_SolveEasyDeal(benchmark::State& state) {
  solver::Deal deal;
  std::vector<solver::Card> high;
  for (int rank = solver::kRankCount; rank >= 7; --rank)
    for (int suit = 0; suit < solver::kSuitCount; ++suit) high.push_back(solver::MakeCard(suit, rank));
  std::size_t next = 0;
  for (int col = 0; col < solver::kColumnCount; ++col)
    for (int i = 0; i <= col; ++i) deal.columns[col].push_back(high[next++]);
  for (int rank = 1; rank <= 6; ++rank)
    for (int suit = 0; suit < solver::kSuitCount; ++suit) deal.stock.push_back(solver::MakeCard(suit, rank));
  solver::SolveOptions options;
  options.drawCount = static_cast<int>(state.range(0));
  solver::Solver solver(options);
  for (auto _ : state) benchmark::DoNotOptimize(solver.Solve(deal).verdict);
}
BENCHMARK(BM_SolveEasyDeal)->ArgName("draw")->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

// One slice of a long solve, as a frame of the browser build or a worker's step runs
// it: the time of Step(2000) on a draw-three deal that stays open for seconds.
void BM_SliceOfALongSolve(benchmark::State& state) {
  const auto deal = solver::ParseDeal(
      "6D 5C 7S 7H 2S KC 9S 4S KH 6C QH 2H JH TS AH 3D QC 8D 6H 9C JS TH 8H 6S 9D TD 8S 4H 7D JC "
      "2D 5D 8C 4D KD 5S 2C AD KS 7C 5H 3S TC AS 4C AC 3H QS 9H QD JD 3C");
  solver::SolveOptions options;
  options.maxMillis = 0;
  options.drawOneProof = false;
  solver::Solver solver(options);
  const solver::Position position = solver::PositionFromDeal(*deal, 3);
  const auto nodes = static_cast<std::uint64_t>(state.range(0));
  solver.Start(position);
  for (auto _ : state) {
    if (solver.Step(nodes) == solver::Solver::Progress::kDone) {
      state.PauseTiming();
      solver.Start(position);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_SliceOfALongSolve)->ArgName("positions")->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
