#include "engine/scene/FrameCapture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How far ahead the matching looks for the next common command after a difference: a
// card lifted to the top of the drawing order moves a few places, not hundreds.
constexpr std::size_t kMatchWindow = 48;
// More rectangles than this are merged: each one replays the frame's command list.
constexpr std::size_t kMaxDamageRects = 6;
// A damage covering more than this share of the screen is drawn as a whole frame.
constexpr float kWholeFrameShare = 0.6f;

bool SameQuad(const Quad& a, const Quad& b) {
  for (int i = 0; i < 4; ++i)
    if (!(a.p[i] == b.p[i])) return false;
  return true;
}

float Area(const RectF& r) {
  return r.w * r.h;
}

RectF Union(const RectF& a, const RectF& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const RectF& a, const RectF& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whole pixels a quad can touch, one more on each side for filtering and rounding,
// cut to the screen; empty when it lies off screen.
RectF PixelBounds(const Quad& q, Vec2 screen) {
  float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
  for (const Vec2& p : q.p) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
    return {0, 0, 0, 0};
  x0 = std::max(0.f, std::floor(x0) - 1), y0 = std::max(0.f, std::floor(y0) - 1);
  x1 = std::min(screen.x, std::ceil(x1) + 1), y1 = std::min(screen.y, std::ceil(y1) + 1);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Merges rectangles that overlap or lie so close that one rectangle costs less than two,
// then the cheapest pairs until few are left; the result has no overlaps.
void MergeRects(std::vector<RectF>& rects) {
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
        const RectF u = Union(rects[i], rects[j]);
        if (Overlap(rects[i], rects[j]) || Area(u) <= Area(rects[i]) + Area(rects[j]) + 64 * 64) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
        }
      }
    if (!merged && rects.size() > kMaxDamageRects) {
      std::size_t bi = 0, bj = 1;
      float best = -1;
      for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
          const float growth = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
          if (best < 0 || growth < best) best = growth, bi = i, bj = j;
        }
      rects[bi] = Union(rects[bi], rects[bj]);
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
      merged = true;
    }
  }
}

}  // namespace

bool FrameCapture::Command::SameAs(const Command& o) const {
  // Fields a kind does not use keep their defaults, so comparing them for every kind is harmless.
  if (kind != o.kind || !(color == o.color) || !(source == o.source) || !SameQuad(target, o.target))
    return false;
  if (kind != Kind::Texture) return true;
  // Once either side carries text, the texture id is ignored. Text against a plain texture
  // differs, since one of the strings is empty.
  if (!text.empty() || !o.text.empty()) return font == o.font && text == o.text;
  return texture == o.texture;
}

void FrameCapture::Begin(Color clear) {
  clear_ = clear;
  size_ = real_.OutputSize();
  commands_.clear();
  textTextures_.clear();
}

TextureId FrameCapture::TextTexture(FontId font, std::string_view utf8) {
  const TextureId id = real_.TextTexture(font, utf8);
  if (id) textTextures_[id] = {font, std::string(utf8)};
  return id;
}

void FrameCapture::DrawTexture(TextureId texture, const RectF& source, const Quad& target, Color tint) {
  Command c;
  c.kind = Command::Kind::Texture;
  c.texture = texture;
  c.source = source;
  c.target = target;
  c.color = tint;
  if (auto it = textTextures_.find(texture); it != textTextures_.end()) {
    c.font = it->second.first;
    c.text = it->second.second;
  }
  commands_.push_back(std::move(c));
}

void FrameCapture::FillQuad(const Quad& target, Color color) {
  Command c;
  c.kind = Command::Kind::Fill;
  c.target = target;
  c.color = color;
  commands_.push_back(std::move(c));
}

void FrameCapture::PushClip(const RectF& rect) {
  Command c;
  c.kind = Command::Kind::PushClip;
  c.source = rect;
  commands_.push_back(std::move(c));
}

