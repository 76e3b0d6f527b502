#include "engine/render/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine {

void FitWindowSize(int& width, int& height, int usableWidth, int usableHeight) {
  if (width <= 0 || height <= 0 || usableWidth <= 0 || usableHeight <= 0) return;
  double scale =
      std::min({1.0, static_cast<double>(usableWidth) / width, static_cast<double>(usableHeight) / height});
  width = std::max(1, static_cast<int>(std::floor(width * scale)));
  height = std::max(1, static_cast<int>(std::floor(height * scale)));
}

namespace {

// Whether the machine has a graphics device a hardware renderer could use. Without one
// (a virtual X server, a container) OpenGL is Mesa's software rasteriser, which costs
// about 90 MiB and a slower start for nothing SDL's own software renderer cannot do.
bool HasGraphicsDevice() {
  std::error_code error;
  for (const char* device : {"/dev/dri", "/dev/nvidia0"}) {
    if (std::filesystem::exists(device, error)) return true;
  }
  return false;
}

SDL_Renderer* CreateSdlRenderer(SDL_Window* window, bool vsync) {
  Uint32 flags =
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
  log::Warning(std::string("render: no hardware renderer (") + SDL_GetError() + "), using the software one");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const BackendOptions& options) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (!HasGraphicsDevice()) {
    // Normal-priority hints: $SDL_RENDER_DRIVER and $SDL_FRAMEBUFFER_ACCELERATION still win.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::Error(std::string("render: cannot start the video system: ") + SDL_GetError());
    return nullptr;
  }
  int width = std::max(1, options.width), height = std::max(1, options.height);
  SDL_Rect usable{};
  if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Leave room for the window frame and title bar.
    FitWindowSize(width, height, usable.w * 95 / 100, usable.h * 90 / 100);
  }
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    log::Error(std::string("render: cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_Renderer* renderer = CreateSdlRenderer(window, options.vsync);
  if (!renderer) {
    log::Error(std::string("render: cannot create a renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<SdlBackend> backend(new SdlBackend(window, renderer));
  backend->renderer_->SetFirstPresentCallback(options.onFirstPresent);
  Vec2 size = backend->Size();
  log::Info("render: window " + std::to_string(width) + "x" + std::to_string(height) + " points, " +
            std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) +
            " pixels, driver " + backend->renderer_->DriverName());
  return backend;
}

SdlBackend::SdlBackend(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window),
      sdlRenderer_(renderer),
      renderer_(std::make_unique<SdlRenderer>(renderer, SdlRenderer::Target::Window)) {
  UpdatePixelScale();
}

SdlBackend::~SdlBackend() {
  renderer_.reset();  // its textures belong to the SDL renderer
  SDL_DestroyRenderer(sdlRenderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::UpdatePixelScale() {
  int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  SDL_GetRendererOutputSize(sdlRenderer_, &pixelsW, &pixelsH);
  if (pointsW > 0 && pointsH > 0) {
    translator_.SetPixelScale({static_cast<float>(pixelsW) / pointsW, static_cast<float>(pixelsH) / pointsH});
  }
  translator_.SetOutputSize({static_cast<float>(pixelsW), static_cast<float>(pixelsH)});
}

bool SdlBackend::PollEvent(InputEvent& event) {
  SDL_Event sdlEvent;
  while (SDL_PollEvent(&sdlEvent)) {
    if (sdlEvent.type == SDL_WINDOWEVENT) {
      if (sdlEvent.window.event == SDL_WINDOWEVENT_EXPOSED) {
        // The system lost the window's pixels; show the kept frame without a redraw.
        renderer_->PresentKeptFrame();
        continue;
      }
      UpdatePixelScale();
    }
    bool displayChanged =
        sdlEvent.type == SDL_WINDOWEVENT && sdlEvent.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED;
    if (displayChanged || sdlEvent.type == SDL_RENDER_TARGETS_RESET ||
        sdlEvent.type == SDL_RENDER_DEVICE_RESET) {
      // Another display (maybe another pixel density), or the kept frame is gone: a
      // resize event with the current pixel size makes the engine lay out and draw afresh.
      UpdatePixelScale();
      event = InputEvent{};
      event.type = InputEvent::Type::WindowResized;
      event.size = Size();
      return true;
    }
    if (translator_.Translate(sdlEvent, event)) {
      if (event.type == InputEvent::Type::WindowResized) event.size = Size();
      return true;
    }
  }
  return false;
}

void SdlBackend::WaitForEvent(double timeoutSeconds) {
  int ms = static_cast<int>(std::ceil(std::clamp(timeoutSeconds, 0.0, 3600.0) * 1000.0));
  // With a null event pointer the event stays queued for PollEvent.
  SDL_WaitEventTimeout(nullptr, ms);
}

double SdlBackend::MonotonicSeconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace engine
