// A set of running routines, stepped once per frame. Each behaviour owns one (its
// StartCoroutine), and Timing is the global scheduler whose routines carry tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

// Identifies one started routine; 0 = none.
using RoutineId = std::uint64_t;

class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Runs `routine` up to its first wait now; it is stepped with the following frames.
  // Returns 0 when the routine already finished in that first run.
  RoutineId Start(Routine routine, std::string tag = {});
  // Kills routines; safe from inside a running routine (the killed one never resumes).
  void Stop(RoutineId id);
  // Kills every routine with this tag; returns how many.
  int StopTag(const std::string& tag);
  void StopAll();

  bool IsRunning(RoutineId id) const;
  bool Empty() const;
  int Count() const;
  int CountTag(const std::string& tag) const;

  // One frame: resumes every routine whose wait is over.
  void Step(double delta, double unscaledDelta);
  // Seconds until some routine wants to run (0 = next frame), large if none.
  double SecondsUntilDue(double timeScale) const;

 private:
  struct Entry {
    RoutineId id;
    std::string tag;
    Routine routine;
    bool killed = false;
  };
  void Sweep();
  void Merge();

  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // started while stepping; joins after the step
  int busy_ = 0;              // > 0 while a routine runs: removal waits
  RoutineId nextId_ = 1;
};

// The global timing scheduler: routines not tied to any behaviour, stepped by the
// frame loop after the behaviours' routines, killed by tag or id.
class Timing {
 public:
  static RoutineId RunCoroutine(Routine routine, std::string tag = {}) {
    return Runner().Start(std::move(routine), std::move(tag));
  }
  static int KillCoroutines(const std::string& tag) { return Runner().StopTag(tag); }
  static void KillCoroutine(RoutineId id) { Runner().Stop(id); }
  static void KillAllCoroutines() { Runner().StopAll(); }
  static bool IsRunning(RoutineId id) { return Runner().IsRunning(id); }
  static RoutineRunner& Runner();
};

}  // namespace engine
