// A platform backend: the window (or headless canvas), its renderer and its event source.
// Implementations: "sdl" (a real window) and "null" (headless; can still render to a PNG).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Renderer.h"

namespace engine {

struct BackendOptions {
  std::string title = "Solitaire";
  int width = 720;
  int height = 1280;
  bool vsync = true;
  // Shrinks a window that does not fit the display, keeping its aspect.
  bool fitToDisplay = true;
  // Headless only: draw every frame into a software surface so SaveScreenshot works.
  // Without it the headless renderer draws nothing and costs nothing.
  bool captureFrames = false;
  // Called once, right after the first frame reached the screen (start-up timing).
  std::function<void()> onFirstPresent;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  virtual Renderer& GetRenderer() = 0;
  // Window (or canvas) size in pixels.
  virtual Vec2 Size() const = 0;
  // Takes the next pending event without waiting; false when there is none.
  virtual bool PollEvent(InputEvent& event) = 0;
  // Sleeps until an event arrives or `timeoutSeconds` passed (the idle loop's wait).
  virtual void WaitForEvent(double timeoutSeconds) = 0;
  // Monotonic seconds since an arbitrary origin.
  virtual double MonotonicSeconds() const = 0;
};

// Creates a backend by name ("sdl" or "null"); nullptr with a log line when it cannot start.
std::unique_ptr<Backend> CreateBackend(const std::string& name, const BackendOptions& options);

}  // namespace engine
