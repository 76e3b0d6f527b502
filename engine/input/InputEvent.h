// Raw events a backend hands to the engine, already translated from the window system.
// Positions are window pixels, origin top-left, y down.
#pragma once

#include <cstdint>

#include "engine/base/Math.h"

namespace engine {

// A new key also needs its name in the replay format's key table (ReplayScript.cpp).
enum class Key : std::uint8_t { Unknown, Escape, Back, Z, H, N, F2, Enter, Space };

struct KeyModifiers {
  bool ctrl = false, shift = false, alt = false;
};

struct InputEvent {
  enum class Type : std::uint8_t {
    PointerDown,  // pointer pressed (mouse button 0 = primary, or a finger)
    PointerUp,
    PointerMove,  // may arrive many times a frame; the input room coalesces them
    KeyDown,
    Wheel,          // mouse wheel turned over `position` by `wheel` notches (y > 0: away from the user)
    WindowResized,  // new size in `size`; the screen's orientation follows its aspect
    Paused,         // minimised or focus lost
    Resumed,        // restored or focus regained
    Quit,           // the window was closed or the process asked to stop
  };
  Type type = Type::PointerMove;
  int pointerId = 0;  // mouse = 0, touch fingers = 1..n
  Vec2 position;      // pointer events
  Vec2 size;          // WindowResized
  Vec2 wheel;         // Wheel: notches turned, x to the right, y away from the user
  Key key = Key::Unknown;
  KeyModifiers modifiers;
};

}  // namespace engine
