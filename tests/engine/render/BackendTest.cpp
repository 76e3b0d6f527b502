/*
 * Checks the headless and the window backend through the same small scene, then reads the saved
 * PNG back and compares single pixels. A shared fixture gives each test a folder in the temp
 * directory, draws the scene with one helper and judges it with another, so the two must change
 * together. Other tests feed events in and poll them out, compare text measures with text
 * textures, and load pictures that are good, broken or absent. The last two call the quad and
 * window fitting functions directly, without a backend. Tests that need a window run only with
 * SDL's dummy video driver, and the text test needs an installed font.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Backend.h"
#include "engine/render/NullBackend.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Fonts.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Corners run clockwise on screen from the top left: (10, 10, 20, 20) gives (10,10), (30,10),
// (30,30), (10,30). The fitting tests index the corners by this order.
Quad QuadOf(RectF r) {
  return Quad{{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}};
}

// A PNG read back as straight RGBA bytes.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  // Converts whatever format the file has into bytes ordered R, G, B, A on any machine, so At can
  // pick channels by position. If the file can't be loaded, the result is 0 by 0 with no bytes,
  // and At must not be called on it.
  static Picture Load(const std::string& path) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return picture;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    picture.width = converted->w;
    picture.height = converted->h;
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4;
    // copying the block whole would carry the padding along and shift later rows.
    for (int y = 0; y < converted->h; ++y) {
      auto* row = static_cast<std::uint8_t*>(converted->pixels) + y * converted->pitch;
      picture.rgba.insert(picture.rgba.end(), row, row + converted->w * 4);
    }
    SDL_FreeSurface(converted);
    return picture;
  }
  // 0xRRGGBB of a pixel.
  std::uint32_t At(int x, int y) const {
    // Rows are packed without gaps, four bytes per pixel: in a picture 64 wide, pixel (2, 1)
    // starts at byte (64 + 2) * 4 = 264. There is no range check, so x and y must lie inside the
    // picture. Alpha is left out of the result.
    const std::uint8_t* p = &rgba[(y * width + x) * 4];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
};

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture don't find each other's files.
    // That matters where a test asserts that a file does not exist.
    folder = fs::temp_directory_path() /
             ("render-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string PathOf(const std::string& name) const { return (folder / name).string(); }

  // A backdrop, a tinted white texture, a clipped fill: each visible at a known pixel.
  static void DrawTestFrame(Renderer& r) {
    // Opaque white leaves the tint as the only source of colour: white multiplied by 0x00ff00 is
    // exactly 0x00ff00, so the pixel can be compared without a tolerance.
    const std::uint8_t white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                       255, 255, 255, 255, 255, 255, 255, 255};
    TextureId texture = r.CreateTexture(2, 2, white);
    r.BeginFrame(Color::Hex(0x0000ff));
    r.DrawTexture(texture, RectF{0, 0, 2, 2}, QuadOf({10, 10, 20, 20}), Color::Hex(0x00ff00));
    r.PushClip({40, 0, 10, 100});
    r.FillQuad(QuadOf({30, 10, 30, 20}), Color::Hex(0xff0000));  // only x 40..50 survives
    r.PopClip();
    r.PushClip({0, 0, 5, 5});
    r.PushClip({60, 60, 5, 5});  // disjoint with the outer clip: nothing at all
    r.FillQuad(QuadOf({0, 0, 64, 64}), Color::Hex(0xffffff));
    r.PopClip();
    r.PopClip();
    r.EndFrame();
  }
  // The sample points sit well inside their areas, so rounding at an edge can't change the
  // outcome. (20, 20) is the centre of the textured quad, which spans 10..30 both ways.
  static void ExpectTestFrame(const Picture& p) {
    EXPECT_EQ(p.At(2, 2), 0x0000ffu) << "backdrop";
    EXPECT_EQ(p.At(20, 20), 0x00ff00u) << "tinted texture";
    EXPECT_EQ(p.At(45, 20), 0xff0000u) << "inside the clip";
    // x 35 lies inside the filled quad, which starts at 30, but left of the clip, which starts at
    // 40. Only clipping can keep the backdrop here.
    EXPECT_EQ(p.At(35, 20), 0x0000ffu) << "outside the clip";
    // (62, 62) is inside the inner clip taken alone, which spans 60..65. It would turn white if a
    // nested clip replaced the outer one instead of being intersected with it.
    EXPECT_EQ(p.At(62, 62), 0x0000ffu) << "an empty nested clip draws nothing";
  }

  fs::path folder;
};

TEST_F(BackendTest, UnknownNameGivesNoBackend) {
  EXPECT_EQ(CreateBackend("vulkan", {}), nullptr);
}

TEST_F(BackendTest, NullBackendNeedsNothingAndDrawsNothing) {
  BackendOptions options;
  options.width = 320;
  options.height = 480;
  auto backend = CreateBackend("null", options);
  ASSERT_NE(backend, nullptr);
  EXPECT_STREQ(backend->Name(), "null");
  EXPECT_EQ(backend->Size(), Vec2(320, 480));
  InputEvent event;
  EXPECT_FALSE(backend->PollEvent(event));
  backend->WaitForEvent(10.0);  // returns at once: headless runs never sleep
  Renderer& r = backend->GetRenderer();
  EXPECT_EQ(r.OutputSize(), Vec2(320, 480));
  // The whole scene must be accepted without drawing anything, so callers need no special case for
  // a run without pixels.
  DrawTestFrame(r);
  // captureFrames was not set, so there are no pixels to save. The call has to report that and
  // must not leave an empty file behind.
  EXPECT_FALSE(r.SaveScreenshot(PathOf("none.png")));
  EXPECT_FALSE(fs::exists(PathOf("none.png")));
}

TEST_F(BackendTest, NullBackendHandsOnInjectedEvents) {
  NullBackend backend(BackendOptions{});
  InputEvent resize;
  resize.type = InputEvent::Type::WindowResized;
  resize.size = {1280, 720};
  backend.Inject(resize);
  InputEvent out;
  ASSERT_TRUE(backend.PollEvent(out));
  // The sizes are read after the poll: once a resize has been handed out, the backend and its
  // renderer must both report the new size, or layout and drawing would disagree.
  EXPECT_EQ(out.type, InputEvent::Type::WindowResized);
  EXPECT_EQ(backend.Size(), Vec2(1280, 720));
  EXPECT_EQ(backend.GetRenderer().OutputSize(), Vec2(1280, 720));
  EXPECT_FALSE(backend.PollEvent(out));
}

TEST_F(BackendTest, HeadlessCaptureWritesTheFrameAsPng) {
  BackendOptions options;
  options.width = 64;
  options.height = 96;
  options.captureFrames = true;
  auto backend = CreateBackend("null", options);
  ASSERT_NE(backend, nullptr);
  Renderer& r = backend->GetRenderer();
  // Capturing is on, but a screenshot shows a finished frame, so the call fails until the first
  // EndFrame.
  EXPECT_FALSE(r.SaveScreenshot(PathOf("early.png"))) << "no frame was finished yet";
  DrawTestFrame(r);
  ASSERT_TRUE(r.SaveScreenshot(PathOf("frame.png")));
  Picture picture = Picture::Load(PathOf("frame.png"));
  EXPECT_EQ(picture.width, 64);
  EXPECT_EQ(picture.height, 96);
  ExpectTestFrame(picture);
}

TEST_F(BackendTest, WindowBackendDrawsAndCapturesOnTheDummyDriver) {
  // SDL_getenv returns null for an unset variable, and a std::string must not be built from null,
  // hence the fallback to an empty text.
  if (std::string(SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "") != "dummy") {
    GTEST_SKIP() << "runs with SDL_VIDEODRIVER=dummy";
  }
  BackendOptions options;
  options.width = 64;
  options.height = 96;
  auto backend = CreateBackend("sdl", options);
  ASSERT_NE(backend, nullptr);
  EXPECT_STREQ(backend->Name(), "sdl");
  EXPECT_EQ(backend->Size(), Vec2(64, 96));
  Renderer& r = backend->GetRenderer();
  DrawTestFrame(r);
  DrawTestFrame(r);  // the kept frame survives presenting twice
  ASSERT_TRUE(r.SaveScreenshot(PathOf("window.png")));
  Picture picture = Picture::Load(PathOf("window.png"));
  EXPECT_EQ(picture.width, 64);
  EXPECT_EQ(picture.height, 96);
  ExpectTestFrame(picture);
}

TEST_F(BackendTest, WindowBackendHandsOnTranslatedSdlEvents) {
  if (std::string(SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "") != "dummy") {
    GTEST_SKIP() << "runs with SDL_VIDEODRIVER=dummy";
  }
  auto backend = CreateBackend("sdl", BackendOptions{});
  ASSERT_NE(backend, nullptr);
  InputEvent event;
  // Creating a window can queue events of its own. They are drained first, or the polls below
  // would return them ahead of the pushed ones.
  while (backend->PollEvent(event)) {
  }  // the window's own start-up events

  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 30;
  press.button.y = 40;
  // Placed between the press and the quit on purpose: the second poll has to step over it and
  // return the quit in the same call, not report an empty queue.
  SDL_Event ignored{};
  ignored.type = SDL_KEYDOWN;
  ignored.key.keysym.sym = SDLK_F12;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // SDL copies each event into its queue, so the local structs need not outlive the push. The
  // order of the list is the order in which they are polled.
  for (SDL_Event* e : {&press, &ignored, &quit}) SDL_PushEvent(e);

  backend->WaitForEvent(5.0);  // events are queued: returns at once, leaving them queued
  ASSERT_TRUE(backend->PollEvent(event));
  EXPECT_EQ(event.type, InputEvent::Type::PointerDown);
  EXPECT_EQ(event.position, Vec2(30, 40));
  ASSERT_TRUE(backend->PollEvent(event)) << "the unused key is skipped, not returned";
  EXPECT_EQ(event.type, InputEvent::Type::Quit);
  EXPECT_FALSE(backend->PollEvent(event));
}

TEST_F(BackendTest, TextTexturesAreCachedAndSizedLikeTheirMeasure) {
  std::string fontFile = Fonts::kRegular;
  if (!fs::exists(fontFile)) GTEST_SKIP() << "no DejaVu font installed";
  BackendOptions options;
  options.captureFrames = true;
  // Runs once without and once with captured frames, since fonts, measures and text textures must
  // behave alike whether or not pixels are kept. Each pass has its own backend, so no font or
  // texture is carried over.
  for (bool capture : {false, true}) {
    options.captureFrames = capture;
    auto backend = CreateBackend("null", options);
    Renderer& r = backend->GetRenderer();
    FontId font = r.LoadFont(fontFile, 24);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(r.LoadFont(fontFile, 24), font) << "the same file and size is one font";
    // Id 0 means failure for fonts and for textures, so callers can test for it without a separate
    // error result.
    EXPECT_EQ(r.LoadFont(PathOf("missing.ttf"), 24), 0u);
    r.BeginFrame(Color::Black());
    Vec2 measured = r.MeasureText(font, "New game");
    // Only lower bounds are checked, because the exact extents depend on the installed font.
    EXPECT_GT(measured.x, 50);
    EXPECT_GT(measured.y, 20);
    TextureId text = r.TextTexture(font, "New game");
    ASSERT_NE(text, 0u);
    // Layout relies on the measure and drawing on the texture, so the two must agree exactly or
    // the text would be stretched.
    EXPECT_EQ(r.TextureSize(text), measured);
    EXPECT_EQ(r.TextTexture(font, "New game"), text);
    // An empty text has nothing to draw and gives id 0 even with a valid font, so 0 here does not
    // mean that the font is bad. Its measured width is zero, while the height is not checked.
    EXPECT_EQ(r.TextTexture(font, ""), 0u);
    EXPECT_EQ(r.MeasureText(font, "").x, 0);
    r.EndFrame();
  }
}

// Pictures decode straight into software textures: every channel lands in its place,
// and a broken file gives no texture rather than garbage.
TEST_F(BackendTest, PngPicturesKeepTheirColoursThroughTheSoftwareTexture) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_RGBA32);
  // Red, green, blue, and a white pixel with alpha 0. The last one has full colour channels, so it
  // would show up as white if alpha were ignored.
  const std::uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
  // The surface is a single row of four 32-bit pixels, exactly these 16 bytes, so one copy fills
  // it without stepping by the pitch.
  std::memcpy(surface->pixels, pixels, sizeof pixels);
  ASSERT_EQ(IMG_SavePNG(surface, PathOf("rgb.png").c_str()), 0);
  SDL_FreeSurface(surface);
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before
  // LoadTexture opens the file.
  std::ofstream(PathOf("broken.png")) << "not a picture";

  BackendOptions options;
  options.width = 40;
  options.height = 10;
  options.captureFrames = true;
  auto backend = CreateBackend("null", options);
  ASSERT_NE(backend, nullptr);
  Renderer& r = backend->GetRenderer();
  EXPECT_EQ(r.LoadTexture(PathOf("broken.png")), 0u);
  TextureId texture = r.LoadTexture(PathOf("rgb.png"));
  ASSERT_NE(texture, 0u);
  EXPECT_EQ(r.TextureSize(texture), Vec2(4, 1));
  r.BeginFrame(Color::Hex(0x000000));
  r.DrawTexture(texture, RectF{0, 0, 4, 1}, QuadOf({0, 0, 4, 1}), Color::White());  // pixel for pixel
  r.EndFrame();
  ASSERT_TRUE(r.SaveScreenshot(PathOf("shot.png")));
  Picture picture = Picture::Load(PathOf("shot.png"));
  // Pure primaries expose a wrong channel order: with red and blue exchanged, this pixel would
  // read 0x0000ff.
  EXPECT_EQ(picture.At(0, 0), 0xff0000u);
  EXPECT_EQ(picture.At(1, 0), 0x00ff00u);
  EXPECT_EQ(picture.At(2, 0), 0x0000ffu);
  EXPECT_EQ(picture.At(3, 0), 0x000000u) << "a transparent pixel shows what is behind";
}

TEST_F(BackendTest, HeadlessRendererKnowsPictureSizesWithoutDecoding) {
  // Width and height differ, so a size read back in the wrong order would fail the test.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_EQ(IMG_SavePNG(surface, PathOf("pic.png").c_str()), 0);
  SDL_FreeSurface(surface);
  EXPECT_EQ(ReadImageSize(PathOf("pic.png")), Vec2(37, 21));
  // A missing file gives a zero size here, while LoadTexture below answers the same case with id
  // 0.
  EXPECT_EQ(ReadImageSize(PathOf("missing.png")), Vec2(0, 0));
  NullRenderer renderer({100, 100});
  TextureId texture = renderer.LoadTexture(PathOf("pic.png"));
  ASSERT_NE(texture, 0u);
  EXPECT_EQ(renderer.TextureSize(texture), Vec2(37, 21));
  EXPECT_EQ(renderer.LoadTexture(PathOf("missing.png")), 0u);
}

TEST_F(BackendTest, HugeQuadsAreCutToTheCanvasInsteadOfCrashingTheRasteriser) {
  BackendOptions options;
  options.width = 64;
  options.height = 96;
  options.captureFrames = true;
  auto backend = CreateBackend("null", options);
  Renderer& r = backend->GetRenderer();
  r.BeginFrame(Color::Black());
  // Reaches from -40000 to 40000 across and from -30000 to 30000 down, so it covers the 64 by 96
  // canvas entirely. After cutting, both opposite corners must still be green.
  r.FillQuad(QuadOf({-40000, -30000, 80000, 60000}), Color::Hex(0x00ff00));
  // A NaN corner has no usable place on screen. The quad is drawn after the green one and starts
  // at (0, 0), so that pixel staying green shows that it was dropped.
  r.FillQuad(QuadOf({0, 0, NAN, 10}), Color::Hex(0xff0000));
  r.EndFrame();
  ASSERT_TRUE(r.SaveScreenshot(PathOf("huge.png")));
  Picture picture = Picture::Load(PathOf("huge.png"));
  EXPECT_EQ(picture.At(0, 0), 0x00ff00u);
  EXPECT_EQ(picture.At(63, 95), 0x00ff00u);
}

TEST(FitQuadToOutputTest, KeepsTheVisiblePartAndItsTextureCoordinates) {
  // A texture stretched over x -1000..1000: only 0..100 shows, the middle 5 percent of it.
  Quad quad = QuadOf({-10000, 0, 20000, 50});
  RectF uv{0, 0, 1, 1};
  ASSERT_TRUE(FitQuadToOutput(quad, uv, {100, 50}));
  // The cut keeps a margin of one pixel on each side of the output, so 0..100 becomes -1..101,
  // allowing for float error.
  EXPECT_NEAR(quad.p[0].x, -1, 1e-3);
  EXPECT_NEAR(quad.p[1].x, 101, 1e-3);
  // The texture rectangle shrinks in step with the quad: the left cut is 9999 of 20000 pixels in,
  // so u starts at 0.49995, and the 102 pixels left take 0.0051 of the width. Moving the corners
  // without this would squeeze the whole picture into the visible part.
  EXPECT_NEAR(uv.x, (10000 - 1) / 20000.0, 1e-5);
  EXPECT_NEAR(uv.w, 102 / 20000.0, 1e-5);
  EXPECT_EQ(uv.y, 0);
  EXPECT_EQ(uv.h, 1);

  Quad small = QuadOf({10, 10, 20, 20});
  // Starts from a part of a texture, not the full 0..1 range, to show that coordinates already
  // cropped are left alone too.
  RectF same{0.25f, 0.25f, 0.5f, 0.5f};
  ASSERT_TRUE(FitQuadToOutput(small, same, {100, 50}));
  EXPECT_EQ(small.p[2], Vec2(30, 30)) << "quads within reach are untouched";
  EXPECT_EQ(same, (RectF{0.25f, 0.25f, 0.5f, 0.5f}));

  // Starts at x 50000, far to the right of a 100 wide output. False tells the caller that there is
  // nothing to draw; uv is only reused here as an argument.
  Quad offScreen = QuadOf({50000, 0, 10, 10});
  EXPECT_FALSE(FitQuadToOutput(offScreen, uv, {100, 50}));
  // A diamond that covers the whole output and is still refused. Its edges are slanted, so the
  // visible part would need a slanted piece of the texture, which an upright rectangle can't
  // describe.
  Quad rotatedHuge{{{-9000, 0}, {0, -9000}, {9000, 0}, {0, 9000}}};
  EXPECT_FALSE(FitQuadToOutput(rotatedHuge, uv, {100, 50}));
}

TEST(FitWindowSizeTest, ShrinksOnlyWhatDoesNotFitAndKeepsTheAspect) {
  struct Case {
    int w, h, usableW, usableH, wantW, wantH;
  };
  // In the first case the height decides: 1080 / 1280 = 0.84375, and 720 * 0.84375 = 607.5 is cut
  // down to 607. In the third the width does: 1024 / 1280 = 0.8 gives 1024 by 576. A window that
  // fits is not enlarged, and a usable area of 0 by 0 leaves the size as it was.
  for (Case c : {Case{720, 1280, 1920, 1080, 607, 1080}, Case{450, 800, 1920, 1080, 450, 800},
                 Case{1280, 720, 1024, 768, 1024, 576}, Case{720, 1280, 0, 0, 720, 1280}}) {
    int w = c.w, h = c.h;
    FitWindowSize(w, h, c.usableW, c.usableH);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " in " << c.usableW << "x" << c.usableH;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " in " << c.usableW << "x" << c.usableH;
  }
}

}  // namespace
}  // namespace engine
