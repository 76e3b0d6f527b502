// Background work that never blocks a frame. A job is any resumable piece of work the
// caller defines (the engine knows nothing of what it computes): Step() advances it a
// little and says whether it is done. BackgroundWork runs one job at a time, either on a
// worker thread (desktop) or in time slices of the frame loop (builds without threads),
// and hands the finished job back on the frame loop, from Update(), as an event.
//
// Submitting a job cancels the one still running: the caller always wants the answer
// for the latest state (a new move makes the previous question moot). A cancelled job
// never reports.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class Job {
 public:
  virtual ~Job() = default;
  // Does one small piece of the work (well under a millisecond, so a frame's slice can
  // stop in time); returns true once the job is finished.
  virtual bool Step() = 0;
  // Asks a Step already running to stop soon; may be called from any thread.
  virtual void Cancel() {}
};

enum class WorkMode {
  kThread,  // a worker thread steps the job until it is done or cancelled
  kSlices,  // Update() steps the job for at most the slice budget each frame
};

// Threads where the build has them; slices otherwise (a browser build without pthreads).
WorkMode DefaultWorkMode();

// Identifies one submitted job; 0 = none.
using WorkId = std::uint64_t;

class BackgroundWork {
 public:
  using Done = std::function<void(Job&)>;
  using NowMillis = std::function<double()>;

  // `now` is the clock the slice budget is measured with (steady clock by default).
  explicit BackgroundWork(WorkMode mode = DefaultWorkMode(), double sliceMillis = 2.0, NowMillis now = {});
  ~BackgroundWork();  // cancels the running job and joins the worker
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Starts `job`, cancelling the one still running. `done` runs on the frame loop, from
  // a later Update(), once the job has finished.
  WorkId Submit(std::unique_ptr<Job> job, Done done);
  // Cancels the job if it is the current one; its `done` never runs.
  void Cancel(WorkId id);
  void CancelAll();

  // Once per frame on the main thread: steps the job in slice mode, then delivers a
  // finished job's event.
  void Update();

  bool Busy() const;  // a job is submitted and its event not yet delivered
  WorkMode mode() const { return mode_; }

 private:
  struct Task {
    WorkId id = 0;
    std::unique_ptr<Job> job;
    Done done;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
  };
  void WorkerLoop();
  void StepSlice(Task& task);
  void DropCurrent();

  WorkMode mode_;
  double sliceMillis_;
  NowMillis now_;
  WorkId nextId_ = 1;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<Task> current_;  // the job being worked on, shared with the worker
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
