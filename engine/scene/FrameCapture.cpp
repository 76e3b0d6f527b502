/*
 * Turns draw calls into a list of commands that can be compared with the last replayed list and
 * then played onto the real renderer. A frame goes through Begin, the draw calls, Changed and, if
 * wanted, Replay. Skipping Replay leaves the comparison frame as it was, so small differences are
 * measured against what was last shown and not against the last recording.
 */
#include "engine/scene/FrameCapture.h"

namespace engine {

namespace {
bool SameQuad(const Quad& a, const Quad& b) {
  for (int i = 0; i < 4; ++i)
    if (!(a.p[i] == b.p[i])) return false;
  return true;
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
  commands_.clear();
  // Ids are tied to text for one recording only. A text texture drawn without a TextTexture call
  // in the same frame is therefore compared by id.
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

void FrameCapture::Replay() {
  real_.BeginFrame(clear_);
  for (const Command& c : commands_) {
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
  real_.EndFrame();
  // The swap avoids copying the commands but leaves the older frame in commands_, so Begin has to
  // run before the next recording.
  last_.swap(commands_);
  lastClear_ = clear_;
  hasLast_ = true;
}

}  // namespace engine
