// The browser backend: the page's canvas (sized in device pixels, so text and cards
// are sharp on a phone), its renderer, and the page's pointer, touch, keyboard,
// resize and visibility events. The page runs the frame loop (RunWebFrameLoop):
// a module cannot block, so the engine never waits inside WaitForEvent here.
#pragma once

#include <functional>
#include <memory>

#include "engine/render/Backend.h"
#include "engine/render/web/WebRenderer.h"

namespace engine {

class WebBackend final : public Backend {
 public:
  // nullptr (logged) when the page has no canvas with a 2D context.
  static std::unique_ptr<WebBackend> Create(const BackendOptions& options);

  const char* Name() const override { return "web"; }
  Renderer& GetRenderer() override { return renderer_; }
  Vec2 Size() const override { return size_; }
  bool PollEvent(InputEvent& event) override;
  void WaitForEvent(double) override {}
  double MonotonicSeconds() const override;

 private:
  explicit WebBackend(Vec2 size) : size_(size), renderer_(size) {}

  Vec2 size_;
  WebRenderer renderer_;
};

// Runs `frame` from the page's animation frames: it returns the seconds the loop may
// sleep (0 = next animation frame, < 0 = stop). While it sleeps no animation frame is
// requested; a page event or the timeout wakes it. Returns at once.
void RunWebFrameLoop(std::function<double()> frame);

}  // namespace engine
