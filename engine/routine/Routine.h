// Step routines: C++20 coroutines advanced once per frame by a RoutineRunner.
//
//   engine::Routine Deal() {
//     for (int i = 0; i < 28; ++i) {
//       DealOne(i);
//       co_await engine::WaitSeconds{0.05f};
//     }
//     co_await engine::WaitFrame{};
//     co_await OtherRoutine();  // runs the inner routine to its end first
//   }
//
// Waiting one frame, a number of scaled seconds or of real seconds, for a condition, or
// for an inner routine are the only suspension points. A routine starts running at once when it
// is handed to a runner, up to its first wait. An exception escaping a routine ends it
// with a log line; it never reaches the frame loop.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "engine/routine/Coroutine.h"

namespace engine {

struct WaitFrame {};
// Scaled seconds (Time::DeltaTime); resumes on the first frame at which they have passed.
struct WaitSeconds {
  float seconds = 0;
};
// Real seconds (Time::UnscaledDeltaTime), unaffected by the time scale.
struct WaitRealSeconds {
  float seconds = 0;
};
// Checks `condition` once per frame (first on the next frame) and resumes when it holds.
// With g++ 12, `co_await WaitUntil{capturing lambda}` written as a temporary destroys the
// lambda twice (a compiler fault); name it first: `WaitUntil w{...}; co_await std::move(w);`.
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  enum class WaitKind { None, Frame, Seconds, RealSeconds, Until, Inner };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double remaining = 0;
    Handle inner;  // owned by this frame while WaitKind::Inner
    std::function<bool()> until;
    bool failed = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    coro::suspend_always await_transform(WaitFrame) {
      wait = WaitKind::Frame;
      return {};
    }
    coro::suspend_always await_transform(WaitSeconds w) {
      wait = WaitKind::Seconds;
      remaining = w.seconds;
      return {};
    }
    coro::suspend_always await_transform(WaitRealSeconds w) {
      wait = WaitKind::RealSeconds;
      remaining = w.seconds;
      return {};
    }
    coro::suspend_always await_transform(WaitUntil w) {
      wait = WaitKind::Until;
      until = std::move(w.condition);
      return {};
    }
    coro::suspend_always await_transform(Routine&& innerRoutine) {
      wait = WaitKind::Inner;
      inner = innerRoutine.Release();
      return {};
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  // Advances by one frame of `delta` scaled and `unscaledDelta` real seconds: resumes
  // the innermost routine when its wait is over. Returns true while not finished.
  bool Step(double delta, double unscaledDelta);
  // Runs from the start up to the first wait (what a runner does when it is started).
  bool Begin();
  // Seconds until this routine next wants to run: 0 for a frame wait, the remaining
  // seconds for timed waits (scaled ones divided by `timeScale`), a large number if never.
  double SecondsUntilDue(double timeScale) const;

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  static bool StepHandle(Handle h, double delta, double unscaledDelta);
  static void DestroyChain(Handle h);
  Handle handle_;
};

}  // namespace engine
