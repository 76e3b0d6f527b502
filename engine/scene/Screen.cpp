/*
 * Keeps the screen size and device orientation in one shared state, which starts as a 720 x 1280
 * portrait screen. SetSize stores a new size and goes on to SetDeviceOrientation only when the
 * aspect flips. SetDeviceOrientation calls the listeners, and only if the orientation differs from
 * the stored one.
 */
#include "engine/scene/Screen.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

struct ScreenState {
  Vec2 size{720, 1280};
  DeviceOrientation device = DeviceOrientation::Portrait;
  int nextId = 1;
  std::vector<std::pair<int, Screen::OrientationListener>> listeners;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

// A square counts as landscape: 500 x 500 gives false.
bool IsPortrait(Vec2 size) {
  return size.y > size.x;
}

}  // namespace

int Screen::Width() {
  return static_cast<int>(State().size.x);
}
int Screen::Height() {
  return static_cast<int>(State().size.y);
}
Vec2 Screen::Size() {
  return State().size;
}

ScreenOrientation Screen::Orientation() {
  return IsPortrait(State().size) ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
}

DeviceOrientation Screen::GetDeviceOrientation() {
  return State().device;
}

int Screen::AddOrientationListener(OrientationListener listener) {
  const int id = State().nextId++;
  State().listeners.emplace_back(id, std::move(listener));
  return id;
}

void Screen::RemoveOrientationListener(int id) {
  std::erase_if(State().listeners, [id](const auto& l) { return l.first == id; });
}

void Screen::SetSize(Vec2 size) {
  if (size.x < 1 || size.y < 1) return;  // minimised windows report 0 x 0
  const bool wasPortrait = IsPortrait(State().size);
  // Stored before the listeners run, so one that asks for the size gets the new one.
  State().size = size;
  if (IsPortrait(size) != wasPortrait) {
    log::Info(std::string("screen orientation: ") + (IsPortrait(size) ? "portrait" : "landscape"));
    SetDeviceOrientation(IsPortrait(size) ? DeviceOrientation::Portrait : DeviceOrientation::LandscapeLeft);
  }
}

void Screen::SetDeviceOrientation(DeviceOrientation orientation) {
  if (State().device == orientation) return;
  State().device = orientation;
  // Because of the copy, a listener removed by another during the loop can still be called.
  const auto listeners = State().listeners;  // a listener may remove itself
  for (const auto& [id, listener] : listeners)
    if (listener) listener(orientation);
}

void Screen::Reset() {
  // Drops all listeners and restarts ids at 1, so ids handed out earlier must not be used again.
  State() = ScreenState{};
}

}  // namespace engine
