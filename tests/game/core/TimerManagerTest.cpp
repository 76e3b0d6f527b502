/*
 * Drives TimerManager with chosen frame times and checks on which tick each handler runs. A tick
 * is 0.02 s, and a timer runs on the tick after its whole ticks of delay have passed. Most tests
 * use a fixture that resets and initialises the manager and then advances it by hand. The last one
 * lets the scene's frame loop do the ticking instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/core/TimerManager.h"

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager's state is static, so timers and serial numbers from an earlier test are wiped
    // before Init.
    TimerManager::ResetForTesting();
    TimerManager::Init();
  }
  void TearDown() override { TimerManager::ResetForTesting(); }
  // Advances by `ticks` frames of exactly one tick each; returns the tick numbers
  // (counted from 1 since the test began) at which `fired` grew.
  void Ticks(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      // Counted before the call, so a handler that runs inside it sees the number of the current
      // tick, starting at 1.
      ++tick_;
      TimerManager::tick(0.02f);
    }
  }
  int tick_ = 0;
  std::vector<int> fired;
};

// Uses no fixture, because the manager has to be left without Init. Add then answers -1 and the
// handler is not kept.
TEST(TimerBeforeInit, AddIsRefused) {
  TimerManager::ResetForTesting();
  bool ran = false;
  EXPECT_EQ(TimerManager::Add(0, [&](int) { ran = true; }), -1);
  TimerManager::tick(1);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(TimerManager::IsExist(1));
}

TEST_F(TimerTest, DelaysRoundToTicks) {
  std::vector<std::pair<int, int>> runs;  // (serial, tick)
  const int a = TimerManager::Add(0.0f, [&](int sn) { runs.push_back({sn, tick_}); });
  const int b = TimerManager::Add(0.019f, [&](int sn) { runs.push_back({sn, tick_}); });
  const int c = TimerManager::Add(0.02f, [&](int sn) { runs.push_back({sn, tick_}); });
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 3);
  Ticks(3);
  // 0 s and 0.019 s both hold no whole tick and run on tick 1; 0.02 s holds one and runs on tick
  // 2.
  EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{a, 1}, {b, 1}, {c, 2}}));
  EXPECT_FALSE(TimerManager::IsExist(a));  // one-shots are gone after running
}

TEST_F(TimerTest, RepeatingTimersRunEachCycleUntilDeletedOrFalse) {
  std::vector<int> keep, once;
  // The handler's return value decides on another round: true re-arms the timer, false ends it.
  const int repeating = TimerManager::Add(1.0f, 1.0f, [&](int) {
    keep.push_back(tick_);
    return true;
  });
  TimerManager::Add(1.0f, 1.0f, [&](int) {
    once.push_back(tick_);
    return false;
  });
  Ticks(175);  // 3.5 s
  // Each run re-arms from the tick it ran on, so the period is 1 s plus the tick.
  EXPECT_EQ(keep, (std::vector<int>{51, 102, 153}));
  EXPECT_EQ(once, (std::vector<int>{51}));
  TimerManager::Delete(repeating);
  EXPECT_FALSE(TimerManager::IsExist(repeating));
  // Reaches tick 275, past 204 and 255 where the deleted timer would have run again.
  Ticks(100);
  EXPECT_EQ(keep.size(), 3u);
}

TEST_F(TimerTest, AFrameOfATenthIsFiveTicksBeforeAnyHandler) {
  std::vector<int> seenNow;
  // The delays are 0 to 4 ticks, so the timers fall due on ticks 1 to 5, all inside one frame of
  // 0.1 s. The clock counts milliseconds, hence 100 in each handler.
  for (int i = 0; i < 5; ++i)
    TimerManager::Add(0.02f * i, [&](int) { seenNow.push_back(TimerManager::now()); });
  TimerManager::tick(0.1f);
  // All five became due within the frame and ran after its ticks, on the frame's clock.
  EXPECT_EQ(seenNow, (std::vector<int>{100, 100, 100, 100, 100}));
  std::vector<int> more;
  TimerManager::Add(0.0f, [&](int) { more.push_back(1); });
  TimerManager::tick(0.01f);  // half a tick: nothing yet
  EXPECT_TRUE(more.empty());
  // The unused 0.01 s of the previous frame is carried over, and the two halves make one tick.
  TimerManager::tick(0.01f);
  EXPECT_EQ(more.size(), 1u);
}

TEST_F(TimerTest, ALongTimerCascadesFromTheSecondWheel) {
  int ranAt = -1;
  TimerManager::Add(10.0f, [&](int) { ranAt = TimerManager::now(); });
  // 10 s is 500 ticks, so one tick short of that nothing may have run. The range below allows the
  // run on tick 500 or 501.
  Ticks(499);
  EXPECT_EQ(ranAt, -1);
  Ticks(10);
  EXPECT_GE(ranAt, 10000);
  EXPECT_LE(ranAt, 10020);
}

TEST_F(TimerTest, HandlersMayDeleteQueuedTimersAndAddNewOnes) {
  std::vector<std::string> log;
  // Captured by reference, because the first handler needs a serial that is known only after the
  // second Add.
  int second = 0;
  TimerManager::Add(0.0f, [&](int) {
    log.push_back("first");
    TimerManager::Delete(second);
    TimerManager::Add(0.0f, [&](int) { log.push_back("added"); });
  });
  second = TimerManager::Add(0.0f, [&](int) { log.push_back("second"); });
  // Both timers are due on this tick. The first handler removes the second from the queue, and the
  // timer it adds waits for the next tick even with a delay of 0.
  Ticks(1);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
  Ticks(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
  // A repeating timer that deletes itself stops.
  int count = 0;
  TimerManager::Add(0.0f, 0.02f, [&](int sn) {
    ++count;
    TimerManager::Delete(sn);
    // Asks for another round, but the Delete inside the handler wins.
    return true;
  });
  Ticks(5);
  EXPECT_EQ(count, 1);
  TimerManager::Add(5.0f, [&](int) { log.push_back("never"); });
  TimerManager::DeleteAll();
  // 5 s is 250 ticks, so 300 are enough to show that the timer was really removed.
  Ticks(300);
  EXPECT_EQ(log.size(), 2u);
}

TEST(TimerMath, IntPow) {
  EXPECT_EQ(TimerManager::intpow(256, 0), 1);
  EXPECT_EQ(TimerManager::intpow(256, 2), 65536);
  // Exponents of zero and below both give 1.
  EXPECT_EQ(TimerManager::intpow(3, -1), 1);
}

}  // namespace

namespace {

TEST_F(TimerTest, TheIdleLoopIsWokenForTheNextTimer) {
  // With no timer waiting the answer is a very large number, so a caller can use it as a wait
  // without a special case.
  EXPECT_GT(TimerManager::SecondsUntilNextTimer(), 1e6);
  TimerManager::Add(2.0f, [](int) {});
  TimerManager::Add(0.5f, [](int) {});
  // The soonest timer counts, not the one added first.
  EXPECT_DOUBLE_EQ(TimerManager::SecondsUntilNextTimer(), 0.5);
  Ticks(10);
  // Ten ticks take 0.2 s off the 0.5 s.
  EXPECT_DOUBLE_EQ(TimerManager::SecondsUntilNextTimer(), 0.3);
}

}  // namespace

namespace {

// Does its own resets, since it needs a clean scene, singletons and clock as well as a clean
// manager. These come before Init, which creates the behaviour in that scene.
TEST(TimerDriven, TheBehaviourTicksTheWheelEveryFrame) {
  engine::SceneManager& sm = engine::SceneManager::Get();
  sm.Reset();
  core::ResetSingletonsForTesting();
  TimerManager::ResetForTesting();
  engine::Time::Reset();
  TimerManager::Init();  // also creates the driving behaviour
  bool ran = false;
  // 0.05 s holds two whole ticks, so the handler runs on the third; the check at the top of each
  // frame proves it was not earlier.
  TimerManager::Add(0.05f, [&](int) { ran = true; });
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_FALSE(ran);
    engine::Time::BeginFrame(0.02);
    sm.RunStart();
    sm.RunUpdate();
    sm.EndFrame();
  }
  EXPECT_TRUE(ran);
  TimerManager::ResetForTesting();
  sm.Reset();
  core::ResetSingletonsForTesting();
}

}  // namespace
