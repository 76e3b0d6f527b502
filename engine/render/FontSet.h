// The open TrueType fonts of one renderer, by id. Opening the same file at the same
// size twice gives the same id. Used by every renderer (the headless one measures text
// with the same fonts, so layouts come out identical with and without a window).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/base/Math.h"
#include "engine/render/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  FontId Load(const std::string& filePath, int pixelSize);
  // nullptr for an unknown id.
  TTF_Font* Get(FontId font) const;
  // Width and height of one line; (0, 0) for an unknown font.
  Vec2 Measure(FontId font, std::string_view utf8) const;

 private:
  bool ready_ = false;
  FontId nextId_ = 1;
  std::map<std::pair<std::string, int>, FontId> byFile_;
  std::unordered_map<FontId, TTF_Font*> fonts_;
};

}  // namespace engine
