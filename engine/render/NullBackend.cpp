/*
 * Runs the engine without a window. The constructor picks either an SDL software renderer drawing
 * into a memory surface or a renderer that draws nothing, and falls back to the latter when the
 * capture setup fails. Inject and PollEvent are the two ends of a first-in, first-out queue.
 */
#include "engine/render/NullBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

// Each side is at least 1 pixel: 0 x 480 becomes 1 x 480.
NullBackend::NullBackend(const BackendOptions& options)
    : size_(static_cast<float>(std::max(1, options.width)), static_cast<float>(std::max(1, options.height))) {
  if (options.captureFrames) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size_.x), static_cast<int>(size_.y), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    softwareRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (softwareRenderer_) {
      renderer_ = std::make_unique<SdlRenderer>(softwareRenderer_, SdlRenderer::Target::Surface);
    } else {
      log::Error(std::string("render: no software renderer for headless capture: ") + SDL_GetError());
    }
  }
  if (!renderer_) renderer_ = std::make_unique<NullRenderer>(size_);
}

NullBackend::~NullBackend() {
  renderer_.reset();  // its textures belong to the software renderer
  if (softwareRenderer_) SDL_DestroyRenderer(softwareRenderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool NullBackend::PollEvent(InputEvent& event) {
  if (pending_.empty()) return false;
  event = pending_.front();
  pending_.pop_front();
  return true;
}

void NullBackend::Inject(const InputEvent& event) {
  // The cast below relies on `!surface_`: the other kind of renderer is made only on top of a
  // surface, so without one this is a NullRenderer.
  if (event.type == InputEvent::Type::WindowResized && !surface_ && event.size.x > 0 && event.size.y > 0) {
    size_ = event.size;
    static_cast<NullRenderer&>(*renderer_).SetOutputSize(size_);
  }
  pending_.push_back(event);
}

double NullBackend::MonotonicSeconds() const {
  using namespace std::chrono;
  // The steady clock never goes backwards, but its zero point is arbitrary, so only differences
  // between two readings mean something.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
