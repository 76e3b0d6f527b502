/*
 * Drives coroutines through a runner with hand-fed time, so no test has to sleep. Start runs a
 * routine to its first wait at once, and each Step then passes scaled and real seconds to the
 * waiting ones. Routines report through references to the test's variables, which must therefore
 * outlive them. Tags group routines so that they can be counted and stopped together. The last
 * test uses the one global runner behind Timing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineRunner.h"

namespace engine {
namespace {

constexpr double kStep = 0.1;

// Steps `runner` `frames` times with a fixed step.
void Frames(RoutineRunner& runner, int frames, double scaled = kStep, double real = kStep) {
  for (int i = 0; i < frames; ++i) runner.Step(scaled, real);
}

// The log is held by reference in the suspended coroutine, not copied.
Routine Log(std::vector<std::string>& log) {
  log.push_back("start");
  co_await WaitFrame{};
  log.push_back("frame");
  co_await WaitSeconds{0.25f};
  log.push_back("seconds");
}

TEST(RoutineRunnerTest, RunsToTheFirstWaitAtOnceThenOneStepPerFrame) {
  std::vector<std::string> log;
  RoutineRunner runner;
  const RoutineId id = runner.Start(Log(log));
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  Frames(runner, 1);
  EXPECT_EQ(log.back(), "frame");
  Frames(runner, 2);  // 0.2 s of 0.25 s
  // The 0.25 s wait began during the first step, so that step's time does not count towards it.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(runner.IsRunning(id));
  Frames(runner, 1);  // 0.3 s: due
  EXPECT_EQ(log.back(), "seconds");
  EXPECT_FALSE(runner.IsRunning(id));
  EXPECT_TRUE(runner.Empty());
}

Routine WaitBoth(int& stage) {
  co_await WaitSeconds{1};
  stage = 1;
  co_await WaitRealSeconds{1};
  stage = 2;
}

TEST(RoutineRunnerTest, ScaledWaitsFollowFrameTimeRealWaitsDoNot) {
  int stage = 0;
  RoutineRunner runner;
  runner.Start(WaitBoth(stage));
  // Two real seconds pass in these ten steps, yet the scaled wait has not moved.
  Frames(runner, 10, 0.0, 0.2);  // time scale 0: scaled wait never ends
  EXPECT_EQ(stage, 0);
  EXPECT_GT(runner.SecondsUntilDue(0), 1e6);
  Frames(runner, 1, 1.0, 0.0);
  EXPECT_EQ(stage, 1);
  // The step that ended the first wait passed no real time, so the real wait still has its full
  // second ahead.
  EXPECT_DOUBLE_EQ(runner.SecondsUntilDue(1), 1.0);
  Frames(runner, 1, 0.0, 1.0);
  EXPECT_EQ(stage, 2);
}

Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner-start");
  co_await WaitFrame{};
  log.push_back("inner-end");
}

Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer-start");
  // The inner routine starts at once inside the outer one, and when it ends the outer goes on in
  // the same step, without losing a frame.
  co_await Inner(log);
  log.push_back("outer-end");
}

TEST(RoutineRunnerTest, AwaitingAnInnerRoutineRunsItToItsEnd) {
  std::vector<std::string> log;
  RoutineRunner runner;
  runner.Start(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
  Frames(runner, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

// Never ends by itself; it has to be stopped or go down with its runner.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await WaitFrame{};
  }
}

Routine KillTagFromInside(RoutineRunner& runner, int& ran) {
  ++ran;
  co_await WaitFrame{};
  // Stopping itself does not cut the routine off here: it runs on to its next wait and is not
  // resumed after that. So ran reaches 2 but not 3.
  runner.StopTag("deal");  // kills itself and its sibling
  ++ran;
  co_await WaitFrame{};
  ++ran;  // never reached
}

TEST(RoutineRunnerTest, KillByTagAlsoFromInsideARoutine) {
  RoutineRunner runner;
  int a = 0, b = 0, ran = 0;
  runner.Start(Forever(a), "deal");
  runner.Start(Forever(b), "hint");
  runner.Start(KillTagFromInside(runner, ran), "deal");
  EXPECT_EQ(runner.CountTag("deal"), 2);
  Frames(runner, 1);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(runner.CountTag("deal"), 0);
  Frames(runner, 3);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(a, 2);  // start + the frame before the kill
  // One tick at the start and one for each of the four steps; the other tag is untouched by the
  // kill.
  EXPECT_EQ(b, 5);
  EXPECT_EQ(runner.StopTag("hint"), 1);
  EXPECT_TRUE(runner.Empty());
}

Routine StartsAnother(RoutineRunner& runner, int& ticks) {
  co_await WaitFrame{};
  // The new routine runs to its first wait inside this call and is not stepped again in the same
  // frame, or ticks would already be 2.
  runner.Start(Forever(ticks));
}

TEST(RoutineRunnerTest, RoutineStartedDuringAStepRunsAtOnceThenFromTheNextFrame) {
  RoutineRunner runner;
  int ticks = 0;
  runner.Start(StartsAnother(runner, ticks));
  Frames(runner, 1);
  EXPECT_EQ(ticks, 1);
  Frames(runner, 1);
  EXPECT_EQ(ticks, 2);
}

Routine Throws(int& before) {
  ++before;
  co_await WaitFrame{};
  throw std::runtime_error("bad deal");
}

TEST(RoutineRunnerTest, ExceptionEndsOnlyThatRoutine) {
  RoutineRunner runner;
  int before = 0, ticks = 0;
  runner.Start(Throws(before));
  runner.Start(Forever(ticks));
  // The error must not escape from Step, or it would stop the other routines' frame as well. The
  // endless routine ticks once at the start and once per step, giving 3.
  EXPECT_NO_THROW(Frames(runner, 2));
  EXPECT_EQ(runner.Count(), 1);
  EXPECT_EQ(ticks, 3);
}

TEST(TimingTest, GlobalSchedulerKillsByTag) {
  int ticks = 0;
  Timing::RunCoroutine(Forever(ticks), "auto");
  Timing::Runner().Step(kStep, kStep);
  EXPECT_EQ(ticks, 2);
  // The global runner outlives this test while ticks does not, so the routine has to be stopped
  // before returning. The step after it shows that it no longer runs.
  EXPECT_EQ(Timing::KillCoroutines("auto"), 1);
  Timing::Runner().Step(kStep, kStep);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace engine
