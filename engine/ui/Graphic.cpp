/*
 * Draws coloured rectangles and sprites for nodes, and decides which points and subtrees accept
 * the pointer. FromLayout adds a component to a node and fills its fields from JSON; later changes
 * go through setters, and those for colour, sprite and fill mark the frame dirty through Idle,
 * which a direct write to a public field does not do. Draw takes its tint from DrawColor and its
 * texture from the sprite, turns the node's local rectangle into a quad through the DrawContext,
 * and hands these to the renderer. HitArea and CanvasGroup draw nothing: they hold a hit rectangle
 * and the alpha and input switches of a subtree.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"
#include "engine/time/Idle.h"

namespace engine {

// --- Graphic ---

void Graphic::SetColor(Color c) {
  // Setting the same colour again returns before MarkDirty, so callers may set it every frame at
  // no cost.
  if (color == c) return;
  color = c;
  Idle::MarkDirty();
}

// Goes through the virtual SetColor, so the equality test and the dirty mark apply here too.
void Graphic::SetAlpha(float alpha) {
  Color c = color;
  c.a = alpha;
  SetColor(c);
}

// The three alphas multiply: a colour at 0.5 under a group at 0.5 is drawn at 0.25.
Color Graphic::DrawColor(const DrawContext& ctx) const {
  Color c = color * stateTint;
  c.a *= ctx.alpha;
  return c;
}

namespace {

void ReadGraphic(Graphic& g, const nlohmann::json& j) {
  g.color = layout::ReadColor(j, "color", g.color);
  // Read after the colour on purpose: "alpha" replaces the alpha that came with "color" and is not
  // multiplied with it.
  if (j.contains("alpha")) g.color.a = layout::ReadFloat(j, "alpha", 1);
  g.raycastTarget = layout::ReadBool(j, "raycastTarget", g.raycastTarget);
}

SpritePtr SpriteFromLayout(const nlohmann::json& j, const Node& node) {
  const std::string name = layout::ReadString(j, "sprite");
  // No name is a normal case and stays silent; only a name that cannot be found is logged, with
  // the node's path.
  if (name.empty()) return nullptr;
  SpritePtr s = Resources::FindSprite(name);
  if (!s) log::Warning("sprite '" + name + "' for '" + node.Path() + "' not found");
  return s;
}

// A sprite that is its whole picture (a backdrop, a photo) is loaded at the size it is
// drawn at; a sprite of an atlas page needs the page whole.
TextureId AcquireFor(const Sprite& sprite, const Quad& drawn, Renderer& renderer) {
  const Vec2 page = sprite.texture->PixelSize();
  const bool whole =
      sprite.rect.x == 0 && sprite.rect.y == 0 && sprite.rect.w == page.x && sprite.rect.h == page.y;
  if (!whole) return sprite.texture->Acquire(renderer);
  // Edge lengths rather than x and y differences, so a rotated quad still gives its true drawn
  // width and height.
  const Vec2 top = drawn.p[1] - drawn.p[0], side = drawn.p[3] - drawn.p[0];
  return sprite.texture->Acquire(renderer, Vec2{std::hypot(top.x, top.y), std::hypot(side.x, side.y)});
}

// Pixel rectangle of the sprite within its texture as a renderer source rect.
RectF Source(const Sprite& s) {
  return s.rect;
}

}  // namespace

// --- Image ---

void Image::SetSprite(SpritePtr sprite) {
  // A null sprite is allowed: Draw then fills the rectangle with the plain tint.
  sprite_ = std::move(sprite);
  Idle::MarkDirty();
}

bool Image::SetSpriteByName(std::string_view name) {
  SpritePtr s = Resources::FindSprite(name);
  // A name that is not found also clears the sprite shown before; the caller learns of it from the
  // false result.
  SetSprite(s);
  return s != nullptr;
}

void Image::SetFillAmount(float amount) {
  // Clamped before the comparison, so going from 1 to 1.5 counts as no change.
  amount = Clamp01(amount);
  if (amount == fillAmount) return;
  fillAmount = amount;
  Idle::MarkDirty();
}

void Image::SetNativeSize() {
  if (sprite_) node()->SetSize(sprite_->Size());
}

void Image::Draw(DrawContext& ctx) {
  if (!ctx.renderer) return;
  const Color tint = DrawColor(ctx);
  if (tint.a <= 0.001f) return;
  RectF r = node()->Rect();
  // Without a sprite the image is a solid rectangle, and type, fill and aspect have no effect.
  if (!sprite_) {
    ctx.renderer->FillQuad(ctx.QuadOf(r), tint);
    return;
  }
  const TextureId texture = AcquireFor(*sprite_, ctx.QuadOf(r), *ctx.renderer);
  if (!texture) return;
  RectF src = Source(*sprite_);
  switch (type) {
    case Type::Sliced:
      if (sprite_->HasBorder()) {
        DrawSliced(ctx, texture, tint);
        return;
      }
      // A sliced image whose sprite has no border is stretched whole, like Simple.
      break;
    case Type::Filled: {
      const float f = Clamp01(fillAmount);
      if (f <= 0) return;
      if (fillOrigin == FillOrigin::Left) {
        r.w *= f;
        src.w *= f;
      } else {
        // Destination and source are cut by the same share, so the picture is uncovered rather
        // than squeezed. With a width of 100 and f = 0.25, x moves by 75 and the width becomes 25,
        // and the source keeps its right quarter.
        r.x += r.w * (1 - f);
        r.w *= f;
        src.x += src.w * (1 - f);
        src.w *= f;
      }
      break;
    }
    case Type::Simple:
      break;
  }
  if (preserveAspect && type == Type::Simple && src.w > 0 && src.h > 0 && r.w > 0 && r.h > 0) {
    const float aspect = src.w / src.h;
    // Fits the picture inside the rectangle and centres it. A 200x100 source in a 300x100
    // rectangle has aspect 2 against 3, so the width becomes 200 and x moves by 50; a rectangle
    // that is too tall loses height instead.
    if (r.w / r.h > aspect) {
      const float w = r.h * aspect;
      r.x += (r.w - w) / 2;
      r.w = w;
    } else {
      const float h = r.w / aspect;
      r.y += (r.h - h) / 2;
      r.h = h;
    }
  }
  ctx.renderer->DrawTexture(texture, src, ctx.QuadOf(r), tint);
}

void Image::DrawSliced(DrawContext& ctx, TextureId texture, Color tint) {
  const Sprite& s = *sprite_;
  const RectF r = node()->Rect();
  const float ppu = s.pixelsPerUnit;
  // Border widths in local units, shrunk when the rectangle is smaller than the borders.
  float l = s.border[0] / ppu, t = s.border[1] / ppu, rt = s.border[2] / ppu, b = s.border[3] / ppu;
  // Both borders shrink by one factor and keep their proportion: 10 + 10 in a width of 10 gives k
  // = 0.5, so each becomes 5 and the middle column is empty. The sum must be above zero to be
  // divided by.
  if (l + rt > r.w && l + rt > 0) {
    const float k = r.w / (l + rt);
    l *= k;
    rt *= k;
  }
  if (t + b > r.h && t + b > 0) {
    const float k = r.h / (t + b);
    t *= k;
    b *= k;
  }
  const float dx[4] = {r.x, r.x + l, r.x + r.w - rt, r.x + r.w};
  // Cut lines of the nine pieces. With y = 0, height 100, top 20 and bottom 30 this is {100, 80,
  // 30, 0}, so row 0 covers 80 to 100.
  const float dy[4] = {r.y + r.h, r.y + r.h - t, r.y + b, r.y};  // top to bottom (y up)
  const RectF src = s.rect;
  // Source cuts use the border in texture pixels, without the division by ppu or the shrinking, so
  // a shrunk corner still shows its whole picture.
  const float sx[4] = {src.x, src.x + s.border[0], src.x + src.w - s.border[2], src.x + src.w};
  const float sy[4] = {src.y, src.y + s.border[1], src.y + src.h - s.border[3], src.y + src.h};  // y down
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // dy falls from row to row while sy rises, so the lower edge of a destination piece is
      // dy[row + 1].
      const RectF dest{dx[col], dy[row + 1], dx[col + 1] - dx[col], dy[row] - dy[row + 1]};
      RectF from{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      // Borders that meet (no middle in the picture) still stretch: the middle piece
      // repeats the one-pixel line where they meet, as a pill stretched taller should.
      if (col == 1 && from.w <= 0 && dest.w > 0) from = {std::max(src.x, sx[1] - 1), from.y, 1, from.h};
      if (row == 1 && from.h <= 0 && dest.h > 0) from = {from.x, std::max(src.y, sy[1] - 1), from.w, 1};
      if (dest.w <= 0 || dest.h <= 0 || from.w <= 0 || from.h <= 0) continue;
      // Corners on whole pixels: the nine pieces then share their edges exactly, where
      // fractional edges leave hairline seams between them.
      Quad q = ctx.QuadOf(dest);
      for (Vec2& p : q.p) p = {std::round(p.x), std::round(p.y)};
      ctx.renderer->DrawTexture(texture, from, q, tint);
    }
}

Behaviour* Image::FromLayout(Node& node, const nlohmann::json& j) {
  auto* img = node.AddComponent<Image>();
  ReadGraphic(*img, j);
  img->sprite_ = SpriteFromLayout(j, node);
  const std::string type = layout::ReadString(j, "imageType", "simple");
  if (type == "sliced")
    img->type = Type::Sliced;
  else if (type == "filled")
    img->type = Type::Filled;
  else if (type != "simple")
    log::Warning("Image on '" + node.Path() + "': unknown imageType '" + type + "'");
  img->fillAmount = Clamp01(layout::ReadFloat(j, "fillAmount", 1));
  img->fillOrigin =
      layout::ReadString(j, "fillOrigin", "left") == "right" ? FillOrigin::Right : FillOrigin::Left;
  img->preserveAspect = layout::ReadBool(j, "preserveAspect", false);
  // Must come after sprite_ is set, because SetNativeSize reads the sprite and leaves the node's
  // size alone without one.
  if (layout::ReadBool(j, "nativeSize", false)) img->SetNativeSize();
  return img;
}

// --- SpriteRenderer ---

void SpriteRenderer::SetSprite(SpritePtr sprite) {
  sprite_ = std::move(sprite);
  Idle::MarkDirty();
}

bool SpriteRenderer::SetSpriteByName(std::string_view name) {
  SpritePtr s = Resources::FindSprite(name);
  SetSprite(s);
  return s != nullptr;
}

RectF SpriteRenderer::Bounds() const {
  // The explicit size counts only when both sides are positive; otherwise the sprite's own size is
  // used, or zero without a sprite.
  const Vec2 s = size.x > 0 && size.y > 0 ? size : (sprite_ ? sprite_->Size() : Vec2{});
  const Vec2 pivot = sprite_ ? sprite_->pivot : Vec2{0.5f, 0.5f};
  // Places the pivot at the local origin: a 4x2 size with pivot (0.5, 0.5) gives {-2, -1, 4, 2}.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  if (!ctx.renderer || !sprite_) return;
  const Color tint = DrawColor(ctx);
  if (tint.a <= 0.001f) return;
  const TextureId texture = sprite_->texture->Acquire(*ctx.renderer);
  if (!texture) return;
  Quad q = ctx.QuadOf(Bounds());
  // Swapping corners mirrors the picture while the covered area stays the same, so Bounds and hit
  // tests need no knowledge of the flips.
  if (flipX) {
    std::swap(q.p[0], q.p[1]);
    std::swap(q.p[2], q.p[3]);
  }
  if (flipY) {
    std::swap(q.p[0], q.p[3]);
    std::swap(q.p[1], q.p[2]);
  }
  ctx.renderer->DrawTexture(texture, sprite_->rect, q, tint);
}

Behaviour* SpriteRenderer::FromLayout(Node& node, const nlohmann::json& j) {
  auto* s = node.AddComponent<SpriteRenderer>();
  ReadGraphic(*s, j);
  s->sprite_ = SpriteFromLayout(j, node);
  s->flipX = layout::ReadBool(j, "flipX", false);
  s->flipY = layout::ReadBool(j, "flipY", false);
  s->size = layout::ReadVec2(j, "size", {});
  return s;
}

// --- HitArea ---

bool HitArea::RaycastHit(Vec2 local) const {
  // The offset applies only together with a size. Size 40x20 with offset (10, 0) covers x from -10
  // to 30 and y from -10 to 10.
  if (size.x <= 0 || size.y <= 0) return node()->RectContains(local);
  return RectF{offset.x - size.x / 2, offset.y - size.y / 2, size.x, size.y}.Contains(local);
}

Behaviour* HitArea::FromLayout(Node& node, const nlohmann::json& j) {
  auto* h = node.AddComponent<HitArea>();
  h->size = layout::ReadVec2(j, "size", {});
  h->offset = layout::ReadVec2(j, "offset", {});
  return h;
}

// --- CanvasGroup ---

void CanvasGroup::SetColor(Color c) {
  // Only the alpha of the colour is used; red, green and blue are ignored, in line with GetColor,
  // which reports white.
  const float a = Clamp01(c.a);
  if (a == alpha) return;
  alpha = a;
  Idle::MarkDirty();
}

// Walks from the node to the root and stops at the first enabled group that is not interactable.
// An interactable group further down cannot undo that, disabled groups are skipped, and a null
// node gives true.
bool CanvasGroup::AllowsInteraction(const Node* node) {
  for (const Node* n = node; n; n = n->Parent())
    for (const auto& c : n->Components())
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->interactable)
        return false;
  return true;
}

Behaviour* CanvasGroup::FromLayout(Node& node, const nlohmann::json& j) {
  auto* g = node.AddComponent<CanvasGroup>();
  // Clamped as in SetColor, so a group read from a layout cannot brighten its subtree.
  g->alpha = Clamp01(layout::ReadFloat(j, "alpha", 1));
  g->interactable = layout::ReadBool(j, "interactable", true);
  g->blocksRaycasts = layout::ReadBool(j, "blocksRaycasts", true);
  return g;
}

}  // namespace engine
