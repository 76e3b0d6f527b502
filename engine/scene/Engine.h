// The frame loop. One Engine drives one Backend: it polls events, routes input, runs
// the behaviours, routines, tweens and animators in the order documented in
// Behaviour.h, draws the scene through the backend's Renderer and presents.
//
// Drawing: every frame draws the scene into a capture; a frame identical to the last
// one shown is not presented, however the game changed (or did not change) its objects.
// Idle: after a frame that had no input and in which nothing moves, fades or animates
// (no running tween, playing animator or coasting scroll, no routine due on the next
// frame), Run() sleeps in
// Backend::WaitForEvent until the next event or the next due routine or wake source
// (engine/time/Idle.h), at most `idleMaxWait` seconds. Frame time keeps counting
// through the sleep: the next frame's delta is the whole time slept.
#pragma once

#include <memory>

#include "engine/base/Math.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Backend.h"

namespace engine {

struct EngineOptions {
  double targetFps = 60;            // busy frames are paced to this rate (0 = as fast as possible)
  double idleMaxWait = 0.5;         // longest idle sleep, so Update still runs now and then
  long maxFrames = 0;               // Run() stops after this many frames (0 = no limit)
  bool sleepWhenIdle = true;        // false for headless runs that should never wait
  bool skipUnchangedFrames = true;  // the clear colour is the main camera's background
};

class FrameCapture;

class Engine {
 public:
  explicit Engine(Backend& backend, EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine currently running (null when none exists).
  static Engine* Current();

  // One frame. `delta` < 0 takes it from the backend's monotonic clock.
  void RunFrame(double delta = -1);
  // Frames until Quit() or the frame limit; returns the process exit code (0).
  int Run();
  void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  long FrameCount() const { return frames_; }
  bool LastFrameDrawn() const { return drawn_; }
  long FramesDrawn() const { return framesDrawn_; }
  bool LastFrameBusy() const { return busy_; }
  bool Paused() const { return paused_; }
  // How long the loop would sleep after the last frame (0 = keep going).
  double IdleWait() const;

  InputSystem& Input() { return input_; }
  Backend& GetBackend() { return backend_; }
  EngineOptions& Options() { return options_; }

 private:
  void HandleEvent(const InputEvent& e, bool& hadInput);

  Backend& backend_;
  EngineOptions options_;
  InputSystem input_;
  double lastTime_ = -1;
  long frames_ = 0;
  long framesDrawn_ = 0;
  bool quit_ = false;
  bool paused_ = false;
  bool drawn_ = false;
  bool busy_ = true;
  Engine* previous_ = nullptr;
  std::unique_ptr<FrameCapture> capture_;
};

}  // namespace engine
