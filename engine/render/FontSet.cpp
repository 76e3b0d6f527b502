/*
 * Hands out font ids and keeps the fonts behind them open only while they are in use. Load opens a
 * font and records it under its file and size; Get turns an id back into a font and stamps it with
 * the current frame; BeginFrame advances the frame count and closes fonts whose stamp is too old.
 * Entries are never removed, which is what keeps ids valid.
 */
#include "engine/render/FontSet.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>

#include "engine/base/Log.h"

namespace engine {

FontSet::FontSet(std::uint64_t closeAfterFrames) : closeAfterFrames_(closeAfterFrames) {
  ready_ = TTF_Init() == 0;  // reference counted by SDL_ttf
  if (!ready_) log::Error(std::string("fonts: cannot start the font library: ") + TTF_GetError());
}

FontSet::~FontSet() {
  for (Entry& entry : fonts_) {
    if (entry.font) TTF_CloseFont(entry.font);
  }
  if (ready_) TTF_Quit();
}

FontId FontSet::Load(const std::string& filePath, int pixelSize) {
  if (!ready_) return 0;
  if (pixelSize <= 0) {
    log::Warning("fonts: size " + std::to_string(pixelSize) + " is not a size, using 16");
    pixelSize = 16;
  }
  auto key = std::make_pair(filePath, pixelSize);
  // The font may have been closed since; its id is still right, and Get reopens it.
  if (auto found = byFile_.find(key); found != byFile_.end()) return found->second;
  TTF_Font* font = TTF_OpenFont(filePath.c_str(), pixelSize);
  if (!font) {
    log::Warning("fonts: cannot open '" + filePath + "': " + TTF_GetError());
    return 0;
  }
  fonts_.push_back(Entry{filePath, pixelSize, font, frame_});
  auto id = static_cast<FontId>(fonts_.size());
  byFile_.emplace(std::move(key), id);
  return id;
}

TTF_Font* FontSet::Get(FontId font) {
  // An id is the index plus one: with three fonts, 1 to 3 are valid and 0 means no font.
  if (font == 0 || font > fonts_.size()) return nullptr;
  Entry& entry = fonts_[font - 1];
  entry.lastUsedFrame = frame_;
  if (!entry.font) {
    entry.font = TTF_OpenFont(entry.file.c_str(), entry.pixelSize);
    if (!entry.font) log::Warning("fonts: cannot reopen '" + entry.file + "': " + TTF_GetError());
  }
  return entry.font;
}

Vec2 FontSet::Measure(FontId font, std::string_view utf8) {
  TTF_Font* ttf = Get(font);
  if (!ttf) return {};
  // Empty text keeps this line height with zero width, so a blank line still takes up its space.
  int w = 0, h = TTF_FontHeight(ttf);
  if (!utf8.empty()) {
    std::string text(utf8);  // SDL_ttf wants a terminated string
    if (TTF_SizeUTF8(ttf, text.c_str(), &w, &h) != 0) return {0, static_cast<float>(TTF_FontHeight(ttf))};
  }
  return {static_cast<float>(w), static_cast<float>(h)};
}

void FontSet::BeginFrame() {
  ++frame_;
  for (Entry& entry : fonts_) {
    // With a limit of 600, a font last used in frame 10 is still open in frame 610 and closed in
    // frame 611. A pointer from Get must therefore not be kept across frames.
    if (entry.font && frame_ - entry.lastUsedFrame > closeAfterFrames_) {
      TTF_CloseFont(entry.font);
      entry.font = nullptr;
    }
  }
}

std::size_t FontSet::OpenCount() const {
  return static_cast<std::size_t>(
      std::count_if(fonts_.begin(), fonts_.end(), [](const Entry& e) { return e.font != nullptr; }));
}

}  // namespace engine
