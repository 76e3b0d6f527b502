// Polled input state for behaviours (read in Update): pointer buttons, keys, the
// back key. Per-frame flags are cleared when the next frame's events are processed.
#pragma once

#include "engine/base/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

class Input {
 public:
  // Touch or primary mouse button went down this frame.
  static bool PointerPressedThisFrame();
  static bool PointerReleasedThisFrame();
  // Some pointer is held down.
  static bool PointerHeld();
  // Last known position of the primary pointer (mouse or first finger), screen pixels.
  static Vec2 PointerPosition();
  static int TouchCount();  // fingers (or the mouse button) currently down

  // Key went down this frame (with these modifiers held, when given).
  static bool GetKeyDown(Key key);
  static bool GetKeyDown(Key key, KeyModifiers required);
  // Escape or the platform back key, this frame.
  static bool BackPressed();

  // --- driven by the InputSystem ---
  static void BeginFrame();
  static void Record(const InputEvent& event);
  static void Reset();
};

}  // namespace engine
