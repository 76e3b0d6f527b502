// A UI canvas: a root node whose subtree is laid out in layout units and drawn over
// the world. With a CanvasScaler on the same node, layout units follow a reference
// resolution: scale = 2^lerp(log2(screenW/refW), log2(screenH/refH), match), so with
// match 0 the reference width fills the screen width, with 1 the height.
// The canvas node's rectangle is the whole screen in layout units, so children
// anchored to its corners stick to the screen's corners.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;  // higher draws later; world-space roots count as 0

  float ScaleFactor() const;
  // Sizes and places the node to cover `screen` (called by the frame loop).
  void Fit(Vec2 screen);
  // Screen pixels (y down) <-> canvas layout units (origin at the canvas centre, y up).
  Vec2 ScreenToCanvas(Vec2 screen) const;

 protected:
  void Awake() override;
};

class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{720, 1280};
  float matchWidthOrHeight = 0;  // 0 = match width, 1 = match height
  float scaleFactor = 1;         // for ConstantPixelSize

  float ScaleFor(Vec2 screen) const;
};

}  // namespace engine
