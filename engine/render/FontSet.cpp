#include "engine/render/FontSet.h"

#include <SDL_ttf.h>

#include <string>

#include "engine/base/Log.h"

namespace engine {

FontSet::FontSet() {
  ready_ = TTF_Init() == 0;  // reference counted by SDL_ttf
  if (!ready_) log::Error(std::string("fonts: cannot start the font library: ") + TTF_GetError());
}

FontSet::~FontSet() {
  for (auto& [id, font] : fonts_) TTF_CloseFont(font);
  if (ready_) TTF_Quit();
}

FontId FontSet::Load(const std::string& filePath, int pixelSize) {
  if (!ready_) return 0;
  if (pixelSize <= 0) {
    log::Warning("fonts: size " + std::to_string(pixelSize) + " is not a size, using 16");
    pixelSize = 16;
  }
  auto key = std::make_pair(filePath, pixelSize);
  if (auto found = byFile_.find(key); found != byFile_.end()) return found->second;
  TTF_Font* font = TTF_OpenFont(filePath.c_str(), pixelSize);
  if (!font) {
    log::Warning("fonts: cannot open '" + filePath + "': " + TTF_GetError());
    return 0;
  }
  FontId id = nextId_++;
  fonts_.emplace(id, font);
  byFile_.emplace(std::move(key), id);
  return id;
}

TTF_Font* FontSet::Get(FontId font) const {
  auto found = fonts_.find(font);
  return found == fonts_.end() ? nullptr : found->second;
}

Vec2 FontSet::Measure(FontId font, std::string_view utf8) const {
  TTF_Font* ttf = Get(font);
  if (!ttf) return {};
  int w = 0, h = TTF_FontHeight(ttf);
  if (!utf8.empty()) {
    std::string text(utf8);  // SDL_ttf wants a terminated string
    if (TTF_SizeUTF8(ttf, text.c_str(), &w, &h) != 0) return {0, static_cast<float>(TTF_FontHeight(ttf))};
  }
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine
