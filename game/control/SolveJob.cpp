/*
 * Runs one solver search in slices: the first step hands over the position, and each step then
 * searches up to kNodesPerStep positions until the solver reports it is done.
 */
#include "game/control/SolveJob.h"

#include "engine/base/Log.h"

namespace game {

solver::SolveOptions SolveJob::Options(std::uint64_t maxNodes) {
  solver::SolveOptions o;
  o.maxNodes = maxNodes;
  o.maxMillis = 0;
  o.maxTableBytes = 32u << 20;  // the game's solves are small; keep memory modest
  return o;
}

SolveJob::SolveJob(const solver::Position& position, std::uint64_t maxNodes)
    : solver_(Options(maxNodes)), position_(position) {}

bool SolveJob::Step() {
  if (!started_) {
    started_ = true;
    std::string error;
    if (!solver_.Start(position_, &error)) {
      engine::log::Warning("solve: the table's position was not accepted: " + error);
      // A refused position ends the job here, since started_ is already set and a later step would
      // skip Start.
      return true;
    }
  }
  return solver_.Step(kNodesPerStep) == solver::Solver::Progress::kDone;
}

}  // namespace game
