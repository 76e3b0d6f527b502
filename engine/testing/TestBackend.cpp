/*
 * Stands in for a real renderer and window so that tests run without a display. The renderer hands
 * out rising ids, keeps only sizes and texts for them, and lists each frame's draws from
 * BeginFrame until the next BeginFrame. The backend feeds queued events to the caller and moves
 * its clock by hand or by waiting.
 */
#include "engine/testing/TestBackend.h"

namespace engine {

// The file is never opened: any non-empty path gives a 64 x 64 texture, an empty one gives id 0.
TextureId RecordingRenderer::LoadTexture(const std::string& filePath) {
  if (filePath.empty()) return 0;
  const TextureId id = next_++;
  textures_[id] = {64, 64};
  ++texturesLoaded;
  return id;
}

TextureId RecordingRenderer::CreateTexture(int width, int height, const std::uint8_t*) {
  const TextureId id = next_++;
  textures_[id] = {static_cast<float>(width), static_cast<float>(height)};
  return id;
}

Vec2 RecordingRenderer::TextureSize(TextureId texture) const {
  const auto it = textures_.find(texture);
  return it == textures_.end() ? Vec2{} : it->second;
}

FontId RecordingRenderer::LoadFont(const std::string& filePath, int pixelSize) {
  if (filePath.empty() || pixelSize <= 0) return 0;
  const FontId id = nextFont_++;
  fonts_[id] = pixelSize;
  return id;
}

Vec2 RecordingRenderer::MeasureText(FontId font, std::string_view utf8) {
  const auto it = fonts_.find(font);
  const float px = it == fonts_.end() ? 0.f : static_cast<float>(it->second);
  int chars = 0;
  // Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts once. "abc" at 20
  // pixels measures 33 x 24.
  for (unsigned char c : utf8) chars += (c & 0xC0) != 0x80 ? 1 : 0;
  return {chars * px * 0.55f, px * 1.2f};
}

// Makes a new texture on each call, even for the same text, and remembers the text for
// DrawTexture.
TextureId RecordingRenderer::TextTexture(FontId font, std::string_view utf8) {
  const Vec2 size = MeasureText(font, utf8);
  const TextureId id = next_++;
  textures_[id] = size;
  textTextures_[id] = std::string(utf8);
  return id;
}

void RecordingRenderer::BeginFrame(Color) {
  draws_.clear();
}

void RecordingRenderer::EndFrame() {
  ++framesPresented;
  // Text textures live until the end of the frame after the one that made them (a real
  // backend caches them longer).
  for (const auto& [id, text] : oldTextTextures_) textures_.erase(id);
  oldTextTextures_ = std::move(textTextures_);
  textTextures_.clear();
}

void RecordingRenderer::DrawTexture(TextureId texture, const RectF&, const Quad& target, Color tint) {
  if (!recordDraws) return;
  Draw d{texture, target, tint, {}};
  // Looks in both maps, since a text texture made in the previous frame may be drawn again. Other
  // textures keep an empty text, which DrawnTexts skips.
  if (auto it = textTextures_.find(texture); it != textTextures_.end())
    d.text = it->second;
  else if (auto old = oldTextTextures_.find(texture); old != oldTextTextures_.end())
    d.text = old->second;
  draws_.push_back(std::move(d));
}

void RecordingRenderer::FillQuad(const Quad& target, Color color) {
  if (recordDraws) draws_.push_back({0, target, color, {}});
}

std::vector<std::string> RecordingRenderer::DrawnTexts() const {
  std::vector<std::string> out;
  for (const Draw& d : draws_)
    if (!d.text.empty()) out.push_back(d.text);
  return out;
}

bool TestBackend::PollEvent(InputEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  // Applied before returning, so the backend and renderer already report the new size when the
  // caller handles the event.
  if (event.type == InputEvent::Type::WindowResized) SetSize(event.size);
  return true;
}

void TestBackend::WaitForEvent(double timeoutSeconds) {
  waits.push_back(timeoutSeconds);
  // Queued events end the wait at once, so time stands still; otherwise a wait of 0.5 moves the
  // clock from 1000 to 1000.5.
  if (events_.empty() && timeoutSeconds > 0) now_ += timeoutSeconds;
}

}  // namespace engine
