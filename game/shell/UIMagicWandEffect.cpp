/*
 * Shows a wand image flying to a point on the canvas and a glow pulsing there. Create builds the
 * nodes hidden and installs two callbacks on the wand. PlayAt fixes both end points and restarts
 * the clock, and Update works out the whole pose from that clock on each frame. Nothing here ends
 * the effect by elapsed time, so it runs until Show(false).
 */
#include "game/shell/UIMagicWandEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "game/goals/MagicWand.h"

namespace UITesvo {

namespace {

engine::Node* MakeImage(engine::Node* parent, const char* name, const char* sprite, engine::Vec2 size) {
  engine::Node* n = parent->GetScene()->CreateNode(name, parent);
  n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  n->SetSizeDelta(size);
  auto* image = n->AddComponent<engine::Image>();
  image->SetSpriteByName(sprite);
  image->raycastTarget = false;
  return n;
}

// Quadratic ease that starts fast and slows down: 0.5 gives 0.75. The clamp keeps the result at 1
// once the flight time has passed.
float EaseOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1 - (1 - t) * (1 - t);
}

}  // namespace

UIMagicWandEffect* UIMagicWandEffect::Create(engine::Node* parent, game::MagicWand& wand) {
  engine::Node* root = parent->GetScene()->CreateNode("MagicWandEffect", parent);
  root->SetAnchors({0, 0}, {1, 1});
  root->SetSizeDelta({0, 0});
  auto* effect = root->AddComponent<UIMagicWandEffect>();
  effect->glowNode_ = MakeImage(root, "Glow", "UINew/new-UI/star_big", {110, 110});
  effect->wandNode_ = MakeImage(root, "Wand", "UINew/new-UI/wand", {96, 96});
  root->SetActive(false);
  std::shared_ptr<bool> alive = effect->alive_;
  wand.playEffect = [effect, alive](engine::Vec3 at, bool turned) {
    if (*alive) effect->PlayAt(at, turned);
  };
  wand.showContent = [effect, alive](bool show) {
    if (*alive) effect->Show(show);
  };
  return effect;
}

// Walks up from the effect's own node to the nearest Canvas. With none above it, the screen point
// is returned unconverted.
engine::Vec2 UIMagicWandEffect::CanvasOfScreen(engine::Vec2 screen) const {
  for (engine::Node* n = node(); n; n = n->Parent())
    if (auto* canvas = n->GetComponent<engine::Canvas>()) return canvas->ScreenToCanvas(screen);
  return screen;
}

void UIMagicWandEffect::Show(bool show) {
  // Showing does nothing here, because a start needs the target that only PlayAt receives.
  if (!show) {
    playing_ = false;
    node()->SetActive(false);
  }
}

void UIMagicWandEffect::PlayAt(engine::Vec3 world, bool turned) {
  to_ = CanvasOfScreen(engine::Camera::Main().WorldToScreenPoint(world));
  engine::Node* from = button ? button() : nullptr;
  if (from && from->ActiveInHierarchy()) {
    const engine::RectF r = from->Rect();
    from_ = CanvasOfScreen(from->LocalToScreen({r.x + r.w / 2, r.y + r.h / 2}));
  } else {
    // With no visible button the start equals the target, so only the hover offset still eases in.
    from_ = to_;
  }
  turned_ = turned;
  playing_ = true;
  clock_ = 0;
  node()->SetActive(true);
  // Poses the nodes for the new target at once, so the pose left by an earlier play is not kept
  // until the next update.
  Update();
}

// Flight first (the wand eases from the button to the card, turning to point at it),
// then the glow pulses under the wand while the wand sways.
void UIMagicWandEffect::Update() {
  if (!playing_) return;
  clock_ += static_cast<float>(engine::Time::DeltaTime());
  const float fly = EaseOut(clock_ / kFlySeconds);
  const engine::Vec2 at = from_ + (to_ - from_) * fly;
  // The wand hovers above and beside the card so the card stays visible.
  const engine::Vec2 lift{turned_ ? -34.0f : 34.0f, 40};
  wandNode_->SetAnchoredPosition(at + lift * fly);
  wandNode_->SetLocalScale({turned_ ? -1.0f : 1.0f, 1.0f, 1.0f});
  // Stays 0 during the flight, then rises to 1 between 0.6 s and 0.9 s, so 0.75 s gives 0.5. It
  // multiplies the sway, the glow's scale and its alpha, which keeps all three at 0 until the wand
  // arrives.
  const float glowing = std::clamp((clock_ - kFlySeconds) / 0.3f, 0.0f, 1.0f);
  const float pulse = 0.5f + 0.5f * std::sin(clock_ * 9.0f);
  // The pulse runs from 0 to 1, so the full sway is 6 to either side.
  wandNode_->SetLocalRotation(glowing * 12.0f * (pulse - 0.5f));
  glowNode_->SetAnchoredPosition(to_);
  glowNode_->SetLocalScale(glowing * (0.8f + 0.35f * pulse));
  if (auto* g = glowNode_->GetComponent<engine::Image>()) {
    engine::Color c = g->GetColor();
    c.a = glowing * (0.55f + 0.45f * pulse);
    g->SetColor(c);
  }
  // Each update asks for one more frame. The early return above ends the requests once playing_ is
  // false.
  engine::Idle::RequestFrame();
}

}  // namespace UITesvo
