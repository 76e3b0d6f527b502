// The TrueType fonts of one renderer, by id. Opening the same file at the same size
// twice gives the same id. Used by every renderer (the headless one measures text with
// the same fonts, so layouts come out identical with and without a window).
//
// Texts scale with the window, so resizing asks for new pixel sizes again and again.
// Ids stay valid for ever, but a font not used for a while is closed and opened again
// when next asked for, so the open fonts stay few however often the window changes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontSet {
 public:
  explicit FontSet(std::uint64_t closeAfterFrames = 600);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // 0 (logged) when the file cannot be opened.
  FontId Load(const std::string& filePath, int pixelSize);
  // The open font, reopened when it was closed; nullptr for an unknown id.
  TTF_Font* Get(FontId font);
  // Width and height of one line; (0, 0) for an unknown font.
  Vec2 Measure(FontId font, std::string_view utf8);
  // Starts a frame: closes the fonts not used for `closeAfterFrames` frames.
  void BeginFrame();
  std::size_t OpenCount() const;

 private:
  struct Entry {
    std::string file;
    int pixelSize = 0;
    TTF_Font* font = nullptr;  // null while closed
    std::uint64_t lastUsedFrame = 0;
  };

  bool ready_ = false;
  std::uint64_t closeAfterFrames_;
  std::uint64_t frame_ = 0;
  std::map<std::pair<std::string, int>, FontId> byFile_;
  std::vector<Entry> fonts_;  // id - 1
};

}  // namespace engine
