// A Renderer that draws nothing. Textures keep only their sizes and fonts are real, so
// layouts measure exactly as they do in a window; every draw call is free.
#pragma once

#include <unordered_map>

#include "engine/render/FontSet.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextCache.h"

namespace engine {

class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(Vec2 size);

  Vec2 OutputSize() const override { return size_; }
  TextureId LoadTexture(const std::string& filePath) override;
  TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  void DestroyTexture(TextureId texture) override { sizes_.erase(texture); }
  Vec2 TextureSize(TextureId texture) const override;
  FontId LoadFont(const std::string& filePath, int pixelSize) override {
    return fonts_.Load(filePath, pixelSize);
  }
  Vec2 MeasureText(FontId font, std::string_view utf8) override { return fonts_.Measure(font, utf8); }
  TextureId TextTexture(FontId font, std::string_view utf8) override;
  void BeginFrame(Color) override {
    textCache_.BeginFrame();
    fonts_.BeginFrame();
  }
  void DrawTexture(TextureId, const RectF&, const Quad&, Color) override {}
  void FillQuad(const Quad&, Color) override {}
  void PushClip(const RectF&) override {}
  void PopClip() override {}
  void EndFrame() override {}
  // There is no picture to save; logs why and returns false.
  bool SaveScreenshot(const std::string& pngPath) override;

  void SetOutputSize(Vec2 size) { size_ = size; }

 private:
  TextureId Add(Vec2 size);

  Vec2 size_;
  TextureId nextTexture_ = 1;
  std::unordered_map<TextureId, Vec2> sizes_;
  FontSet fonts_;
  TextCache textCache_;
};

// Pixel size of a PNG or JPEG file without decoding it (reads the header; JPEG through
// SDL_image). Zero size when the file is not a readable picture.
Vec2 ReadImageSize(const std::string& filePath);

}  // namespace engine
