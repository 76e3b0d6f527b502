// The browser's renderer: a Canvas 2D context of the page (canvas.js holds the page
// side). Textures and rendered text lines are canvases of the page; tinted drawing
// keeps one tinted copy per colour, so a tint costs once, not per frame.
#pragma once

#include <string>
#include <vector>
#include <unordered_map>

#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"

namespace engine {

class WebRenderer final : public Renderer {
 public:
  explicit WebRenderer(Vec2 size);
  ~WebRenderer() override;

  Vec2 OutputSize() const override { return size_; }
  TextureId LoadTexture(const std::string& filePath) override;
  TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  void DestroyTexture(TextureId texture) override;
  Vec2 TextureSize(TextureId texture) const override;
  FontId LoadFont(const std::string& filePath, int pixelSize) override;
  Vec2 MeasureText(FontId font, std::string_view utf8) override;
  TextureId TextTexture(FontId font, std::string_view utf8) override;
  void BeginFrame(Color clear) override;
  // The canvas keeps its pixels between frames, so only the damage is cleared and
  // redrawn, until a resize clears the canvas.
  bool BeginPartialFrame(Color clear, const std::vector<RectF>& damage) override;
  void DrawTexture(TextureId texture, const RectF& source, const Quad& target, Color tint) override;
  void FillQuad(const Quad& target, Color color) override;
  void PushClip(const RectF& screenRect) override;
  void PopClip() override;
  void EndFrame() override {}
  // The page is the picture: screenshots are taken by the browser, not by the module.
  bool SaveScreenshot(const std::string& pngPath) override;

  // The page resized the canvas, which cleared it.
  void SetOutputSize(Vec2 size) {
    size_ = size;
    haveFrame_ = false;
  }

 private:
  Vec2 size_;
  std::unordered_map<TextureId, Vec2> sizes_;
  std::unordered_map<std::string, FontId> fonts_;  // "file:size"
  TextCache textCache_;
  int clipDepth_ = 0;
  bool haveFrame_ = false;
};

// The CSS font that draws a font file of the game: the face the page registered under
// the file's name, else the browser's own (the CJK file is too large to ship).
struct WebFontFace {
  std::string family;
  bool bold = false;
};
WebFontFace WebFontFor(const std::string& filePath);

}  // namespace engine
