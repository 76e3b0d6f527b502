// Watches the physical device orientation for the screen shell: every CheckDelay
// seconds it reads the device orientation and reports a change, ignoring readings
// without a defined orientation and the device lying flat (face up or down).
// It reports nothing to any analytics service.
#pragma once

#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Screen.h"

namespace TesvoGame {

class DeviceEvent : public engine::Behaviour {
 public:
  using Callback = std::function<void(engine::DeviceOrientation)>;

  float CheckDelay = 0.15f;
  bool isAlive = true;
  bool lockChange = false;
  Callback OnOrientationChange;

  engine::DeviceOrientation orientation() const { return orientation_; }

  // Keeps both, takes the current device orientation and starts the poll.
  void Init(Callback callback, bool lockChange);
  void SetCallback(Callback callback) { OnOrientationChange = std::move(callback); }
  void SetLocked(bool locked) { lockChange = locked; }
  // One poll step (the timer calls it every CheckDelay seconds).
  void Poll();

 protected:
  void Update() override;
  void OnDestroy() override { isAlive = false; }

 private:
  engine::DeviceOrientation orientation_ = engine::DeviceOrientation::Unknown;
  bool polling_ = false;
  float sinceCheck_ = 0;
};

}  // namespace TesvoGame
