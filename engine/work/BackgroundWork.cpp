#include "engine/work/BackgroundWork.h"

#include <chrono>
#include <utility>

namespace engine {

WorkMode DefaultWorkMode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return WorkMode::kSlices;
#else
  return WorkMode::kThread;
#endif
}

namespace {
double SteadyMillis() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

BackgroundWork::BackgroundWork(WorkMode mode, double sliceMillis, NowMillis now)
    : mode_(mode), sliceMillis_(sliceMillis), now_(now ? std::move(now) : NowMillis(SteadyMillis)) {
  if (mode_ == WorkMode::kThread) worker_ = std::thread([this] { WorkerLoop(); });
}

BackgroundWork::~BackgroundWork() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    DropCurrent();
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void BackgroundWork::DropCurrent() {
  if (!current_) return;
  current_->cancelled = true;
  current_->job->Cancel();
  current_.reset();
}

WorkId BackgroundWork::Submit(std::unique_ptr<Job> job, Done done) {
  auto task = std::make_shared<Task>();
  task->job = std::move(job);
  task->done = std::move(done);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    DropCurrent();
    task->id = nextId_++;
    current_ = task;
  }
  wake_.notify_all();
  return task->id;
}

void BackgroundWork::Cancel(WorkId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (current_ && current_->id == id) DropCurrent();
}

void BackgroundWork::CancelAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropCurrent();
}

bool BackgroundWork::Busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_ != nullptr;
}

// The worker keeps its own reference to the task, so a job cancelled mid-step is only
// destroyed once that step has returned.
void BackgroundWork::WorkerLoop() {
  for (;;) {
    std::shared_ptr<Task> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || (current_ && !current_->finished); });
      if (stopping_) return;
      task = current_;
    }
    while (!task->cancelled) {
      if (task->job->Step()) {
        task->finished = true;
        break;
      }
    }
  }
}

// Steps until the next step would likely overrun the slice: the longest step seen in
// this slice is the estimate for the next one. The first step always runs, so a job
// makes progress even when one step is longer than the budget.
void BackgroundWork::StepSlice(Task& task) {
  const double start = now_();
  double before = start;
  double longest = 0.0;
  while (!task.finished) {
    if (task.job->Step()) {
      task.finished = true;
      break;
    }
    const double after = now_();
    if (after - before > longest) longest = after - before;
    before = after;
    if (after - start + longest > sliceMillis_) break;
  }
}

void BackgroundWork::Update() {
  std::shared_ptr<Task> task;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task = current_;
  }
  if (!task) return;
  if (mode_ == WorkMode::kSlices) StepSlice(*task);
  if (!task->finished) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ != task) return;  // cancelled meanwhile
    current_.reset();
  }
  // The event runs outside the lock: it may submit the next job.
  if (task->done) task->done(*task->job);
}

}  // namespace engine
