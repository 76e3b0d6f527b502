/*
 * Polls the device orientation on a timer and calls back when it differs from the last accepted
 * reading. Init must run first, as it takes the starting orientation and lets Update begin pacing
 * Poll.
 */
#include "game/analytics/DeviceEvent.h"

#include "engine/time/Time.h"

namespace TesvoGame {

namespace {

bool IsDefined(engine::DeviceOrientation o) {
  return o != engine::DeviceOrientation::Unknown && o != engine::DeviceOrientation::FaceUp &&
         o != engine::DeviceOrientation::FaceDown;
}

}  // namespace

void DeviceEvent::Init(Callback callback, bool locked) {
  OnOrientationChange = std::move(callback);
  lockChange = locked;
  orientation_ = engine::Screen::GetDeviceOrientation();
  polling_ = true;
  sinceCheck_ = 0;
}

void DeviceEvent::Poll() {
  // While locked, orientation_ is not updated, so a turn made meanwhile is reported by the first
  // poll after unlocking.
  if (!isAlive || lockChange) return;
  const engine::DeviceOrientation now = engine::Screen::GetDeviceOrientation();
  if (!IsDefined(now) || now == orientation_) return;
  // Stored before the callback so that orientation() already gives the new value inside it.
  orientation_ = now;
  if (OnOrientationChange) OnOrientationChange(now);
}

void DeviceEvent::Update() {
  if (!polling_ || !isAlive) return;
  sinceCheck_ += engine::Time::UnscaledDeltaTime();
  if (sinceCheck_ < CheckDelay) return;
  sinceCheck_ = 0;
  Poll();
}

}  // namespace TesvoGame
