// The drawing interface every backend implements. Coordinates are screen pixels,
// origin top-left, y down. The scene layer turns its world transforms into quads.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

using TextureId = std::uint32_t;  // 0 = no texture
using FontId = std::uint32_t;     // 0 = no font

class Renderer {
 public:
  Renderer() : serial_(NextSerial()) {}
  virtual ~Renderer() = default;

  // Unique for every renderer made in this process, even one allocated where a freed one
  // was: caches of font or texture ids key on this, never on the renderer's address.
  std::uint64_t Serial() const { return serial_; }

  // Size of the drawing surface in pixels.
  virtual Vec2 OutputSize() const = 0;

  // Textures. Loading reads a PNG or JPEG file from disk; 0 when it cannot be read.
  virtual TextureId LoadTexture(const std::string& filePath) = 0;
  // Loads the picture resampled down to `pixels` (never up). Its size as the renderer
  // reports it, and the space of source rectangles, stay the file's: only the memory
  // and the cost of drawing it small shrink. Renderers that cannot resample load it whole.
  virtual TextureId LoadTextureResampled(const std::string& filePath, Vec2 pixels) {
    (void)pixels;
    return LoadTexture(filePath);
  }
  // Creates a texture from tightly packed 8-bit RGBA pixels (straight alpha).
  virtual TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) = 0;
  virtual void DestroyTexture(TextureId texture) = 0;
  virtual Vec2 TextureSize(TextureId texture) const = 0;

  // Fonts by file and pixel size; 0 when the file cannot be opened.
  virtual FontId LoadFont(const std::string& filePath, int pixelSize) = 0;
  // Width and height in pixels of one line of UTF-8 text.
  virtual Vec2 MeasureText(FontId font, std::string_view utf8) = 0;
  // A white texture holding one line of rendered text (tint it when drawing). The backend
  // caches these and frees the ones not used for a while; callers must not destroy them.
  virtual TextureId TextTexture(FontId font, std::string_view utf8) = 0;

  // One frame: BeginFrame clears, draws follow in painter's order, EndFrame presents.
  virtual void BeginFrame(Color clear) = 0;
  // Draws the `source` pixel rectangle of `texture` (x, y top-left) onto `target`, multiplied by `tint`.
  virtual void DrawTexture(TextureId texture, const RectF& source, const Quad& target, Color tint) = 0;
  virtual void FillQuad(const Quad& target, Color color) = 0;
  // Clip rectangles nest: each push intersects with the current clip.
  virtual void PushClip(const RectF& screenRect) = 0;
  virtual void PopClip() = 0;
  virtual void EndFrame() = 0;

  // Partial frames, for renderers that keep the last frame they drew. Instead of
  // BeginFrame, BeginPartialFrame clears only `damage` (whole-pixel screen rectangles,
  // none overlapping) and shows only those parts at EndFrame; the caller draws the frame's
  // content inside each rectangle under a clip of it. False when this renderer cannot
  // (it keeps no frame, or the kept frame is gone after a resize): call BeginFrame and
  // draw the whole frame instead.
  virtual bool BeginPartialFrame(Color clear, const std::vector<RectF>& damage) {
    (void)clear;
    (void)damage;
    return false;
  }

  // Writes the last finished frame as a PNG file; false on failure.
  virtual bool SaveScreenshot(const std::string& pngPath) = 0;

 private:
  static std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
  }
  std::uint64_t serial_;
};

}  // namespace engine
