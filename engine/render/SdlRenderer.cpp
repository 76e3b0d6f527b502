#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Text lines kept as textures: enough for every label of a busy screen, few enough that
// a screen full of changing numbers cannot grow the memory without bound.
constexpr std::size_t kTextCacheLines = 160;
constexpr std::uint64_t kTextIdleFrames = 120;
constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
// Stretched copies kept for the software renderer: bounded, and a copy unused for a few
// seconds goes first when the bound is reached.
constexpr std::size_t kStretchedBytes = 12u << 20;
constexpr std::uint64_t kStretchedIdleFrames = 180;
constexpr int kStretchedLargestSide = 1024;

Uint8 ToByte(float component) {
  return static_cast<Uint8>(std::lround(Clamp01(component) * 255.f));
}

SDL_Color ToSdl(Color c) {
  return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Texture coordinates start at zero: DrawTexture overwrites them afterwards, and FillQuad, which
// binds no texture, leaves them.
void SetQuadVertices(SDL_Vertex (&v)[4], const Quad& quad, Color color) {
  SDL_Color sdlColor = ToSdl(color);
  for (int i = 0; i < 4; ++i) {
    v[i].position = SDL_FPoint{quad.p[i].x, quad.p[i].y};
    v[i].color = sdlColor;
    v[i].tex_coord = SDL_FPoint{0, 0};
  }
}

// Two triangles sharing the diagonal from corner 0 to corner 2, so the corners must run around the
// outline in order.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// How far outside the output a vertex may lie. SDL's software rasteriser works in fixed
// point and fails on triangles tens of thousands of pixels wide, so bigger quads are
// cut to the output first (exactly, for the axis-aligned quads nearly everything is).
constexpr float kVertexReach = 4096;

// Has to run before WithinReach: comparisons with NaN are false, so a NaN corner would pass there
// as being in range.
bool Finite(const Quad& q) {
  for (const Vec2& p : q.p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

bool WithinReach(const Quad& q, Vec2 output) {
  for (const Vec2& p : q.p) {
    if (p.x < -kVertexReach || p.y < -kVertexReach || p.x > output.x + kVertexReach ||
        p.y > output.y + kVertexReach) {
      return false;
    }
  }
  return true;
}

bool IsAligned(const Quad& q) {
  return q.p[0].y == q.p[1].y && q.p[2].y == q.p[3].y && q.p[0].x == q.p[3].x && q.p[1].x == q.p[2].x;
}

bool InsideOutput(const Quad& q, Vec2 output) {
  for (const Vec2& p : q.p)
    if (p.x < 0 || p.y < 0 || p.x > output.x || p.y > output.y) return false;
  return true;
}

}  // namespace

bool CutAlignedQuad(Quad& quad, RectF& uv, const RectF& bounds) {
  if (!IsAligned(quad)) return false;
  const Vec2* p = quad.p;
  float x0 = p[0].x, x1 = p[1].x, y0 = p[0].y, y1 = p[3].y;
  if (x0 == x1 || y0 == y1) return false;
  auto cut = [](float a, float b, float lo, float hi, float& ta, float& tb) {
    // The parameter range [ta, tb] of the segment a..b that lies inside lo..hi.
    float t0 = (lo - a) / (b - a), t1 = (hi - a) / (b - a);
    ta = std::clamp(std::min(t0, t1), 0.f, 1.f);
    tb = std::clamp(std::max(t0, t1), 0.f, 1.f);
  };
  float sx0, sx1, sy0, sy1;
  cut(x0, x1, bounds.x, bounds.x + bounds.w, sx0, sx1);
  cut(y0, y1, bounds.y, bounds.y + bounds.h, sy0, sy1);
  if (sx0 >= sx1 || sy0 >= sy1) return false;  // entirely outside
  float nx0 = Lerp(x0, x1, sx0), nx1 = Lerp(x0, x1, sx1), ny0 = Lerp(y0, y1, sy0), ny1 = Lerp(y0, y1, sy1);
  quad = Quad{{{nx0, ny0}, {nx1, ny0}, {nx1, ny1}, {nx0, ny1}}};
  uv = RectF{uv.x + uv.w * sx0, uv.y + uv.h * sy0, uv.w * (sx1 - sx0), uv.h * (sy1 - sy0)};
  return true;
}

bool FitQuadToOutput(Quad& quad, RectF& uv, Vec2 output) {
  if (!Finite(quad)) return false;
  if (WithinReach(quad, output)) return true;
  // A huge rotated quad has nothing sensible to show.
  return CutAlignedQuad(quad, uv, RectF{-1, -1, output.x + 2, output.y + 2});
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Target target)
    : renderer_(renderer),
      target_(target),
      textCache_(kTextCacheLines, kTextIdleFrames, [this](TextureId id) { DestroyTexture(id); }) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // A software texture is plain memory, locked without a copy; a GPU driver would keep
    // a second, CPU-side buffer for every streaming texture instead.
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_)
      for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888) decodeInPlace_ = true;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  textCache_.Clear();
  for (auto& [key, copy] : stretched_) SDL_DestroyTexture(copy.texture);
  for (auto& [id, entry] : textures_) SDL_DestroyTexture(entry.texture);
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
}

