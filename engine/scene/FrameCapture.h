// Records one frame's drawing so the frame loop can tell whether anything on screen
// changed, and replays it onto the real renderer when it did. Resource calls (textures,
// fonts, text textures) pass straight through to the real renderer.
//
// When the real renderer keeps its last frame, the replay redraws only the damage: the
// screen rectangles of the commands that differ from the last frame's. The two command
// lists are matched in order; a pixel that no unmatched command touches is drawn by the
// same commands in the same order in both frames, so it cannot have changed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class FrameCapture final : public Renderer {
 public:
  explicit FrameCapture(Renderer& real) : real_(real) {}

  // Starts recording a frame.
  void Begin(Color clear);
  // Whether the recorded frame differs from the last replayed one.
  bool Changed() const;
  // Draws the recorded frame on the real renderer (BeginFrame .. EndFrame) and keeps it
  // as the frame to compare with.
  void Replay();
  std::size_t CommandCount() const { return commands_.size(); }
  // The rectangles the last Replay redrew; empty when it redrew the whole frame.
  const std::vector<RectF>& LastDamage() const { return damage_; }

  Vec2 OutputSize() const override { return real_.OutputSize(); }
  TextureId LoadTexture(const std::string& filePath) override { return real_.LoadTexture(filePath); }
  TextureId LoadTextureResampled(const std::string& filePath, Vec2 pixels) override {
    return real_.LoadTextureResampled(filePath, pixels);
  }
  TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override {
    return real_.CreateTexture(width, height, rgba);
  }
  void DestroyTexture(TextureId texture) override { real_.DestroyTexture(texture); }
  Vec2 TextureSize(TextureId texture) const override { return real_.TextureSize(texture); }
  FontId LoadFont(const std::string& filePath, int pixelSize) override {
    return real_.LoadFont(filePath, pixelSize);
  }
  Vec2 MeasureText(FontId font, std::string_view utf8) override { return real_.MeasureText(font, utf8); }
  TextureId TextTexture(FontId font, std::string_view utf8) override;
  void BeginFrame(Color clear) override { Begin(clear); }
  void DrawTexture(TextureId texture, const RectF& source, const Quad& target, Color tint) override;
  void FillQuad(const Quad& target, Color color) override;
  void PushClip(const RectF& screenRect) override;
  void PopClip() override;
  void EndFrame() override {}
  bool SaveScreenshot(const std::string& pngPath) override { return real_.SaveScreenshot(pngPath); }

 private:
  struct Command {
    enum class Kind { Texture, Fill, PushClip, PopClip } kind = Kind::Fill;
    TextureId texture = 0;
    RectF source;
    Quad target;
    Color color;
    // Text textures are compared by font and text: their ids may change between frames.
    FontId font = 0;
    std::string text;
    bool SameAs(const Command& o) const;
  };

  // Fills damage_ with the rectangles that changed since the last replayed frame; false
  // when the whole frame must be drawn.
  bool FindDamage();
  void ReplayCommands(const RectF* within);

  Renderer& real_;
  Color clear_;
  Vec2 size_;
  Vec2 lastSize_;
  std::vector<RectF> damage_;
  std::vector<Command> commands_;
  Color lastClear_;
  std::vector<Command> last_;
  bool hasLast_ = false;
  std::map<TextureId, std::pair<FontId, std::string>> textTextures_;
};

}  // namespace engine
