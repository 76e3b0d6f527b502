#include "engine/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/Camera.h"
#include "engine/scene/FrameCapture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"
#include "engine/ui/Controls.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(Backend& backend, EngineOptions options)
    : backend_(backend), options_(options), capture_(std::make_unique<FrameCapture>(backend.GetRenderer())) {
  previous_ = g_current;
  g_current = this;
  RegisterUiComponents();
  RegisterAnimComponents();
  Time::SetRealTimeSource([&backend] { return backend.MonotonicSeconds(); });
  Screen::SetSize(backend.Size());
  Idle::MarkDirty();
}

Engine::~Engine() {
  input_.CancelAll();
  // Quitting: every object gets OnDisable and OnDestroy while the engine still exists.
  SceneManager::Get().Reset();
  Time::SetRealTimeSource(nullptr);
  g_current = previous_;
}

Engine* Engine::Current() {
  return g_current;
}

void Engine::HandleEvent(const InputEvent& e, bool& hadInput) {
  SceneManager& sm = SceneManager::Get();
  switch (e.type) {
    case InputEvent::Type::PointerDown:
    case InputEvent::Type::PointerUp:
    case InputEvent::Type::PointerMove:
    case InputEvent::Type::KeyDown:
    case InputEvent::Type::Wheel:
      hadInput = true;
      if (!paused_) input_.Process(e);
      break;
    case InputEvent::Type::WindowResized:
      hadInput = true;
      Screen::SetSize(e.size);
      sm.BeginFrame(Screen::Size());  // refit canvases before anything reads them
      Idle::MarkDirty();
      break;
    case InputEvent::Type::Paused:
      if (paused_) break;
      paused_ = true;
      input_.CancelAll();
      sm.SendApplicationPause(true);
      break;
    case InputEvent::Type::Resumed:
      hadInput = true;
      if (!paused_) break;
      paused_ = false;
      sm.SendApplicationPause(false);
      Idle::MarkDirty();
      break;
    case InputEvent::Type::Quit:
      quit_ = true;
      break;
  }
}

void Engine::RunFrame(double delta) {
  SceneManager& sm = SceneManager::Get();
  const double now = backend_.MonotonicSeconds();
  if (delta < 0) delta = lastTime_ < 0 ? 1.0 / 60 : now - lastTime_;
  lastTime_ = now;
  Time::BeginFrame(delta);
  ++frames_;

  sm.BeginFrame(Screen::Size());
  input_.BeginFrame();
  bool hadInput = false;
  InputEvent e;
  while (backend_.PollEvent(e)) HandleEvent(e, hadInput);
  if (!paused_) input_.FlushMotion();
  // Finished web requests deliver their results here, on the main thread, before the
  // behaviours run, so a callback's changes are seen by this frame's updates.
  net::WebRequests::Poll();

  const float dt = Time::DeltaTime(), udt = Time::UnscaledDeltaTime();
  sm.RunStart();
  sm.RunFixedUpdate();
  sm.RunUpdate();
  sm.RunRoutines(dt, udt);
  Tweens::Update(dt, udt);
  Animator::StepAll(dt, udt);
  Animation::StepAll(dt, udt);
  sm.RunAfterAnimation();
  sm.RunLateUpdate();
  sm.EndFrame();

  const bool moving = Tweens::ActiveCount() > 0 || Animator::AnyPlaying() || Animation::AnyPlaying();
  const bool requested = Idle::TakeFrameRequest();
  busy_ =
      hadInput || moving || requested || sm.Loading() || sm.SecondsUntilRoutineDue(Time::TimeScale()) <= 0;
  Idle::TakeDirty();  // the capture below is the judge of change; the flag only batches hints

  // The scene is drawn into a capture; only a frame that differs from the last one
  // shown reaches the screen. This holds however the game changed what it draws.
  capture_->Begin(Camera::Main().background);
  sm.Draw(capture_.get(), Screen::Size());
  drawn_ = !options_.skipUnchangedFrames || capture_->Changed();
  if (drawn_) {
    capture_->Replay();
    ++framesDrawn_;
  }
}

double Engine::IdleWait() const {
  if (busy_) return 0;
  const SceneManager& sm = SceneManager::Get();
  double wait = options_.idleMaxWait;
  wait = std::min(wait, sm.SecondsUntilRoutineDue(Time::TimeScale()));
  wait = std::min(wait, Idle::SecondsUntilWake());
  return std::max(0.0, wait);
}

int Engine::Run() {
  while (!quit_ && (options_.maxFrames <= 0 || frames_ < options_.maxFrames)) {
    const double start = backend_.MonotonicSeconds();
    RunFrame();
    if (quit_) break;
    const double idle = options_.sleepWhenIdle ? IdleWait() : 0;
    if (idle > 0) {
      backend_.WaitForEvent(idle);
    } else if (options_.targetFps > 0) {
      // Pace busy frames with a plain sleep: waiting for events here would let a
      // high-rate mouse drive hundreds of frames a second. Events queue meanwhile and
      // are coalesced by the next frame.
      const double left = 1.0 / options_.targetFps - (backend_.MonotonicSeconds() - start);
      if (left > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
  }
  log::Info("frame loop ended after " + std::to_string(frames_) + " frames");
  return 0;
}

}  // namespace engine
