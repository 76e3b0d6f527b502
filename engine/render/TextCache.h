// Rendered text lines kept as textures, keyed by font and text, least recently used
// first out. Text is drawn every frame it is visible, so a line that was not drawn for
// `maxIdleFrames` frames is freed, and the cache never holds more than `capacity` lines
// unless they were all drawn in the current frame (those are never freed mid-frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class TextCache {
 public:
  struct Line {
    TextureId texture = 0;
    Vec2 size;
  };
  using FreeTexture = std::function<void(TextureId)>;

  TextCache(std::size_t capacity, std::uint64_t maxIdleFrames, FreeTexture freeTexture);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The cached line, marked as used in the current frame; nullptr when missing.
  const Line* Find(FontId font, std::string_view text);
  // Adds a line drawn in the current frame (replacing an older one with the same key).
  void Insert(FontId font, std::string_view text, Line line);
  // Starts a frame: frees the lines not used for more than `maxIdleFrames` frames.
  void BeginFrame();
  // Frees every line of `font` (the font is going away).
  void RemoveFont(FontId font);
  void Clear();

  std::size_t Size() const { return entries_.size(); }
  std::uint64_t Frame() const { return frame_; }

 private:
  struct Entry {
    std::string key;
    FontId font = 0;
    Line line;
    std::uint64_t lastUsedFrame = 0;
  };
  using List = std::list<Entry>;  // most recently used first

  static std::string MakeKey(FontId font, std::string_view text);
  void Erase(List::iterator it);
  void TrimToCapacity();

  std::size_t capacity_;
  std::uint64_t maxIdleFrames_;
  FreeTexture freeTexture_;
  std::uint64_t frame_ = 0;
  List entries_;
  std::unordered_map<std::string, List::iterator> index_;
};

}  // namespace engine
