/*
 * Keeps routines in two lists: entries_ is what Step walks, added_ takes new ones until no routine
 * is running. While busy_ is above zero, stopping only marks an entry as killed, and the outermost
 * Start or Step merges and sweeps once it is done. This keeps entries_ from changing size under
 * the loop, and a frame from being destroyed while it executes.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>

namespace engine {

RoutineRunner::~RoutineRunner() = default;

RoutineId RoutineRunner::Start(Routine routine, std::string tag) {
  if (!routine.Valid()) return 0;
  const RoutineId id = nextId_++;
  // The entry exists before the first run so the routine can find (and kill) itself.
  added_.push_back(Entry{id, std::move(tag), Routine{}});
  ++busy_;
  const bool alive = routine.Begin();
  --busy_;
  // Looked up again by id, because the first run may have started other routines and so
  // reallocated added_. If the routine stopped itself meanwhile, it is not stored and its frame
  // dies with the parameter.
  for (Entry& e : added_) {
    if (e.id != id) continue;
    if (alive && !e.killed)
      e.routine = std::move(routine);
    else
      e.killed = true;
  }
  if (busy_ == 0) Merge();
  return alive ? id : 0;
}

void RoutineRunner::Stop(RoutineId id) {
  for (auto* list : {&entries_, &added_})
    for (Entry& e : *list)
      if (e.id == id) e.killed = true;
  if (busy_ == 0) Sweep();
}

// Entries already marked but not yet swept are skipped, so a second call during the same step does
// not count them again.
int RoutineRunner::StopTag(const std::string& tag) {
  int count = 0;
  for (auto* list : {&entries_, &added_})
    for (Entry& e : *list)
      if (!e.killed && e.tag == tag) {
        e.killed = true;
        ++count;
      }
  if (busy_ == 0) Sweep();
  return count;
}

void RoutineRunner::StopAll() {
  for (auto* list : {&entries_, &added_})
    for (Entry& e : *list) e.killed = true;
  if (busy_ == 0) Sweep();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
  for (const auto* list : {&entries_, &added_})
    for (const Entry& e : *list)
      if (e.id == id && !e.killed) return true;
  return false;
}

int RoutineRunner::Count() const {
  int n = 0;
  for (const auto* list : {&entries_, &added_})
    for (const Entry& e : *list) n += e.killed ? 0 : 1;
  return n;
}

bool RoutineRunner::Empty() const {
  return Count() == 0;
}

int RoutineRunner::CountTag(const std::string& tag) const {
  int n = 0;
  for (const auto* list : {&entries_, &added_})
    for (const Entry& e : *list) n += (!e.killed && e.tag == tag) ? 1 : 0;
  return n;
}

void RoutineRunner::Step(double delta, double unscaledDelta) {
  if (busy_ > 0) return;  // a routine stepping its own runner: ignore
  ++busy_;
  // Index loop: routines may start others (into added_) but never resize entries_.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].killed) continue;
    // Move the routine out while it runs so a Stop from inside only marks the entry.
    Routine running = std::move(entries_[i].routine);
    const bool alive = running.Step(delta, unscaledDelta);
    if (!alive) entries_[i].killed = true;
    // An entry killed during its own step stays empty; the local then destroys the suspended frame
    // at the end of this iteration.
    if (!entries_[i].killed) entries_[i].routine = std::move(running);
  }
  --busy_;
  Merge();
}

// Appends newcomers behind the existing entries in the order they were started, so they get their
// first step in the next frame.
void RoutineRunner::Merge() {
  for (Entry& e : added_)
    if (!e.killed) entries_.push_back(std::move(e));
  added_.clear();
  Sweep();
}

void RoutineRunner::Sweep() {
  std::erase_if(entries_, [](const Entry& e) { return e.killed; });
  std::erase_if(added_, [](const Entry& e) { return e.killed; });
}

double RoutineRunner::SecondsUntilDue(double timeScale) const {
  // Same value a routine reports when it is never due, so an empty runner and one whose scaled
  // waits are frozen look alike.
  double due = 1e9;
  for (const auto* list : {&entries_, &added_})
    for (const Entry& e : *list)
      if (!e.killed) due = std::min(due, e.routine.SecondsUntilDue(timeScale));
  return due;
}

RoutineRunner& Timing::Runner() {
  // Built on first use and shared by all callers.
  static RoutineRunner runner;
  return runner;
}

}  // namespace engine
