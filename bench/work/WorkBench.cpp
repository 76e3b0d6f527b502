// Each iteration is one frame's BackgroundWork::Update() while a solve of a seeded random
// deal runs; a finished solve is followed at once by the next deal, so every frame has
// work in flight. The time per iteration is what the frame loop pays for the solver.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/work/BackgroundWork.h"
#include "game/control/SolveJob.h"
#include "solver/Deal.h"

namespace {

const std::vector<solver::Position>& Positions() {
  static const std::vector<solver::Position> positions = [] {
    solver::DealRandom random(2027);
    std::vector<solver::Position> out;
    for (int i = 0; i < 50; ++i) out.push_back(solver::PositionFromDeal(solver::RandomDeal(random), 1));
    return out;
  }();
  return positions;
}

void BM_FrameWhileSolving(benchmark::State& state) {
  const auto mode = state.range(0) ? engine::WorkMode::kSlices : engine::WorkMode::kThread;
  engine::BackgroundWork work(mode, 2.0);
  std::size_t next = 0;
  double solves = 0;
  auto submit = [&](auto& self) -> void {
    work.Submit(std::make_unique<game::SolveJob>(Positions()[next++ % Positions().size()]),
                [&solves, &self](engine::Job&) {
                  ++solves;
                  self(self);
                });
  };
  submit(submit);
  for (auto _ : state) work.Update();
  state.counters["solves"] = solves;
}
BENCHMARK(BM_FrameWhileSolving)->ArgName("slices")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
