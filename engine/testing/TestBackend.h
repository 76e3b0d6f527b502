// A headless backend for tests and benchmarks: a renderer that draws nothing but
// records what it was asked to draw, an event queue fed by the test, and a manual
// monotonic clock.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Backend.h"

namespace engine {

class RecordingRenderer final : public Renderer {
 public:
  explicit RecordingRenderer(Vec2 size) : size_(size) {}
  void SetOutputSize(Vec2 size) { size_ = size; }

  Vec2 OutputSize() const override { return size_; }
  TextureId LoadTexture(const std::string& filePath) override;
  TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  void DestroyTexture(TextureId texture) override { textures_.erase(texture); }
  Vec2 TextureSize(TextureId texture) const override;
  FontId LoadFont(const std::string& filePath, int pixelSize) override;
  // Approximate metrics: every character is 0.55 x the pixel size wide, lines 1.2 x tall.
  Vec2 MeasureText(FontId font, std::string_view utf8) override;
  TextureId TextTexture(FontId font, std::string_view utf8) override;
  void BeginFrame(Color clear) override;
  void DrawTexture(TextureId texture, const RectF& source, const Quad& target, Color tint) override;
  void FillQuad(const Quad& target, Color color) override;
  void PushClip(const RectF& rect) override {
    ++clipDepth_;
    (void)rect;
  }
  void PopClip() override { --clipDepth_; }
  void EndFrame() override;
  bool SaveScreenshot(const std::string&) override { return false; }

  // What the last frame drew.
  struct Draw {
    TextureId texture = 0;  // 0 = filled quad
    Quad target;
    Color tint;
    std::string text;  // set for text textures
  };
  const std::vector<Draw>& Draws() const { return draws_; }
  // Texts drawn in the last frame, in order (one entry per drawn word or run).
  std::vector<std::string> DrawnTexts() const;
  int framesPresented = 0;
  int texturesLoaded = 0;
  bool recordDraws = true;

 private:
  Vec2 size_;
  std::map<TextureId, Vec2> textures_;
  std::map<TextureId, std::string> textTextures_, oldTextTextures_;
  std::map<FontId, int> fonts_;
  TextureId next_ = 1;
  FontId nextFont_ = 1;
  int clipDepth_ = 0;
  std::vector<Draw> draws_;
};

class TestBackend final : public Backend {
 public:
  explicit TestBackend(Vec2 size) : size_(size), renderer_(size) {}
  const char* Name() const override { return "test"; }
  Renderer& GetRenderer() override { return renderer_; }
  RecordingRenderer& Recorder() { return renderer_; }
  Vec2 Size() const override { return size_; }
  bool PollEvent(InputEvent& event) override;
  // Records the wait and advances the clock by it (as if the loop slept).
  void WaitForEvent(double timeoutSeconds) override;
  double MonotonicSeconds() const override { return now_; }

  void Push(const InputEvent& e) { events_.push_back(e); }
  void Advance(double seconds) { now_ += seconds; }
  void SetSize(Vec2 size) {
    size_ = size;
    renderer_.SetOutputSize(size);
  }
  std::vector<double> waits;  // every WaitForEvent timeout, in order

 private:
  Vec2 size_;
  RecordingRenderer renderer_;
  std::deque<InputEvent> events_;
  double now_ = 1000;
};

}  // namespace engine
