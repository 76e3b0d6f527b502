/*
 * Maps between world units and screen pixels for an orthographic view. Everything is derived on
 * demand from the node's position, halfHeight and the current screen size, so nothing needs
 * refreshing after a resize.
 */
#include "engine/scene/Camera.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"

namespace engine {

Camera& Camera::Main() {
  // Returned when neither scene has an enabled camera on an active root. Only root nodes are
  // searched, the active scene before the persistent one.
  static Camera fallback;
  SceneManager& sm = SceneManager::Get();
  for (Scene* scene : {&sm.ActiveScene(), &sm.PersistentScene()})
    for (const auto& root : scene->Roots())
      if (root->ActiveSelf())
        if (Camera* c = root->GetComponent<Camera>(); c && c->enabled()) return *c;
  return fallback;
}

Vec2 Camera::Center() const {
  if (!node()) return {};
  return node()->Position().xy();
}

float Camera::PixelsPerUnit() const {
  // The floor keeps a zero or negative halfHeight from breaking the division. With halfHeight 1, a
  // screen 1280 pixels tall gives 1280 / 2 = 640.
  const float h = halfHeight > 1e-6f ? halfHeight : 1e-6f;
  return Screen::Height() / (2.f * h);
}

Affine Camera::WorldToScreen() const {
  const float ppu = PixelsPerUnit();
  const Vec2 c = Center();
  const Vec2 screen = Screen::Size();
  // x right, y up in the world -> x right, y down on the screen, camera centre at the middle.
  return {ppu, 0, 0, -ppu, screen.x / 2 - c.x * ppu, screen.y / 2 + c.y * ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  return WorldToScreen().Apply(world.xy());
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
  const Vec2 p = WorldToScreen().Inverse().Apply(screen);
  return {p.x, p.y, 0};
}

RectF Camera::ViewRect() const {
  const float ppu = PixelsPerUnit();
  const Vec2 size = Screen::Size() / ppu;
  const Vec2 c = Center();
  return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

}  // namespace engine
