// The screen: size in pixels, orientation from its aspect (taller than wide =
// portrait), and a device-orientation source. The frame loop reports window resizes
// here; a resize that flips the aspect is raised as a device-orientation change.
// Tests drive the device orientation directly with SetDeviceOrientation.
#pragma once

#include <functional>

#include "engine/base/Math.h"

namespace engine {

enum class ScreenOrientation { Portrait = 0, Landscape = 1 };

enum class DeviceOrientation {
  Unknown,
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  FaceUp,
  FaceDown
};

class Screen {
 public:
  static int Width();
  static int Height();
  static Vec2 Size();
  static ScreenOrientation Orientation();
  static DeviceOrientation GetDeviceOrientation();

  // Called with the new device orientation when it changes.
  using OrientationListener = std::function<void(DeviceOrientation)>;
  static int AddOrientationListener(OrientationListener listener);
  static void RemoveOrientationListener(int id);

  // --- driven by the frame loop and by tests ---
  // New screen size; raises a device-orientation change when the aspect flips.
  static void SetSize(Vec2 size);
  // Sets the device orientation (raised to listeners when it differs).
  static void SetDeviceOrientation(DeviceOrientation orientation);
  static void Reset();
};

}  // namespace engine
