// A frame redrawn only where it changed must look like the same frame drawn whole: a card dragged over
// others, a card lifted to the top, a dialog's shade fading in, text that changes, a scrolled clip, a rotated
// card, and nothing left behind where a moved card was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/render/SdlRenderer.h"
#include "engine/scene/FrameCapture.h"
#include "engine/ui/Fonts.h"

namespace engine {
namespace {

constexpr int kW = 320, kH = 240;

// One software renderer drawing into a surface that can be read back.
struct Canvas {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<SdlRenderer> renderer = std::make_unique<SdlRenderer>(sdl, SdlRenderer::Target::Surface);
  ~Canvas() {
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
};

// A smooth picture in the colours of `seed` with a half-transparent rim, like the art:
// sharp patterns would turn the one-pixel sampling shift below into large differences.
std::vector<std::uint8_t> Picture(int w, int h, std::uint8_t seed) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
      p[0] = static_cast<std::uint8_t>(seed + 100 * x / w),
      p[1] = static_cast<std::uint8_t>(255 - seed - 80 * y / h);
      p[2] = static_cast<std::uint8_t>(60 + 120 * (x + y) / (w + h));
      p[3] = (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) ? 128 : 255;
    }
  return px;
}

// SDL's software renderer stretches a clipped picture from a rounded source rectangle,
// so a picture cut by a damage edge may be sampled up to one pixel off from the same
// picture drawn whole. What must never happen is a pixel that shows something else (a
// card left behind, a shade missing): each pixel of `a` has to match a pixel of `b` at
// most one pixel away, and the other way round. Returns how many pixels do not.
int FarPixels(SDL_Surface* a, SDL_Surface* b) {
  auto at = [](SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  };
  auto close = [](std::uint32_t p, std::uint32_t q) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
      if (d > 24 || d < -24) return false;
    }
    return true;
  };
  auto nearIn = [&](SDL_Surface* from, SDL_Surface* in, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && close(at(from, x, y), at(in, nx, ny))) return true;
      }
    return false;
  };
  int far = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (at(a, x, y) != at(b, x, y) && (!nearIn(a, b, x, y) || !nearIn(b, a, x, y))) ++far;
  return far;
}

Quad Box(float x, float y, float w, float h) {
  return Quad{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
}

struct Scene {
  Vec2 card{40, 60};       // the moving card's top-left
  bool cardOnTop = false;  // drawn last instead of among the others
  float shade = 0;         // a dialog's shade over everything
  const char* label = "Time 00:01";
  float scroll = 0;  // content offset inside a clipped list
  float turn = 0;    // the moving card's rotation, radians
};

// Draws `s` through `r`: backdrop scaled from a big texture, a row of cards, the moving
// card, a clipped list, a label and the shade.
void Draw(Renderer& r, const Scene& s, TextureId backdrop, TextureId cardTex, FontId font) {
  r.BeginFrame(Color{0.1f, 0.3f, 0.1f, 1});
  r.DrawTexture(backdrop, RectF{}, Box(0, 0, kW, kH), Color{1, 1, 1, 1});
  auto moving = [&] {
    const float c = std::cos(s.turn), sn = std::sin(s.turn), w = 48, h = 66;
    Quad q;
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i)
      q.p[i] = Vec2{s.card.x + corners[i].x * c - corners[i].y * sn,
                    s.card.y + corners[i].x * sn + corners[i].y * c};
    r.DrawTexture(cardTex, RectF{}, q, Color{1, 1, 1, 1});
  };
  for (int i = 0; i < 5; ++i) {
    r.DrawTexture(cardTex, RectF{}, Box(20.f + i * 30.f, 40.f + i * 9.f, 48, 66), Color{1, 0.9f, 0.9f, 1});
    if (i == 2 && !s.cardOnTop) moving();
  }
  r.PushClip(RectF{200, 120, 100, 90});
  for (int i = 0; i < 4; ++i)
    r.FillQuad(Box(205, 110.f + i * 30.f - s.scroll, 90, 24), Color{0.8f, 0.2f, 0.2f * i, 0.9f});
  r.PopClip();
  r.DrawTexture(r.TextTexture(font, s.label), RectF{}, Box(10, 200, 120, 24), Color{1, 1, 0.5f, 1});
  if (s.cardOnTop) moving();
  if (s.shade > 0) r.FillQuad(Box(0, 0, kW, kH), Color{0, 0, 0, s.shade});
  r.EndFrame();
}

TEST(PartialFrame, RedrawingTheDamageEqualsDrawingTheWholeFrame) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  Canvas partial, whole;
  ASSERT_TRUE(partial.renderer && whole.renderer);
  FrameCapture capture(*partial.renderer);
  const auto backdropPx = Picture(720, 540, 10), cardPx = Picture(48, 66, 150);
  TextureId backdrop = 0, card = 0;
  FontId font = 0;
  for (Renderer* r :
       {static_cast<Renderer*>(partial.renderer.get()), static_cast<Renderer*>(whole.renderer.get())}) {
    backdrop = r->CreateTexture(720, 540, backdropPx.data());
    card = r->CreateTexture(48, 66, cardPx.data());
    font = r->LoadFont(Fonts::Resolve("regular"), 16);
  }
  ASSERT_TRUE(backdrop && card && font);

  std::vector<std::pair<const char*, std::function<void(Scene&)>>> steps = {
      {"first frame", [](Scene&) {}},
      {"card dragged right", [](Scene& s) { s.card.x += 13.5f; }},
      {"card dragged down over others", [](Scene& s) { s.card.y += 21.25f; }},
      {"card lifted to the top", [](Scene& s) { s.cardOnTop = true; }},
      {"card dragged far",
       [](Scene& s) {
         s.card = {230, 150};
       }},
      {"card turned", [](Scene& s) { s.turn = 0.3f; }},
      {"label changes", [](Scene& s) { s.label = "Time 00:02"; }},
      {"list scrolled", [](Scene& s) { s.scroll = 17; }},
      {"card back in the row",
       [](Scene& s) {
         s.cardOnTop = false, s.card = {40, 60}, s.turn = 0;
       }},
      {"shade fades in", [](Scene& s) { s.shade = 0.2f; }},
      {"shade darker", [](Scene& s) { s.shade = 0.5f; }},
      {"shade gone", [](Scene& s) { s.shade = 0; }},
      {"card dragged off the edge",
       [](Scene& s) {
         s.card = {300, 230};
       }},
  };
  Scene scene;
  int partialFrames = 0;
  for (const auto& [name, change] : steps) {
    change(scene);
    capture.Begin(Color{0.1f, 0.3f, 0.1f, 1});
    Draw(capture, scene, backdrop, card, font);
    capture.Replay();
    Draw(*whole.renderer, scene, backdrop, card, font);
    if (!capture.LastDamage().empty()) ++partialFrames;
    ASSERT_EQ(FarPixels(partial.surface, whole.surface), 0) << "after: " << name;
  }
  EXPECT_GE(partialFrames, 8) << "most of these frames should have been redrawn in part";
  SDL_Quit();
}

}  // namespace
}  // namespace engine
