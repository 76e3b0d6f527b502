/*
 * Answers questions about sizes without drawing or keeping pixels. A texture is just an id with a
 * size in one map, whether it came from a file, raw pixels or a line of text. Text is measured
 * with real fonts and remembered in the text cache, which gets a callback to destroy its textures.
 */
#include "engine/render/NullRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <fstream>

#include "engine/base/Log.h"

namespace engine {
namespace {

// The bytes are widened to unsigned before shifting, since a first byte of 0x80 or more would not
// fit a signed int after 24 places. Bytes 0, 0, 2, 128 give 640.
std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

Vec2 ReadImageSize(const std::string& filePath) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return {};
  // A PNG starts with its 8-byte signature and the IHDR chunk: width and height at 16..23.
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A file shorter than 24 bytes fails the count and goes on to SDL_image, like any other format.
  if (in.gcount() == 24 && std::equal(std::begin(kPng), std::end(kPng), head.begin()) &&
      std::equal(head.begin() + 12, head.begin() + 16, "IHDR")) {
    return {static_cast<float>(BigEndian32(&head[16])), static_cast<float>(BigEndian32(&head[20]))};
  }
  // SDL_image loads the whole picture here; only its size is kept.
  SDL_Surface* surface = IMG_Load(filePath.c_str());
  if (!surface) return {};
  Vec2 size{static_cast<float>(surface->w), static_cast<float>(surface->h)};
  SDL_FreeSurface(surface);
  return size;
}

// sizes_ is declared before textCache_, so it still exists should the callback run while the cache
// is being destroyed.
NullRenderer::NullRenderer(Vec2 size)
    : size_(size), textCache_(160, 120, [this](TextureId id) { DestroyTexture(id); }) {}

TextureId NullRenderer::Add(Vec2 size) {
  TextureId id = nextTexture_++;
  sizes_.emplace(id, size);
  return id;
}

TextureId NullRenderer::LoadTexture(const std::string& filePath) {
  Vec2 size = ReadImageSize(filePath);
  if (size.x <= 0 || size.y <= 0) {
    log::Warning("render: cannot read image '" + filePath + "'");
    return 0;
  }
  return Add(size);
}

TextureId NullRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  // The pixels are only checked for null and never read.
  if (width <= 0 || height <= 0 || !rgba) return 0;
  return Add({static_cast<float>(width), static_cast<float>(height)});
}

Vec2 NullRenderer::TextureSize(TextureId texture) const {
  auto found = sizes_.find(texture);
  return found == sizes_.end() ? Vec2{} : found->second;
}

TextureId NullRenderer::TextTexture(FontId font, std::string_view utf8) {
  // Get comes before the cache lookup because it also marks the font as used this frame; a font
  // whose lines all come from the cache thus stays open.
  if (utf8.empty() || !fonts_.Get(font)) return 0;
  if (const TextCache::Line* line = textCache_.Find(font, utf8)) return line->texture;
  Vec2 size = fonts_.Measure(font, utf8);
  TextureId id = Add(size);
  textCache_.Insert(font, utf8, TextCache::Line{id, size});
  return id;
}

bool NullRenderer::SaveScreenshot(const std::string& pngPath) {
  log::Warning("render: the headless backend was started without frame capture, cannot save '" + pngPath +
               "'");
  return false;
}

}  // namespace engine
