/*
 * Collects the signals that tell the frame loop whether to draw, keep running or sleep. Marks stay
 * set until the matching Take call reads and clears them, so repeated marks between two reads
 * count once.
 */
#include "engine/time/Idle.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct IdleState {
  // Starting dirty gets the first frame drawn, also after a reset.
  bool dirty = true;
  bool frameRequested = false;
  int nextId = 1;
  std::vector<std::pair<int, Idle::WakeSource>> sources;
};

IdleState& State() {
  static IdleState state;
  return state;
}

}  // namespace

void Idle::MarkDirty() {
  State().dirty = true;
}
void Idle::RequestFrame() {
  State().frameRequested = true;
}

int Idle::AddWakeSource(WakeSource source) {
  const int id = State().nextId++;
  State().sources.emplace_back(id, std::move(source));
  return id;
}

void Idle::RemoveWakeSource(int id) {
  std::erase_if(State().sources, [id](const auto& s) { return s.first == id; });
}

double Idle::SecondsUntilWake() {
  // With no sources the answer stays at this huge value, in effect no deadline.
  double due = 1e9;
  // Copy: a source may add or remove sources while asked.
  const auto sources = State().sources;
  for (const auto& [id, source] : sources)
    if (source) due = std::min(due, source());
  return due;
}

bool Idle::TakeDirty() {
  return std::exchange(State().dirty, false);
}
bool Idle::TakeFrameRequest() {
  return std::exchange(State().frameRequested, false);
}
void Idle::Reset() {
  // Ids start over at 1, so one obtained earlier must not be used to remove a source.
  State() = IdleState{};
}

}  // namespace engine
