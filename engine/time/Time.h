// Frame time as the frame loop sees it, plus real time and the wall clock.
//
// The frame loop calls BeginFrame once per frame with the real seconds since the
// previous frame; behaviours read DeltaTime (scaled by TimeScale) or
// UnscaledDeltaTime. The delta is not clamped to a frame rate: after the idle loop
// slept for five seconds, the next frame's delta is five seconds, so timers and
// clocks driven by frame time stay right. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/time/Clock.h"

namespace engine {

class Time {
 public:
  // Scaled and unscaled seconds of the current frame.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  // Scaled and unscaled seconds since the frame loop started (frame-stepped).
  static double Elapsed();
  static double UnscaledElapsed();
  // Real seconds since start-up, read from the real-time source at the call.
  static double RealtimeSinceStartup();
  // Monotonic milliseconds since start-up (the real-time source in whole milliseconds).
  static std::int64_t TickMilliseconds();
  // Frames begun so far (the first frame is frame 1).
  static std::int64_t FrameCount();

  static float TimeScale();
  static void SetTimeScale(float scale);  // negative values are taken as 0
  static float FixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);

  // Wall clock, through Clock::Current().
  static double UnixSeconds() { return Clock::Current().UnixSeconds(); }
  static std::int64_t UnixSecondsWhole();

  // --- driven by the frame loop ---
  // Starts a frame that lasted `unscaledDelta` real seconds.
  static void BeginFrame(double unscaledDelta);
  // Where real time comes from (monotonic seconds, any origin); the default is
  // std::chrono::steady_clock. Resets the start-up origin to the source's current value.
  static void SetRealTimeSource(std::function<double()> source);
  // Back to frame 0, scale 1, fixed step 0.02 s, the default real-time source.
  static void Reset();
};

}  // namespace engine
