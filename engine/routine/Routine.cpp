/*
 * Drives coroutine frames from wait to wait. Awaiting another routine stores its frame in the
 * awaiting promise, so a routine can be a chain from outermost to innermost, and a step counts
 * down or checks only the innermost wait. When an inner frame finishes, it is destroyed and the
 * one awaiting it resumes within the same call.
 */
#include "engine/routine/Routine.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr double kNever = 1e9;
}

void Routine::promise_type::unhandled_exception() {
  failed = true;
  try {
    // Rethrows the exception in flight to get at its type; the frame then stops at its final
    // suspension and counts as done.
    throw;
  } catch (const std::exception& e) {
    log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    log::Error("routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    DestroyChain(handle_);
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  DestroyChain(handle_);
}

// Handles do not own frames, so destroying the outer one leaves the inner alive. The inner handle
// is therefore read first, while the promise holding it still exists.
void Routine::DestroyChain(Handle h) {
  while (h) {
    Handle inner = h.promise().wait == WaitKind::Inner ? h.promise().inner : Handle{};
    h.promise().inner = {};
    h.destroy();
    h = inner;
  }
}

bool Routine::Begin() {
  if (!handle_ || handle_.done()) return false;
  handle_.resume();
  // An inner routine awaited before the first wait starts at once as well.
  Handle h = handle_;
  while (!h.done() && h.promise().wait == WaitKind::Inner) {
    Handle inner = h.promise().inner;
    inner.resume();
    if (!inner.done()) break;
    h.promise().inner = {};
    h.promise().wait = WaitKind::None;
    inner.destroy();
    h.resume();
  }
  return !handle_.done();
}

bool Routine::StepHandle(Handle h, double delta, double unscaledDelta) {
  promise_type& p = h.promise();
  switch (p.wait) {
    case WaitKind::Inner: {
      if (StepHandle(p.inner, delta, unscaledDelta)) return true;
      p.inner.destroy();
      p.inner = {};
      break;
    }
    case WaitKind::Seconds:
      // Waiting 0.05 with steps of 0.02 leaves 0.03, 0.01, then -0.01, so the third step resumes.
      // The overshoot is not carried into the next wait.
      p.remaining -= delta;
      if (p.remaining > 1e-5) return true;  // tolerance for float frame steps
      break;
    case WaitKind::RealSeconds:
      p.remaining -= unscaledDelta;
      if (p.remaining > 1e-5) return true;  // tolerance for float frame steps
      break;
    case WaitKind::Until:
      if (p.until && !p.until()) return true;
      // Frees whatever the condition captured before the body continues.
      p.until = nullptr;
      break;
    case WaitKind::Frame:
    case WaitKind::None:
      break;
  }
  p.wait = WaitKind::None;
  h.resume();
  // A routine that just awaited an inner one runs the inner one up to its first wait now.
  while (!h.done() && p.wait == WaitKind::Inner) {
    p.inner.resume();
    if (!p.inner.done()) return true;
    p.inner.destroy();
    p.inner = {};
    p.wait = WaitKind::None;
    h.resume();
  }
  return !h.done();
}

bool Routine::Step(double delta, double unscaledDelta) {
  if (!handle_ || handle_.done()) return false;
  return StepHandle(handle_, delta, unscaledDelta);
}

double Routine::SecondsUntilDue(double timeScale) const {
  Handle h = handle_;
  while (h && !h.done()) {
    const promise_type& p = h.promise();
    switch (p.wait) {
      case WaitKind::Inner:
        // An outer frame cannot resume before its inner one, so only the innermost wait counts.
        h = p.inner;
        continue;
      case WaitKind::Seconds:
        // 2 scaled seconds at time scale 0.5 are 4 real ones; at scale 0 the wait does not run
        // down.
        return timeScale > 0 ? std::max(0.0, p.remaining / timeScale) : kNever;
      case WaitKind::RealSeconds:
        return std::max(0.0, p.remaining);
      default:
        return 0;
    }
  }
  return kNever;
}

}  // namespace engine
