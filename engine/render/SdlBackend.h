// The windowed backend: one resizable, high-DPI aware SDL window with a hardware
// renderer (vsync) or, when none can start, SDL's software renderer.
#pragma once

#include <memory>

#include "engine/render/Backend.h"
#include "engine/render/SdlEventTranslator.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlBackend final : public Backend {
 public:
  // nullptr with a log line when no window can be opened (no display, no driver).
  static std::unique_ptr<SdlBackend> Create(const BackendOptions& options);
  ~SdlBackend() override;

  const char* Name() const override { return "sdl"; }
  Renderer& GetRenderer() override { return *renderer_; }
  Vec2 Size() const override { return renderer_->OutputSize(); }
  bool PollEvent(InputEvent& event) override;
  void WaitForEvent(double timeoutSeconds) override;
  double MonotonicSeconds() const override;

  SDL_Window* Window() const { return window_; }

 private:
  SdlBackend(SDL_Window* window, SDL_Renderer* renderer);
  void UpdatePixelScale();

  SDL_Window* window_;
  SDL_Renderer* sdlRenderer_;
  std::unique_ptr<SdlRenderer> renderer_;
  SdlEventTranslator translator_;
};

// The window size for a wanted size: unchanged when it fits `usable`, else scaled
// down (keeping its aspect) to fit within it.
void FitWindowSize(int& width, int& height, int usableWidth, int usableHeight);

}  // namespace engine
