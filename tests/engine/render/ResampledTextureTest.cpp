// A whole picture drawn much smaller than it is (a backdrop on a small window) is held at
// the size it is drawn: less memory, and it still lands exactly where the whole picture
// would. Drawn bigger later (the window grew), it is loaded again at the new size.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/render/SdlRenderer.h"
#include "engine/resources/Sprite.h"

namespace engine {
namespace {

constexpr int kW = 400, kH = 300;

std::string WritePicture() {
  const auto path =
      std::filesystem::temp_directory_path() / ("resampled-" + std::to_string(getpid()) + ".png");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  auto* px = static_cast<std::uint8_t*>(s->pixels);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      std::uint8_t* p = px + y * s->pitch + x * 4;
      p[0] = static_cast<std::uint8_t>(x * 255 / kW), p[1] = static_cast<std::uint8_t>(y * 255 / kH),
      p[2] = 90, p[3] = 255;
    }
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path.string();
}

TEST(ResampledTexture, HeldAtTheDrawnSizeAndReloadedWhenDrawnBigger) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  {
    SdlRenderer renderer(sdl, SdlRenderer::Target::Surface);
    const std::string path = WritePicture();
    Texture picture(path, {kW, kH});

    const TextureId small = picture.Acquire(renderer, {100, 75});
    ASSERT_NE(small, 0u);
    EXPECT_EQ(renderer.TextureSize(small), Vec2(kW, kH)) << "source rectangles stay in the file's pixels";
    EXPECT_EQ(renderer.TextureBytes(), 100u * 75 * 4);
    EXPECT_EQ(picture.Acquire(renderer, {60, 45}), small) << "drawn smaller still: no new load";

    // The small copy draws where the whole picture would: its far corner lands at the
    // far corner of the quad, in the colour of the picture's far corner.
    renderer.BeginFrame(Color{0, 0, 0, 1});
    renderer.DrawTexture(small, RectF{}, Quad{{{0, 0}, {100, 0}, {100, 75}, {0, 75}}}, Color{1, 1, 1, 1});
    renderer.EndFrame();
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) +
                                                             74 * target->pitch);
    const std::uint32_t corner = row[99], outside = row[101];
    EXPECT_GT((corner >> 16) & 0xFF, 240u) << std::hex << corner;
    EXPECT_GT((corner >> 8) & 0xFF, 240u) << std::hex << corner;
    EXPECT_EQ(outside & 0xFFFFFF, 0u) << "nothing drawn past the quad";

    const TextureId bigger = picture.Acquire(renderer, {300, 225});
    ASSERT_NE(bigger, 0u);
    EXPECT_EQ(renderer.TextureBytes(), 300u * 225 * 4) << "the small copy is released";
    EXPECT_EQ(picture.Acquire(renderer), picture.Acquire(renderer))
        << "wanted whole, it is loaded whole once";
    EXPECT_EQ(renderer.TextureBytes(), std::size_t{kW} * kH * 4);
    std::filesystem::remove(path);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
  SDL_Quit();
}

}  // namespace
}  // namespace engine
