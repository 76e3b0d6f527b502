// A solve of one table position as background work: each step searches a few hundred
// positions (well under a millisecond), so a frame's slice stops in time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/work/BackgroundWork.h"
#include "solver/Solver.h"

namespace game {

class SolveJob : public engine::Job {
 public:
  // A node budget decides the same on every machine; no wall-time limit, since a slice
  // mode solve spreads over many frames.
  static constexpr std::uint64_t kDefaultNodes = 300000;
  static constexpr std::uint64_t kNodesPerStep = 400;

  explicit SolveJob(const solver::Position& position, std::uint64_t maxNodes = kDefaultNodes);
  bool Step() override;
  void Cancel() override { solver_.Cancel(); }

  const solver::SolveResult& result() const { return solver_.Result(); }

 private:
  static solver::SolveOptions Options(std::uint64_t maxNodes);
  solver::Solver solver_;
  bool started_ = false;
  solver::Position position_;
};

}  // namespace game
