#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "engine/work/BackgroundWork.h"

namespace engine {
namespace {

// Counts to `target` one step at a time, moving a fake clock by `stepMillis` per step.
class CountJob : public Job {
 public:
  CountJob(int target, double* clock = nullptr, double stepMillis = 0.0)
      : target_(target), clock_(clock), stepMillis_(stepMillis) {}
  bool Step() override {
    if (clock_) *clock_ += stepMillis_;
    return ++count_ >= target_;
  }
  int count() const { return count_; }

 private:
  int target_;
  double* clock_;
  double stepMillis_;
  std::atomic<int> count_{0};
};

// Never finishes on its own: only a cancel lets the worker leave it.
class EndlessJob : public Job {
 public:
  explicit EndlessJob(std::atomic<int>* steps) : steps_(steps) {}
  bool Step() override {
    ++*steps_;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    return false;
  }
  void Cancel() override { cancelCalls++; }
  std::atomic<int> cancelCalls{0};

 private:
  std::atomic<int>* steps_;
};

// Calls Update until the event arrived (bounded, so a lost event fails instead of hanging).
bool UpdateUntil(BackgroundWork& work, const bool& arrived) {
  for (int i = 0; i < 20000 && !arrived; ++i) {
    work.Update();
    if (!arrived) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return arrived;
}

TEST(BackgroundWorkTest, EachModeFinishesTheJobAndReportsOnTheFrameLoop) {
  for (WorkMode mode : {WorkMode::kThread, WorkMode::kSlices}) {
    BackgroundWork work(mode);
    bool arrived = false;
    int counted = 0;
    const std::thread::id frameThread = std::this_thread::get_id();
    std::thread::id eventThread;
    work.Submit(std::make_unique<CountJob>(5000), [&](Job& job) {
      arrived = true;
      counted = static_cast<CountJob&>(job).count();
      eventThread = std::this_thread::get_id();
    });
    EXPECT_TRUE(work.Busy());
    ASSERT_TRUE(UpdateUntil(work, arrived));
    EXPECT_EQ(counted, 5000);
    EXPECT_EQ(eventThread, frameThread);
    EXPECT_FALSE(work.Busy());
  }
}

TEST(BackgroundWorkTest, ASliceStopsBeforeItsBudgetRunsOut) {
  double clock = 0.0;
  BackgroundWork work(WorkMode::kSlices, 2.0, [&] { return clock; });
  auto job = std::make_unique<CountJob>(100, &clock, 0.6);
  CountJob* counter = job.get();
  work.Submit(std::move(job), nullptr);
  work.Update();
  EXPECT_EQ(counter->count(), 3);  // 1.8 ms used; a fourth step would end at 2.4 ms
  work.Update();
  EXPECT_EQ(counter->count(), 6);

  // A step longer than the whole slice still runs once per frame, so work goes on.
  double slow = 0.0;
  BackgroundWork slowWork(WorkMode::kSlices, 2.0, [&] { return slow; });
  auto slowJob = std::make_unique<CountJob>(100, &slow, 5.0);
  CountJob* slowCounter = slowJob.get();
  slowWork.Submit(std::move(slowJob), nullptr);
  slowWork.Update();
  EXPECT_EQ(slowCounter->count(), 1);
}

TEST(BackgroundWorkTest, ANewJobCancelsTheRunningOneWhichNeverReports) {
  for (WorkMode mode : {WorkMode::kThread, WorkMode::kSlices}) {
    BackgroundWork work(mode);
    std::atomic<int> steps{0};
    auto endless = std::make_unique<EndlessJob>(&steps);
    EndlessJob* first = endless.get();
    bool firstReported = false;
    work.Submit(std::move(endless), [&](Job&) { firstReported = true; });
    if (mode == WorkMode::kThread) {
      while (steps == 0) std::this_thread::yield();  // the worker is inside it
      EXPECT_EQ(first->cancelCalls, 0);
    } else {
      work.Update();
    }
    bool secondArrived = false;
    work.Submit(std::make_unique<CountJob>(10), [&](Job&) { secondArrived = true; });
    ASSERT_TRUE(UpdateUntil(work, secondArrived));
    EXPECT_FALSE(firstReported);
  }
}

TEST(BackgroundWorkTest, CancelledOrDestroyedWhileRunningItNeverReports) {
  std::atomic<int> steps{0};
  bool reported = false;
  {
    BackgroundWork work(WorkMode::kThread);
    const WorkId id = work.Submit(std::make_unique<EndlessJob>(&steps), [&](Job&) { reported = true; });
    while (steps == 0) std::this_thread::yield();
    work.Cancel(id);
    EXPECT_FALSE(work.Busy());
    work.Cancel(id + 7);  // an id that is not current changes nothing
    work.Update();
    work.Submit(std::make_unique<EndlessJob>(&steps), [&](Job&) { reported = true; });
  }  // the destructor cancels the endless job and joins the worker
  EXPECT_FALSE(reported);
}

TEST(BackgroundWorkTest, TheEventMaySubmitTheNextJob) {
  BackgroundWork work(WorkMode::kThread);
  std::vector<int> order;
  bool last = false;
  work.Submit(std::make_unique<CountJob>(3), [&](Job&) {
    order.push_back(1);
    work.Submit(std::make_unique<CountJob>(3), [&](Job&) {
      order.push_back(2);
      last = true;
    });
  });
  ASSERT_TRUE(UpdateUntil(work, last));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace engine