std::size_t SdlRenderer::TextureBytes() const {
  std::size_t bytes = 0;
  for (const auto& [id, entry] : textures_) {
    int w = 0, h = 0;
    SDL_QueryTexture(entry.texture, nullptr, nullptr, &w, &h);
    bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  }
  return bytes;
}

std::string SdlRenderer::DriverName() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}

Vec2 SdlRenderer::OutputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

TextureId SdlRenderer::Register(SDL_Texture* texture) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  return Register(texture, w, h);
}

TextureId SdlRenderer::Register(SDL_Texture* texture, int logicalW, int logicalH) {
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  TextureId id = nextTexture_++;
  textures_.emplace(id, TextureEntry{texture, logicalW, logicalH});
  return id;
}

// Decodes a PNG file straight into a new streaming texture's pixels. Null when the file
// is no PNG libpng can read (the caller then takes the general path).
SDL_Texture* SdlRenderer::DecodePngInPlace(const std::string& filePath) {
  // libpng's simplified API works in two steps: the first reads the header, which gives the size
  // needed to create the texture, and the second writes the pixels into the locked memory.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, filePath.c_str())) return nullptr;
  // ARGB8888 is one 32-bit word per pixel: bytes B, G, R, A in memory on little-endian
  // machines, A, R, G, B on big-endian ones.
  image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           static_cast<int>(image.width), static_cast<int>(image.height));
  void* pixels = nullptr;
  int pitch = 0;
  if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    if (texture) SDL_DestroyTexture(texture);
    // The second step was not reached, so libpng still holds its read state and the open file.
    png_image_free(&image);
    return nullptr;
  }
  // The stride must be the pitch SDL reports, since texture rows may be longer than width * 4
  // bytes.
  const bool read = png_image_finish_read(&image, nullptr, pixels, pitch, nullptr) != 0;
  SDL_UnlockTexture(texture);
  if (!read) {
    log::Warning("render: cannot decode '" + filePath + "': " + image.message);
    SDL_DestroyTexture(texture);
    png_image_free(&image);
    return nullptr;
  }
  return texture;
}

TextureId SdlRenderer::LoadTexture(const std::string& filePath) {
  if (decodeInPlace_) {
    // Compares the extension in lower case, so "CARD.PNG" also qualifies. A null from
    // DecodePngInPlace is not final: the same file is then tried through SDL_image.
    const std::size_t dot = filePath.rfind('.');
    std::string ext = dot == std::string::npos ? "" : filePath.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "png")
      if (SDL_Texture* texture = DecodePngInPlace(filePath)) return Register(texture);
  }
  SDL_Surface* surface = IMG_Load(filePath.c_str());
  if (!surface) {
    log::Warning("render: cannot read image '" + filePath + "': " + IMG_GetError());
    return 0;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  // The texture has its own copy of the pixels by now, so the surface can go whether or not the
  // creation succeeded.
  SDL_FreeSurface(surface);
  if (!texture) {
    log::Warning("render: cannot make a texture of '" + filePath + "': " + SDL_GetError());
    return 0;
  }
  return Register(texture);
}

