/*
 * Keeps a root canvas covering the screen: the scaler picks a factor, and Fit divides the node's
 * size by it and scales the node by the same amount, so the two cancel out in pixels.
 */
#include "engine/scene/Canvas.h"

#include <cmath>

#include "engine/scene/Screen.h"

namespace engine {

float CanvasScaler::ScaleFor(Vec2 screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // The logarithms below need positive ratios, so an empty screen or reference gives 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  // Blending logarithms lets doubling and halving cancel: ratios 2 and 0.5 at match 0.5 give 2^0 =
  // 1, where a plain average would give 1.25.
  return std::pow(2.f, Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
}

float Canvas::ScaleFactor() const {
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  return scaler ? scaler->ScaleFor(Screen::Size()) : 1.f;
}

void Canvas::Awake() {
  Fit(Screen::Size());
}

void Canvas::Fit(Vec2 screen) {
  Node* n = node();
  if (n->Parent()) return;  // a nested canvas is laid out by its parent
  const float scale = ScaleFactor();
  n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  n->SetPivot({0.5f, 0.5f});
  n->SetAnchoredPosition(screen / 2);
  n->SetSizeDelta(screen / scale);
  if (n->LocalScale().x != scale || n->LocalScale().y != scale || n->LocalRotation() != 0) {
    n->SetLocalScale(scale);
    n->SetLocalRotation(0);
  }
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  return node()->ScreenToLocal(screen);
}

}  // namespace engine
