// Drawn UI and world components: Image (UI rectangles), SpriteRenderer (world
// sprites), and the HitArea that makes a node hittable without drawing anything.
#pragma once

#include "engine/resources/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/DrawContext.h"

namespace engine {

// Base of coloured, drawn components.
class Graphic : public Behaviour {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Multiplied into the colour by buttons and toggles for their pressed/disabled looks.
  Color stateTint = Color::White();

  bool HasColor() const override { return true; }
  Color GetColor() const override { return color; }
  void SetColor(Color c) override;
  void SetAlpha(float alpha);
  bool IsRaycastTarget() const override { return raycastTarget; }

 protected:
  // Colour to draw with: colour x state tint x the group alpha of the context.
  Color DrawColor(const DrawContext& ctx) const;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillOrigin { Left, Right };
  Type type = Type::Simple;
  float fillAmount = 1;  // 0..1, for Filled
  FillOrigin fillOrigin = FillOrigin::Left;
  bool preserveAspect = false;

  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite);
  // Sets the sprite by name or resource path (see Resources::FindSprite); false when missing.
  bool SetSpriteByName(std::string_view name);
  void SetFillAmount(float amount);
  // Sizes the node to the sprite's natural size.
  void SetNativeSize();

  void Draw(DrawContext& ctx) override;
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);

 private:
  void DrawSliced(DrawContext& ctx, TextureId texture, Color tint);
  SpritePtr sprite_;
};

class SpriteRenderer : public Graphic {
 public:
  bool flipX = false, flipY = false;
  Vec2 size;  // world units; zero = the sprite's natural size

  SpriteRenderer() { raycastTarget = false; }
  const SpritePtr& sprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite);
  bool SetSpriteByName(std::string_view name);
  // The drawn rectangle in the node's local space.
  RectF Bounds() const;
  bool RaycastHit(Vec2 local) const override { return Bounds().Contains(local); }

  void Draw(DrawContext& ctx) override;
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);

 private:
  SpritePtr sprite_;
};

class HitArea : public Behaviour {
 public:
  Vec2 size;  // zero = the node's rectangle
  Vec2 offset;

  bool IsRaycastTarget() const override { return true; }
  bool RaycastHit(Vec2 local) const override;
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);
};

// Multiplies the alpha of its node and everything under it; can make the subtree
// non-interactive or let the pointer through.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  float GroupAlpha() const override { return alpha; }
  bool GroupBlocksRaycasts() const override { return blocksRaycasts; }
  bool IsAlphaGroup() const override { return true; }
  bool HasColor() const override { return true; }
  Color GetColor() const override { return {1, 1, 1, alpha}; }
  void SetColor(Color c) override;
  void SetAlpha(float a) { SetColor({1, 1, 1, a}); }
  // Whether every CanvasGroup on `node` and its ancestors is interactable.
  static bool AllowsInteraction(const Node* node);
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);
};

}  // namespace engine
