/*
 * Gives a picture its renderer texture on demand and reads picture dimensions from file headers
 * without decoding pixels. Both Acquire overloads reuse the current texture while it is big
 * enough; otherwise they release it and go through Load, which records the size loaded. That
 * recorded size decides the next reuse. The header readers are separate: ReadPictureSize tells PNG
 * from JPEG by the leading bytes, and ReadOutsidePictureSize adds the size limits.
 */
#include "engine/resources/Sprite.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A picture is resampled when drawn at under nine tenths of its size on both sides: it
// then takes less memory and draws one pixel to one pixel. It is loaded again once drawn a twentieth bigger
// than loaded; never smaller again, so two uses of one picture at different sizes (a backdrop and its
// thumbnail) cannot make it load on every frame.
constexpr float kResampleBelow = 0.9f;
constexpr float kGrowthReload = 1.05f;

}  // namespace

// A zero or negative side in `pixels` means load whole. A size still unknown is then taken from
// the renderer. A failure sets failed_, which stops further attempts until another renderer is
// passed in.
void Texture::Load(Renderer& renderer, Vec2 pixels) {
  const bool whole = pixels.x <= 0 || pixels.y <= 0;
  id_ = whole ? renderer.LoadTexture(path_) : renderer.LoadTextureResampled(path_, pixels);
  loaded_ = whole ? size_ : pixels;
  if (id_ == 0) {
    failed_ = true;
    log::Error("texture cannot be loaded: " + path_);
  } else if (size_.x <= 0 || size_.y <= 0) {
    size_ = renderer.TextureSize(id_);
    if (whole) loaded_ = size_;
  }
}

void Texture::Release() {
  if (renderer_ && id_) renderer_->DestroyTexture(id_);
  id_ = 0;
}

TextureId Texture::Acquire(Renderer& renderer) {
  if (renderer_ != &renderer) {  // a new renderer (or the first): load afresh
    renderer_ = &renderer;
    // The old id belongs to the previous renderer, so it is dropped, not destroyed through the new
    // one.
    id_ = 0;
    failed_ = false;
  }
  if (id_ != 0 && (loaded_.x < size_.x || loaded_.y < size_.y)) Release();  // now wanted whole
  if (id_ == 0 && !failed_) Load(renderer, {});
  return id_;
}

// A 1000x500 picture drawn at 500x250 is loaded at that size and kept until a draw exceeds 525
// wide or 262.5 high. At 900 wide or 450 high it goes to the whole-picture overload.
TextureId Texture::Acquire(Renderer& renderer, Vec2 drawnPixels) {
  if (size_.x <= 0 || size_.y <= 0 || drawnPixels.x >= kResampleBelow * size_.x ||
      drawnPixels.y >= kResampleBelow * size_.y) {
    return Acquire(renderer);
  }
  if (renderer_ != &renderer) {
    renderer_ = &renderer;
    id_ = 0;
    failed_ = false;
  }
  const bool tooSmall =
      drawnPixels.x > kGrowthReload * loaded_.x || drawnPixels.y > kGrowthReload * loaded_.y;
  if (id_ != 0 && tooSmall) Release();
  if (id_ == 0 && !failed_) Load(renderer, drawnPixels);
  return id_;
}

namespace {

// Width and height are big-endian at bytes 16 and 20, hence the 24-byte minimum. A value with its
// top bit set turns negative and is rejected.
bool ReadPng(const std::vector<unsigned char>& b, int& w, int& h) {
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || !std::equal(kSig, kSig + 8, b.begin())) return false;
  auto be32 = [&](std::size_t i) {
    return static_cast<int>((std::uint32_t(b[i]) << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]);
  };
  w = be32(16);
  h = be32(20);
  return w > 0 && h > 0;
}

bool ReadJpeg(std::ifstream& in, int& w, int& h) {
  // A file shorter than 24 bytes left the stream at end of file, and seeking needs that state
  // cleared.
  in.clear();
  in.seekg(2);
  for (int guard = 0; guard < 10000 && in; ++guard) {
    int c = in.get();
    if (c != 0xFF) continue;
    int marker = in.get();
    while (marker == 0xFF) marker = in.get();
    // These markers stand alone, with no length field to read.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    const int len = (in.get() << 8) | in.get();
    // C4, C8 and CC lie in the frame-header range but carry no dimensions.
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      in.get();  // precision
      h = (in.get() << 8) | in.get();
      w = (in.get() << 8) | in.get();
      return in.good() && w > 0 && h > 0;
    }
    if (len < 2) return false;
    // The length counts its own two bytes, already read: 16 means skip 14.
    in.seekg(len - 2, std::ios::cur);
  }
  return false;
}

}  // namespace

bool ReadPictureSize(const std::string& filePath, int& width, int& height) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) return false;
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), 24);
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (ReadPng(head, width, height)) return true;
  if (head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8) return ReadJpeg(in, width, height);
  return false;
}

// Widened before multiplying so the product cannot overflow int. 4096x4096 is exactly 64 MB and
// passes; 8192x8192 needs 256 MB and fails.
bool PictureSizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         static_cast<long long>(width) * height * 4 <= kMaxPictureBytes;
}

bool ReadOutsidePictureSize(const std::string& filePath, int& width, int& height) {
  if (!ReadPictureSize(filePath, width, height) || width <= 0 || height <= 0) {
    log::Warning("not a picture: " + filePath);
    return false;
  }
  if (!PictureSizeAllowed(width, height)) {
    log::Warning("picture " + filePath + " is " + std::to_string(width) + "x" + std::to_string(height) +
                 ", larger than " + std::to_string(kMaxPictureSide) + " a side or " +
                 std::to_string(kMaxPictureBytes >> 20) + " MB decoded; skipped");
    return false;
  }
  return true;
}

}  // namespace engine