// Texture coordinates are divided by the logical size when drawn, so a texture smaller
// than its picture draws exactly where the whole one would.
TextureId SdlRenderer::LoadTextureResampled(const std::string& filePath, Vec2 pixels) {
  SDL_Surface* full = IMG_Load(filePath.c_str());
  if (!full) {
    log::Warning("render: cannot read image '" + filePath + "': " + IMG_GetError());
    return 0;
  }
  const int w = full->w, h = full->h;
  const int tw = std::clamp(static_cast<int>(std::ceil(pixels.x)), 1, w);
  const int th = std::clamp(static_cast<int>(std::ceil(pixels.y)), 1, h);
  if (full->format->BytesPerPixel != 4 || (tw == w && th == h)) {
    SDL_FreeSurface(full);
    return LoadTexture(filePath);
  }
  // Stretched straight into the texture's own pixels: the whole picture is the only
  // other copy held while it loads.
  const Uint32 format = full->format->format;
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, tw, th);
  void* pixelsOut = nullptr;
  int pitch = 0;
  bool ok = texture && SDL_LockTexture(texture, nullptr, &pixelsOut, &pitch) == 0;
  if (ok) {
    SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(pixelsOut, tw, th, 32, pitch, format);
    ok = into && SDL_SoftStretchLinear(full, nullptr, into, nullptr) == 0;
    if (into) SDL_FreeSurface(into);
    SDL_UnlockTexture(texture);
  }
  SDL_FreeSurface(full);
  if (!ok) {
    log::Warning("render: cannot resample '" + filePath + "': " + SDL_GetError());
    if (texture) SDL_DestroyTexture(texture);
    return LoadTexture(filePath);
  }
  return Register(texture, w, h);
}

// Expects tightly packed rows of R, G, B, A bytes, width * 4 each: a 100 by 50 picture needs 20000
// bytes. SDL copies them, so the caller keeps its buffer.
TextureId SdlRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  if (width <= 0 || height <= 0 || !rgba) {
    log::Warning("render: CreateTexture needs a size and pixels");
    return 0;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture || SDL_UpdateTexture(texture, nullptr, rgba, width * 4) != 0) {
    log::Warning(std::string("render: cannot create a texture: ") + SDL_GetError());
    if (texture) SDL_DestroyTexture(texture);
    return 0;
  }
  return Register(texture);
}

void SdlRenderer::DestroyTexture(TextureId texture) {
  auto found = textures_.find(texture);
  if (found == textures_.end()) return;
  DropStretched(texture);
  SDL_DestroyTexture(found->second.texture);
  textures_.erase(found);
}

Vec2 SdlRenderer::TextureSize(TextureId texture) const {
  auto found = textures_.find(texture);
  if (found == textures_.end()) return {};
  return {static_cast<float>(found->second.width), static_cast<float>(found->second.height)};
}

FontId SdlRenderer::LoadFont(const std::string& filePath, int pixelSize) {
  return fonts_.Load(filePath, pixelSize);
}

Vec2 SdlRenderer::MeasureText(FontId font, std::string_view utf8) {
  return fonts_.Measure(font, utf8);
}

// The returned id belongs to the cache and is freed once the line goes idle, so callers should ask
// again in each frame they draw it; that call is also what marks the line as used.
TextureId SdlRenderer::TextTexture(FontId font, std::string_view utf8) {
  if (utf8.empty()) return 0;
  if (const TextCache::Line* line = textCache_.Find(font, utf8)) return line->texture;
  TTF_Font* ttf = fonts_.Get(font);
  if (!ttf) return 0;
  // SDL_ttf reads up to a terminating zero, which a string_view does not promise.
  std::string text(utf8);
  // Rendered in white so that the tint in DrawTexture gives the final colour; one cached line then
  // serves every colour, and the key needs none.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) {
    log::Warning(std::string("render: cannot render text: ") + TTF_GetError());
    return 0;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) return 0;
  TextureId id = Register(texture);
  textCache_.Insert(font, utf8, TextCache::Line{id, TextureSize(id)});
  return id;
}

// Called at the start of each frame, so a resized window gets a matching texture on its next
// frame. False means the drawing goes straight to the renderer's own target.
bool SdlRenderer::EnsureFrameTexture() {
  if (target_ != Target::Window || !SDL_RenderTargetSupported(renderer_)) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return false;
  if (frameTexture_ && w == frameWidth_ && h == frameHeight_) return true;
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  frameWidth_ = w;
  frameHeight_ = h;
  // The new texture holds no picture yet, so there is nothing to repaint or save until EndFrame
  // runs.
  haveFrame_ = false;
  if (!frameTexture_)
    log::Warning(std::string("render: no frame texture, drawing straight: ") + SDL_GetError());
  return frameTexture_ != nullptr;
}

void SdlRenderer::BeginDrawing() {
  ++frame_;
  TrimStretched();
  textCache_.BeginFrame();
  fonts_.BeginFrame();
  clips_.clear();
  clippedOut_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  inFrame_ = true;
}

