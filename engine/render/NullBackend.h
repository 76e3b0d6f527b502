// The headless backend: no window and no display. Events come only from Inject (tests
// and tools), and WaitForEvent never sleeps, so a headless run of N frames takes as long
// as the frames' own work. With `captureFrames` it draws into an SDL software renderer on
// a surface of the canvas size, so a screenshot can be written without any display.
#pragma once

#include <deque>
#include <memory>

#include "engine/render/Backend.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class NullBackend final : public Backend {
 public:
  explicit NullBackend(const BackendOptions& options);
  ~NullBackend() override;

  const char* Name() const override { return "null"; }
  Renderer& GetRenderer() override { return *renderer_; }
  Vec2 Size() const override { return size_; }
  bool PollEvent(InputEvent& event) override;
  void WaitForEvent(double) override {}
  double MonotonicSeconds() const override;

  // Queues an event for the next PollEvent; a WindowResized also resizes the canvas
  // (of the drawing-free renderer; the capture surface keeps its size).
  void Inject(const InputEvent& event);
  bool Capturing() const { return surface_ != nullptr; }

 private:
  Vec2 size_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* softwareRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::deque<InputEvent> pending_;
};

}  // namespace engine
