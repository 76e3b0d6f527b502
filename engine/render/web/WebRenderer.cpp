/*
 * Draws by forwarding each call to the page's canvas functions, which hand out the ids used here
 * for textures, fonts and text lines. The module itself keeps only bookkeeping: the size of each
 * live texture, the fonts already requested and a cache of rendered lines. Pictures are decoded
 * here and passed on as RGBA, while text is measured and rendered by the page. A frame starts with
 * BeginFrame or, once a whole frame exists, BeginPartialFrame; both also age the text cache.
 */
#include "engine/render/web/WebRenderer.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO_WARNINGS
#include <stb_image.h>

#include <filesystem>
#include <memory>

#include "engine/base/Log.h"

extern "C" {
int web_canvas_create_texture(int width, int height, const std::uint8_t* rgba);
void web_canvas_destroy_texture(int id);
int web_canvas_font(const char* family, int bold, int pixelSize);
void web_canvas_measure(int font, const char* text, int length, float* out);
int web_canvas_text(int font, const char* text, int length, float* out);
void web_canvas_begin(float r, float g, float b);
void web_canvas_begin_partial(float r, float g, float b, const float* rects, int count);
void web_canvas_draw(int id, float sx, float sy, float sw, float sh, float x0, float y0, float x1, float y1,
                     float x3, float y3, float r, float g, float b, float a);
void web_canvas_fill(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float r,
                     float g, float b, float a);
void web_canvas_push_clip(float x, float y, float w, float h);
void web_canvas_pop_clip();
}

namespace engine {

WebFontFace WebFontFor(const std::string& filePath) {
  const std::string stem = std::filesystem::path(filePath).stem().string();
  const bool bold = stem.find("Bold") != std::string::npos;
  // The shipped faces are registered as "<file stem>", e.g. "DejaVuSans-Bold"; for a
  // file the page did not ship (the CJK one) the browser's sans-serif draws.
  return {"\"" + stem + "\", sans-serif", bold};
}

// The cache holds up to 512 lines and drops those idle for more than 600 frames. It frees them
// through DestroyTexture, so a dropped line leaves sizes_ and the page together.
WebRenderer::WebRenderer(Vec2 size)
    : size_(size), textCache_(512, 600, [this](TextureId id) { DestroyTexture(id); }) {}

WebRenderer::~WebRenderer() {
  // Freeing a line calls back into DestroyTexture, which uses sizes_, so the cache is emptied
  // while all members are still alive.
  textCache_.Clear();
}

TextureId WebRenderer::LoadTexture(const std::string& filePath) {
  int width = 0, height = 0, channels = 0;
  // The final 4 makes the decoder return four channels whatever the file holds, which is the
  // layout CreateTexture passes on. The deleter releases the pixels on every return path.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(filePath.c_str(), &width, &height, &channels, 4),
                                                    stbi_image_free);
  if (!pixels) {
    log::Warning("render: cannot load picture '" + filePath + "': " + stbi_failure_reason());
    return 0;
  }
  return CreateTexture(width, height, pixels.get());
}

TextureId WebRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) return 0;
  const auto id = static_cast<TextureId>(web_canvas_create_texture(width, height, rgba));
  sizes_[id] = Vec2(static_cast<float>(width), static_cast<float>(height));
  return id;
}

void WebRenderer::DestroyTexture(TextureId texture) {
  // The size table decides which ids are live: an unknown or already destroyed id stops here and
  // the page is not called.
  if (sizes_.erase(texture) == 0) return;
  web_canvas_destroy_texture(static_cast<int>(texture));
}

Vec2 WebRenderer::TextureSize(TextureId texture) const {
  auto found = sizes_.find(texture);
  return found == sizes_.end() ? Vec2() : found->second;
}

FontId WebRenderer::LoadFont(const std::string& filePath, int pixelSize) {
  if (pixelSize <= 0) {
    log::Warning("fonts: size " + std::to_string(pixelSize) + " is not a size, using 16");
    pixelSize = 16;
  }
  // Built after the size is corrected, so requests for sizes 0 and 16 of one file share a single
  // font.
  const std::string key = filePath + ":" + std::to_string(pixelSize);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  const WebFontFace face = WebFontFor(filePath);
  const auto id = static_cast<FontId>(web_canvas_font(face.family.c_str(), face.bold ? 1 : 0, pixelSize));
  fonts_.emplace(key, id);
  return id;
}