void SdlRenderer::BeginFrame(Color clear) {
  damage_.clear();
  if (EnsureFrameTexture()) SDL_SetRenderTarget(renderer_, frameTexture_);
  BeginDrawing();
  SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

// The kept frame (the frame texture of a window, or the surface itself) still holds the
// last frame outside the damage, so only the damage is cleared and drawn again.
bool SdlRenderer::BeginPartialFrame(Color clear, const std::vector<RectF>& damage) {
  if (!haveFrame_ || inFrame_) return false;
  if (target_ == Target::Window && !(EnsureFrameTexture() && haveFrame_)) return false;
  if (target_ == Target::Window) SDL_SetRenderTarget(renderer_, frameTexture_);
  BeginDrawing();
  damage_.clear();
  for (const RectF& r : damage)
    damage_.push_back(
        SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)});
  SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);  // a clear sets, it does not blend
  SDL_RenderFillRects(renderer_, damage_.data(), static_cast<int>(damage_.size()));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

void SdlRenderer::DrawTexture(TextureId texture, const RectF& source, const Quad& target, Color tint) {
  if (clippedOut_ || tint.a <= 0) return;
  auto found = textures_.find(texture);
  if (found == textures_.end()) return;
  const TextureEntry& entry = found->second;
  if (entry.width <= 0 || entry.height <= 0) return;
  // An empty source rectangle means the whole texture.
  RectF src = (source.w == 0 || source.h == 0)
                  ? RectF{0, 0, static_cast<float>(entry.width), static_cast<float>(entry.height)}
                  : source;
  RectF uv{src.x / entry.width, src.y / entry.height, src.w / entry.width, src.h / entry.height};
  Quad quad = target;
  const Vec2 output = OutputSize();
  if (!FitQuadToOutput(quad, uv, output)) return;
  // SDL's software renderer stretches a picture that reaches past the output's edge
  // through a temporary picture of its whole stretched size (a cover-scaled backdrop:
  // a window-sized allocation and stretch on every draw). Cut to the output, it
  // stretches only what shows.
  if (software_ && IsAligned(quad) && !InsideOutput(quad, output) &&
      !CutAlignedQuad(quad, uv, RectF{0, 0, output.x, output.y}))
    return;  // wholly off the output
  SDL_Texture* drawn = entry.texture;
  if (software_ && IsAligned(quad) && InsideOutput(quad, output)) {
    if (SDL_Texture* copy = StretchedCopy(texture, entry.texture, uv, quad)) {
      drawn = copy;
      uv = RectF{0, 0, 1, 1};
    }
  }
  SDL_Vertex v[4];
  SetQuadVertices(v, quad, tint);
  v[0].tex_coord = {uv.x, uv.y};
  v[1].tex_coord = {uv.x + uv.w, uv.y};
  v[2].tex_coord = {uv.x + uv.w, uv.y + uv.h};
  v[3].tex_coord = {uv.x, uv.y + uv.h};
  SDL_RenderGeometry(renderer_, drawn, v, 4, kQuadIndices, 6);
}

// SDL's software renderer stretches a blended picture with smoothing through temporary
// pictures on every draw (most of a frame's cost when cards, atlas parts drawn at the
// table's card size, move), and there it tints the result only in part. A stretched
// part is instead stretched once into a copy of its drawn size, kept, and drawn one
// pixel to one pixel, tinted in full, with `quad` moved onto whole pixels. Null when the
// part is drawn unstretched or is too big to keep.
SDL_Texture* SdlRenderer::StretchedCopy(TextureId id, SDL_Texture* source, const RectF& uv, Quad& quad) {
  int tw = 0, th = 0;
  SDL_QueryTexture(source, nullptr, nullptr, &tw, &th);
  const float fx = uv.x * tw, fy = uv.y * th, fw = uv.w * tw, fh = uv.h * th;
  const int sx = static_cast<int>(std::lround(fx)), sy = static_cast<int>(std::lround(fy));
  const int sw = static_cast<int>(std::lround(fw)), sh = static_cast<int>(std::lround(fh));
  const int dw = static_cast<int>(std::lround(quad.p[1].x - quad.p[0].x));
  const int dh = static_cast<int>(std::lround(quad.p[3].y - quad.p[0].y));
  const bool wholePixels = std::abs(fx - sx) < 0.01f && std::abs(fy - sy) < 0.01f &&
                           std::abs(fw - sw) < 0.01f && std::abs(fh - sh) < 0.01f;
  if (!wholePixels || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || (dw == sw && dh == sh) ||
      dw > kStretchedLargestSide || dh > kStretchedLargestSide)
    return nullptr;
  const StretchKey key{id, sx, sy, sw, sh, dw, dh};
  auto found = stretched_.find(key);
  if (found == stretched_.end()) {
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, dw, dh);
    if (!copy) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, copy);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);  // the copy takes the part's own alpha
    const SDL_Rect from{sx, sy, sw, sh};
    SDL_RenderCopy(renderer_, source, &from, nullptr);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, previous);
    ApplyClip();  // a change of target resets the clip
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    const std::size_t bytes = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4;
    found = stretched_.emplace(key, Stretched{copy, frame_, bytes}).first;
    stretchedBytes_ += bytes;
  }
  found->second.lastFrame = frame_;
  const float x0 = std::round(quad.p[0].x), y0 = std::round(quad.p[0].y);
  quad = Quad{{{x0, y0}, {x0 + dw, y0}, {x0 + dw, y0 + dh}, {x0, y0 + dh}}};
  return found->second.texture;
}

