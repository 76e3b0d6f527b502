// What a component sees while the scene is drawn or hit-tested.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Affine.h"

namespace engine {

class Renderer;
class Node;

struct DrawContext {
  Renderer* renderer = nullptr;  // null in headless runs without a renderer: skip drawing
  Vec2 screenSize;
  Node* node = nullptr;
  Affine toScreen;       // the node's local space -> screen pixels (y down)
  float alpha = 1;       // product of the group alphas above and at this node
  bool clipped = false;  // a clip rectangle applies
  RectF clip;            // screen pixels, when clipped

  // The node-local rectangle `r` (y up) as a screen quad.
  Quad QuadOf(const RectF& r) const {
    Quad q;
    q.p[0] = toScreen.Apply({r.x, r.y + r.h});
    q.p[1] = toScreen.Apply({r.x + r.w, r.y + r.h});
    q.p[2] = toScreen.Apply({r.x + r.w, r.y});
    q.p[3] = toScreen.Apply({r.x, r.y});
    return q;
  }
  // Axis-aligned screen bounds of a local rectangle.
  RectF ScreenBounds(const RectF& r) const;
};

}  // namespace engine