Vec2 WebRenderer::MeasureText(FontId font, std::string_view utf8) {
  if (font == 0 || utf8.empty()) return {};
  float out[2] = {0, 0};
  // The length goes along because a string_view need not end in a zero byte.
  web_canvas_measure(static_cast<int>(font), utf8.data(), static_cast<int>(utf8.size()), out);
  return {out[0], out[1]};
}

TextureId WebRenderer::TextTexture(FontId font, std::string_view utf8) {
  if (font == 0 || utf8.empty()) return 0;
  if (const TextCache::Line* line = textCache_.Find(font, utf8)) return line->texture;
  float out[2] = {0, 0};
  const auto id =
      static_cast<TextureId>(web_canvas_text(static_cast<int>(font), utf8.data(), static_cast<int>(utf8.size()), out));
  // Text lines are entered in the same table as pictures; DrawTexture skips any id without a
  // positive size there.
  sizes_[id] = Vec2(out[0], out[1]);
  textCache_.Insert(font, utf8, TextCache::Line{id, sizes_[id]});
  return id;
}

void WebRenderer::BeginFrame(Color clear) {
  textCache_.BeginFrame();
  clipDepth_ = 0;
  web_canvas_begin(clear.r, clear.g, clear.b);
  haveFrame_ = true;
}

bool WebRenderer::BeginPartialFrame(Color clear, const std::vector<RectF>& damage) {
  // False until a whole frame has been drawn since the start or the last resize; the caller then
  // has to draw everything, as there are no kept pixels to build on.
  if (!haveFrame_) return false;
  textCache_.BeginFrame();
  clipDepth_ = 0;
  std::vector<float> rects;
  rects.reserve(damage.size() * 4);
  // Flattened to x, y, w, h per rectangle: two rectangles become eight floats, passed with a count
  // of 2.
  for (const RectF& r : damage) rects.insert(rects.end(), {r.x, r.y, r.w, r.h});
  web_canvas_begin_partial(clear.r, clear.g, clear.b, rects.data(), static_cast<int>(damage.size()));
  return true;
}

void WebRenderer::DrawTexture(TextureId texture, const RectF& source, const Quad& target, Color tint) {
  if (tint.a <= 0) return;
  auto found = sizes_.find(texture);
  if (found == sizes_.end() || found->second.x <= 0 || found->second.y <= 0) return;
  // An empty source rectangle means the whole texture.
  const RectF src =
      (source.w == 0 || source.h == 0) ? RectF{0, 0, found->second.x, found->second.y} : source;
  // Only corners 0, 1 and 3 are sent. They fix a parallelogram whose corner 2 is p1 + p3 - p0, so
  // a picture can be moved, scaled, rotated or skewed but not bent in perspective. FillQuad sends
  // all four corners.
  const Vec2* p = target.p;
  web_canvas_draw(static_cast<int>(texture), src.x, src.y, src.w, src.h, p[0].x, p[0].y, p[1].x, p[1].y, p[3].x,
                  p[3].y, tint.r, tint.g, tint.b, tint.a);
}

void WebRenderer::FillQuad(const Quad& target, Color color) {
  if (color.a <= 0) return;
  const Vec2* p = target.p;
  web_canvas_fill(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, color.r, color.g, color.b,
                  color.a);
}

void WebRenderer::PushClip(const RectF& screenRect) {
  ++clipDepth_;
  web_canvas_push_clip(screenRect.x, screenRect.y, screenRect.w, screenRect.h);
}

void WebRenderer::PopClip() {
  // The depth counts this frame's pushes, so a surplus pop is logged and never reaches the page's
  // clips.
  if (clipDepth_ == 0) {
    log::Warning("render: PopClip without PushClip");
    return;
  }
  --clipDepth_;
  web_canvas_pop_clip();
}

bool WebRenderer::SaveScreenshot(const std::string& pngPath) {
  log::Warning("render: the browser build takes no screenshots ('" + pngPath + "'); the page's own do");
  return false;
}

}  // namespace engine