void SdlRenderer::DropStretched(TextureId id) {
  for (auto it = stretched_.begin(); it != stretched_.end();) {
    if (std::get<0>(it->first) != id) {
      ++it;
      continue;
    }
    stretchedBytes_ -= it->second.bytes;
    SDL_DestroyTexture(it->second.texture);
    it = stretched_.erase(it);
  }
}

// Copies idle for a few seconds go; over the bound, the least recently drawn go too.
void SdlRenderer::TrimStretched() {
  while (!stretched_.empty()) {
    auto oldest = stretched_.begin();
    for (auto it = stretched_.begin(); it != stretched_.end(); ++it)
      if (it->second.lastFrame < oldest->second.lastFrame) oldest = it;
    if (stretchedBytes_ <= kStretchedBytes && oldest->second.lastFrame + kStretchedIdleFrames > frame_) break;
    stretchedBytes_ -= oldest->second.bytes;
    SDL_DestroyTexture(oldest->second.texture);
    stretched_.erase(oldest);
  }
}

void SdlRenderer::FillQuad(const Quad& target, Color color) {
  if (clippedOut_ || color.a <= 0) return;
  Quad quad = target;
  // FitQuadToOutput needs a texture rectangle to move along; without a texture the result is
  // dropped.
  RectF unusedUv{0, 0, 1, 1};
  if (!FitQuadToOutput(quad, unusedUv, OutputSize())) return;
  SDL_Vertex v[4];
  SetQuadVertices(v, quad, color);
  SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuadIndices, 6);
}

