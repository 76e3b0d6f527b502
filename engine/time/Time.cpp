/*
 * Keeps frame timing in one shared record that BeginFrame advances and the accessors read. Frame
 * values hold still between those calls, whereas real time is taken from the source at the moment
 * of asking.
 */
#include "engine/time/Time.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct FrameTime {
  std::function<double()> source = SteadySeconds;
  // Start-up means the first use of this record, not process launch.
  double origin = SteadySeconds();
  double delta = 0;
  double elapsed = 0;
  double unscaledElapsed = 0;
  std::int64_t frames = 0;
  float scale = 1;
  float fixedDelta = 0.02f;
};

FrameTime& State() {
  static FrameTime state;
  return state;
}

}  // namespace

float Time::DeltaTime() {
  return static_cast<float>(State().delta * State().scale);
}
float Time::UnscaledDeltaTime() {
  return static_cast<float>(State().delta);
}
double Time::Elapsed() {
  return State().elapsed;
}
double Time::UnscaledElapsed() {
  return State().unscaledElapsed;
}
double Time::RealtimeSinceStartup() {
  return State().source() - State().origin;
}
std::int64_t Time::TickMilliseconds() {
  return static_cast<std::int64_t>(std::floor(RealtimeSinceStartup() * 1000.0));
}
std::int64_t Time::FrameCount() {
  return State().frames;
}
float Time::TimeScale() {
  return State().scale;
}
void Time::SetTimeScale(float scale) {
  State().scale = scale > 0 ? scale : 0;
}
float Time::FixedDeltaTime() {
  return State().fixedDelta;
}
void Time::SetFixedDeltaTime(float seconds) {
  // The lower bound keeps the fixed step above zero.
  State().fixedDelta = seconds > 0.0005f ? seconds : 0.0005f;
}
std::int64_t Time::UnixSecondsWhole() {
  return static_cast<std::int64_t>(std::floor(UnixSeconds()));
}

void Time::BeginFrame(double unscaledDelta) {
  FrameTime& s = State();
  s.delta = unscaledDelta > 0 ? unscaledDelta : 0;
  // Elapsed time uses the scale in force now: a 0.1 s frame at scale 0.5 adds 0.05 s. DeltaTime
  // multiplies when read, so changing the scale mid-frame affects it at once.
  s.elapsed += s.delta * s.scale;
  s.unscaledElapsed += s.delta;
  ++s.frames;
}

void Time::SetRealTimeSource(std::function<double()> source) {
  FrameTime& s = State();
  s.source = source ? std::move(source) : SteadySeconds;
  // Read after the switch, since an origin from the old source would make the difference
  // meaningless.
  s.origin = s.source();
}

void Time::Reset() {
  State() = FrameTime{};
}

}  // namespace engine
