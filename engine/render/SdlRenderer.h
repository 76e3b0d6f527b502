// The Renderer on an SDL_Renderer: textures through SDL_image, text through SDL_ttf
// rendered once into cached textures, quads with tint through SDL_RenderGeometry.
//
// Every frame is drawn into a kept frame texture (when the renderer supports render
// targets) and then copied to the window. That costs one copy per drawn frame and buys
// two things the idle loop needs: a screenshot of the last frame at any time, and
// repainting a window the system uncovered without asking the game to draw again.
// On a surface (the headless capture) the surface itself is the kept frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/FontSet.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace engine {

class SdlRenderer final : public Renderer {
 public:
  enum class Target {
    Window,   // presents to a window
    Surface,  // draws into a surface that stays readable; nothing is presented
  };
  // Does not own `renderer`; it must outlive this object.
  SdlRenderer(SDL_Renderer* renderer, Target target);
  ~SdlRenderer() override;

  Vec2 OutputSize() const override;
  TextureId LoadTexture(const std::string& filePath) override;
  TextureId LoadTextureResampled(const std::string& filePath, Vec2 pixels) override;
  TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  void DestroyTexture(TextureId texture) override;
  Vec2 TextureSize(TextureId texture) const override;
  FontId LoadFont(const std::string& filePath, int pixelSize) override;
  Vec2 MeasureText(FontId font, std::string_view utf8) override;
  TextureId TextTexture(FontId font, std::string_view utf8) override;
  void BeginFrame(Color clear) override;
  void DrawTexture(TextureId texture, const RectF& source, const Quad& target, Color tint) override;
  void FillQuad(const Quad& target, Color color) override;
  void PushClip(const RectF& screenRect) override;
  void PopClip() override;
  void EndFrame() override;
  bool BeginPartialFrame(Color clear, const std::vector<RectF>& damage) override;
  bool SaveScreenshot(const std::string& pngPath) override;

  // Shows the kept frame again (the window was uncovered); false when there is none.
  bool PresentKeptFrame();
  // Called once, right after the first frame reached the screen.
  void SetFirstPresentCallback(std::function<void()> callback) { onFirstPresent_ = std::move(callback); }
  std::uint64_t FramesPresented() const { return framesPresented_; }
  std::size_t CachedTextLines() const { return textCache_.Size(); }
  // Bytes of pixels held by the textures this renderer made (at four bytes a pixel).
  std::size_t TextureBytes() const;
  // Name of the SDL render driver ("opengl", "software", ...).
  std::string DriverName() const;

 private:
  struct TextureEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  // Stretched copies of texture parts, for the software renderer (see DrawTexture).
  using StretchKey = std::tuple<TextureId, int, int, int, int, int, int>;  // id, source x y w h, drawn w h
  struct Stretched {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastFrame = 0;
    std::size_t bytes = 0;
  };
  SDL_Texture* StretchedCopy(TextureId id, SDL_Texture* source, const RectF& uv, Quad& quad);
  void DropStretched(TextureId id);
  void TrimStretched();

  TextureId Register(SDL_Texture* texture);
  // Registers `texture` as a picture of `logicalW` x `logicalH` pixels whatever its size.
  TextureId Register(SDL_Texture* texture, int logicalW, int logicalH);
  SDL_Texture* DecodePngInPlace(const std::string& filePath);
  bool EnsureFrameTexture();
  void ApplyClip();
  void Present();
  void PresentDamage();
  void BeginDrawing();
  void PaceWithoutVsync();

  SDL_Renderer* renderer_;
  Target target_;
  bool vsync_ = false;
  bool software_ = false;
  // Software renderer whose textures can take decoded PNG rows directly (no second
  // copy of the picture while it loads).
  bool decodeInPlace_ = false;
  bool inFrame_ = false;
  bool haveFrame_ = false;
  SDL_Texture* frameTexture_ = nullptr;  // Window target: the kept frame
  int frameWidth_ = 0, frameHeight_ = 0;
  TextureId nextTexture_ = 1;
  std::unordered_map<TextureId, TextureEntry> textures_;
  FontSet fonts_;
  TextCache textCache_;
  std::vector<RectF> clips_;
  std::map<StretchKey, Stretched> stretched_;
  std::size_t stretchedBytes_ = 0;
  std::uint64_t frame_ = 0;
  // The rectangles of a partial frame (empty for a whole one), shown at EndFrame.
  std::vector<SDL_Rect> damage_;
  bool clippedOut_ = false;
  std::uint64_t framesPresented_ = 0;
  std::function<void()> onFirstPresent_;
  std::chrono::steady_clock::time_point lastPresent_{};
};

// Cuts a quad that reaches far outside an `output`-sized target down to the part that
// can show, moving its texture rectangle `uv` (0..1 units) along. False when nothing of
// it can be drawn (off screen, not finite, or huge and rotated).
bool FitQuadToOutput(Quad& quad, RectF& uv, Vec2 output);

// Cuts an axis-aligned quad to the part inside `bounds`, moving its texture rectangle
// `uv` (0..1 units) along. False when it is not axis-aligned or lies wholly outside.
bool CutAlignedQuad(Quad& quad, RectF& uv, const RectF& bounds);

// Writes `surface` as PNG with every pixel made opaque (a frame on screen has no holes).
bool SaveSurfaceAsOpaquePng(SDL_Surface* surface, const std::string& pngPath);

}  // namespace engine
