// What keeps the frame loop awake. When a frame changed nothing on screen and nothing
// is moving, the loop skips drawing and sleeps until the next input event or the next
// due wake-up. Code that changes what is drawn marks the frame dirty; code that needs
// frames to keep coming (a drag in progress, a scroll coasting) requests them; code
// with deadlines (a timer wheel) registers a wake source.
#pragma once

#include <functional>

namespace engine {

class Idle {
 public:
  // The next frame must be drawn (something visible changed).
  static void MarkDirty();
  // Keep running frames (and drawing) at full rate for at least the next frame.
  static void RequestFrame();
  // A source of deadlines: returns seconds until it next needs a frame (large = never).
  using WakeSource = std::function<double()>;
  static int AddWakeSource(WakeSource source);
  static void RemoveWakeSource(int id);
  // Smallest time until any wake source is due.
  static double SecondsUntilWake();

  // --- read and cleared by the frame loop ---
  static bool TakeDirty();
  static bool TakeFrameRequest();
  static void Reset();
};

}  // namespace engine
