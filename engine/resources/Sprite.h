// Textures and sprites. A Texture is a picture file whose renderer texture is created
// lazily, the first time something draws it, so headless runs without a renderer
// still load every sprite's metadata.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class Texture {
 public:
  explicit Texture(std::string filePath, Vec2 pixelSize) : path_(std::move(filePath)), size_(pixelSize) {}
  const std::string& FilePath() const { return path_; }
  // Pixel size from the file's header (0 x 0 when it could not be read).
  Vec2 PixelSize() const { return size_; }
  // The renderer's texture, loaded on first use; 0 when the file cannot be loaded
  // (logged once per renderer).
  TextureId Acquire(Renderer& renderer);
  // The same, for a picture drawn whole at `drawnPixels` on screen: a picture drawn much
  // smaller than it is (a backdrop on a small window) is loaded resampled to that size,
  // and loaded again when it is later drawn bigger (the window grew).
  TextureId Acquire(Renderer& renderer, Vec2 drawnPixels);

 private:
  void Release();
  void Load(Renderer& renderer, Vec2 pixels);

  std::string path_;
  Vec2 size_;
  Renderer* renderer_ = nullptr;
  TextureId id_ = 0;
  Vec2 loaded_;  // pixel size the renderer's texture was loaded at
  bool failed_ = false;
};

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  RectF rect;                      // page pixels, x, y = top-left corner
  float border[4] = {0, 0, 0, 0};  // left, top, right, bottom insets in page pixels
  Vec2 pivot{0.5f, 0.5f};          // 0..1, y up
  float pixelsPerUnit = 1;

  // Natural size in layout (or world) units.
  Vec2 Size() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
  bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

// Width and height of a PNG or JPEG file read from its header; false when unreadable.
bool ReadPictureSize(const std::string& filePath, int& width, int& height);

// The largest picture the game decodes: 8192 pixels a side and 64 MB of decoded pixels
// (four bytes each). A header can claim any size; a 100000x100000 one would ask for 37 GiB.
constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPictureBytes = 64LL * 1024 * 1024;
bool PictureSizeAllowed(int width, int height);
// ReadPictureSize for a picture from outside the game (the player's own files): false,
// with a log line, when it is unreadable or larger than the limits above.
bool ReadOutsidePictureSize(const std::string& filePath, int& width, int& height);

}  // namespace engine
