/*
 * Holds one shared snapshot of pointer and key state, which Record() fills from events and the
 * query methods read. BeginFrame() has to run before a frame's events are recorded, because it
 * clears the pressed and released flags and the key list, while held pointers and the last
 * position carry over.
 */
#include "engine/input/Input.h"

#include <set>
#include <vector>

namespace engine {
namespace {

struct KeyPress {
  Key key;
  KeyModifiers modifiers;
};

struct InputState {
  bool pressed = false, released = false;
  // A set of pointer ids, not a counter, so a repeated down counts once and an up for an unknown
  // id changes nothing.
  std::set<int> held;
  Vec2 position;
  std::vector<KeyPress> keys;
};

InputState& State() {
  static InputState state;
  return state;
}

}  // namespace

bool Input::PointerPressedThisFrame() {
  return State().pressed;
}
bool Input::PointerReleasedThisFrame() {
  return State().released;
}
bool Input::PointerHeld() {
  return !State().held.empty();
}
Vec2 Input::PointerPosition() {
  return State().position;
}
int Input::TouchCount() {
  return static_cast<int>(State().held.size());
}

bool Input::GetKeyDown(Key key) {
  for (const KeyPress& k : State().keys)
    if (k.key == key) return true;
  return false;
}

// The modifiers must match exactly: when only ctrl is required, a press with ctrl and shift is
// refused. The overload without modifiers accepts both.
bool Input::GetKeyDown(Key key, KeyModifiers required) {
  for (const KeyPress& k : State().keys)
    if (k.key == key && k.modifiers.ctrl == required.ctrl && k.modifiers.shift == required.shift &&
        k.modifiers.alt == required.alt)
      return true;
  return false;
}

bool Input::BackPressed() {
  return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back);
}

void Input::BeginFrame() {
  InputState& s = State();
  s.pressed = s.released = false;
  s.keys.clear();
}

void Input::Record(const InputEvent& e) {
  InputState& s = State();
  switch (e.type) {
    case InputEvent::Type::PointerDown:
      s.pressed = true;
      s.held.insert(e.pointerId);
      s.position = e.position;
      break;
    case InputEvent::Type::PointerUp:
      s.released = true;
      s.held.erase(e.pointerId);
      s.position = e.position;
      break;
    case InputEvent::Type::PointerMove:
      // Moves of the mouse (0) and the first finger (1) count here; downs and ups set the position
      // for any pointer.
      if (e.pointerId <= 1) s.position = e.position;
      break;
    case InputEvent::Type::KeyDown:
      s.keys.push_back({e.key, e.modifiers});
      break;
    default:
      break;
  }
}

void Input::Reset() {
  State() = InputState{};
}

}  // namespace engine