void FrameCapture::PopClip() {
  Command c;
  c.kind = Command::Kind::PopClip;
  commands_.push_back(std::move(c));
}

bool FrameCapture::Changed() const {
  // Equal sizes are established here, so the loop below can index both lists with the same i.
  if (!hasLast_ || !(clear_ == lastClear_) || commands_.size() != last_.size()) return true;
  for (std::size_t i = 0; i < commands_.size(); ++i)
    if (!commands_[i].SameAs(last_[i])) return true;
  return false;
}

bool FrameCapture::FindDamage() {
  damage_.clear();
  if (!hasLast_ || !(clear_ == lastClear_) || !(size_ == lastSize_)) return false;
  std::vector<RectF> rects;
  // A changed clip changes how every later command is cut: no damage can say that.
  auto add = [&](const Command& c) {
    if (c.kind == Command::Kind::PushClip || c.kind == Command::Kind::PopClip) return false;
    const RectF r = PixelBounds(c.target, size_);
    if (Area(r) > 0) rects.push_back(r);
    return true;
  };
  std::size_t i = 0, j = 0;  // last_[i], commands_[j]
  while (i < last_.size() && j < commands_.size()) {
    if (last_[i].SameAs(commands_[j])) {
      ++i, ++j;
      continue;
    }
    // The nearest pair of equal commands ahead, skipping as few as possible.
    std::size_t skipOld = 1, skipNew = 1;
    for (std::size_t d = 1; d <= kMatchWindow; ++d) {
      bool found = false;
      for (std::size_t a = 0; a <= d && !found; ++a) {
        const std::size_t b = d - a;
        if (i + a < last_.size() && j + b < commands_.size() && last_[i + a].SameAs(commands_[j + b])) {
          skipOld = a, skipNew = b, found = true;
        }
      }
      if (found) break;
    }
    for (std::size_t k = 0; k < skipOld; ++k)
      if (!add(last_[i + k])) return false;
    for (std::size_t k = 0; k < skipNew; ++k)
      if (!add(commands_[j + k])) return false;
    i += skipOld, j += skipNew;
  }
  for (; i < last_.size(); ++i)
    if (!add(last_[i])) return false;
  for (; j < commands_.size(); ++j)
    if (!add(commands_[j])) return false;
  MergeRects(rects);
  float area = 0;
  for (const RectF& r : rects) area += Area(r);
  if (area > kWholeFrameShare * size_.x * size_.y) return false;
  damage_ = std::move(rects);
  return true;
}

// Draws the recorded commands; with `within`, only those that reach into it, under a
// clip of it (clip commands always, so the clip stack stays as recorded).
void FrameCapture::ReplayCommands(const RectF* within) {
  if (within) real_.PushClip(*within);
  for (const Command& c : commands_) {
    const bool draws = c.kind == Command::Kind::Texture || c.kind == Command::Kind::Fill;
    if (within && draws && !Overlap(PixelBounds(c.target, size_), *within)) continue;
    switch (c.kind) {
      case Command::Kind::Texture:
        real_.DrawTexture(c.texture, c.source, c.target, c.color);
        break;
      case Command::Kind::Fill:
        real_.FillQuad(c.target, c.color);
        break;
      case Command::Kind::PushClip:
        real_.PushClip(c.source);
        break;
      case Command::Kind::PopClip:
        real_.PopClip();
        break;
    }
  }
  if (within) real_.PopClip();
}

void FrameCapture::Replay() {
  if (FindDamage() && !damage_.empty() && real_.BeginPartialFrame(clear_, damage_)) {
    for (const RectF& r : damage_) ReplayCommands(&r);
  } else {
    damage_.clear();
    real_.BeginFrame(clear_);
    ReplayCommands(nullptr);
  }
  real_.EndFrame();
  last_.swap(commands_);
  lastClear_ = clear_;
  lastSize_ = size_;
  hasLast_ = true;
}

}  // namespace engine
