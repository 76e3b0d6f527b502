// The orthographic camera through which world-space nodes are seen. The view is
// 2 * halfHeight world units tall (default 1: the screen is 2 units tall), centred on
// the camera node's position; width follows the screen's aspect.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Affine.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Camera : public Behaviour {
 public:
  float halfHeight = 1;  // the orthographic size
  Color background = Color::Black();

  // The first active camera of the loaded scenes, or a default one at the origin.
  static Camera& Main();

  // Screen pixels (y down) <-> world units, for the current screen size.
  Vec2 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  // Pixels per world unit.
  float PixelsPerUnit() const;
  Affine WorldToScreen() const;
  // The visible world rectangle (x, y = bottom-left).
  RectF ViewRect() const;

 private:
  Vec2 Center() const;
};

}  // namespace engine