// The top of the stack is already the intersection of all outer clips, so one comparison is
// enough. Pushing {80, 50, 50, 50} inside {0, 0, 100, 100} stores {80, 50, 20, 50}. Rectangles
// that do not meet store a zero size, and are still pushed so that the matching PopClip stays in
// step.
void SdlRenderer::PushClip(const RectF& screenRect) {
  RectF clip = screenRect;
  if (!clips_.empty()) {
    const RectF& outer = clips_.back();
    float x0 = std::max(clip.x, outer.x), y0 = std::max(clip.y, outer.y);
    float x1 = std::min(clip.x + clip.w, outer.x + outer.w),
          y1 = std::min(clip.y + clip.h, outer.y + outer.h);
    clip = RectF{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  clips_.push_back(clip);
  ApplyClip();
}

void SdlRenderer::PopClip() {
  if (clips_.empty()) {
    log::Warning("render: PopClip without PushClip");
    return;
  }
  clips_.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  if (clips_.empty()) {
    clippedOut_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const RectF& c = clips_.back();
  // Whole pixels covering the rectangle; an empty clip draws nothing at all.
  int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
  int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
  // The size is tested as well as the pixels: a zero-width clip at x = 10.5 would round out to the
  // pixel column 10..11. A clip from 10.4 to 15.6 covers pixels 10 to 16.
  clippedOut_ = c.w <= 0 || c.h <= 0 || x1 <= x0 || y1 <= y0;
  // SDL keeps its previous rectangle here; the draw calls check clippedOut_ and submit nothing
  // until the next ApplyClip.
  if (clippedOut_) return;
  SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlRenderer::EndFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  if (!clips_.empty()) {
    log::Warning("render: frame ended with " + std::to_string(clips_.size()) + " clip(s) still pushed");
    clips_.clear();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  clippedOut_ = false;
  haveFrame_ = true;
  if (target_ == Target::Surface) {
    SDL_RenderFlush(renderer_);
    return;
  }
  if (frameTexture_) SDL_SetRenderTarget(renderer_, nullptr);
  if (frameTexture_ && !damage_.empty()) {
    PresentDamage();
    return;
  }
  if (frameTexture_) SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
  Present();
}

// A partial frame reaches the window as its changed rectangles only. With the software
// renderer the window surface is the renderer's own output, so it is updated by
// rectangle: a card dragged across a still table costs a few small copies, not a copy
// and a push of the whole window. Other drivers redraw their back buffer whole, which a
// graphics device does cheaply.
void SdlRenderer::PresentDamage() {
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  if (!window || !software_) {
    SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
    Present();
    return;
  }
  for (const SDL_Rect& r : damage_) SDL_RenderCopy(renderer_, frameTexture_, &r, &r);
  PaceWithoutVsync();
  SDL_RenderFlush(renderer_);
  SDL_UpdateWindowSurfaceRects(window, damage_.data(), static_cast<int>(damage_.size()));
  lastPresent_ = std::chrono::steady_clock::now();
  if (++framesPresented_ == 1 && onFirstPresent_) onFirstPresent_();
}

// Refuses while a frame is being drawn, since the frame texture is then the render target and only
// partly filled. The copy is repeated because the back buffer's contents are undefined after a
// present.
bool SdlRenderer::PresentKeptFrame() {
  if (target_ != Target::Window || !frameTexture_ || !haveFrame_ || inFrame_) return false;
  SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
  Present();
  return true;
}

void SdlRenderer::Present() {
  PaceWithoutVsync();
  SDL_RenderPresent(renderer_);
  lastPresent_ = std::chrono::steady_clock::now();
  // The count goes up on every present, repaints included, so the callback can run only on the
  // first.
  if (++framesPresented_ == 1 && onFirstPresent_) onFirstPresent_();
}

// Without vsync (the software renderer) presents are spaced to 60 a second, so a busy
// animation does not burn a whole core drawing frames nobody can see.
void SdlRenderer::PaceWithoutVsync() {
  // Before the first present lastPresent_ has no meaningful time, so that frame goes out at once.
  if (vsync_ || framesPresented_ == 0) return;
  // Measured from the end of the previous present: 10 ms after it, about 6.7 ms of sleep remain. A
  // late frame does not sleep, and the lost time is not made up.
  auto due = lastPresent_ + kFrameInterval;
  auto now = std::chrono::steady_clock::now();
  if (now < due) std::this_thread::sleep_for(due - now);
}

bool SdlRenderer::SaveScreenshot(const std::string& pngPath) {
  if (!haveFrame_) {
    log::Warning("render: no finished frame to save as '" + pngPath + "'");
    return false;
  }
  if (target_ == Target::Window && !frameTexture_) {
    log::Warning("render: this renderer keeps no frame texture, cannot save '" + pngPath + "'");
    return false;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  // Reading pixels and asking for the output size both use the current target, so the switch must
  // precede them; the previous target is restored below, even when reading failed.
  if (target_ == Target::Window) SDL_SetRenderTarget(renderer_, frameTexture_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                            surface->pitch) == 0;
  if (target_ == Target::Window) SDL_SetRenderTarget(renderer_, previous);
  if (!ok) log::Warning(std::string("render: cannot read the frame: ") + SDL_GetError());
  ok = ok && SaveSurfaceAsOpaquePng(surface, pngPath);
  if (surface) SDL_FreeSurface(surface);
  return ok;
}

// Changes the surface itself, not a copy. Other pixel formats are refused because only in RGBA32
// is alpha sure to be the fourth byte of each pixel.
bool SaveSurfaceAsOpaquePng(SDL_Surface* surface, const std::string& pngPath) {
  if (!surface || surface->format->format != SDL_PIXELFORMAT_RGBA32) return false;
  for (int y = 0; y < surface->h; ++y) {
    // Steps by pitch, since rows may carry padding after the last pixel.
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) row[x * 4 + 3] = 255;
  }
  if (IMG_SavePNG(surface, pngPath.c_str()) != 0) {
    log::Warning("render: cannot write '" + pngPath + "': " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
