#include "app/FrameLoop.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/base/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"

namespace app {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A long idle wait still wakes now and then, so a missed wake-up cannot hang the game.
constexpr double kLongestWait = 10.0;

}  // namespace

void FrameLoop::Run(int maxFrames) {
  engine::Screen::SetSize(backend_.Size());
  double last = backend_.MonotonicSeconds();
  while (maxFrames < 0 || frames_ < maxFrames) {
    if (!PumpEvents()) break;
    double now = backend_.MonotonicSeconds();
    int drawnBefore = drawn_;
    StepFrame(fixedStep_ ? kFrameSeconds : now - last);
    last = now;
    ++frames_;
    if (fixedStep_ || (maxFrames >= 0 && frames_ >= maxFrames)) continue;
    // Frames keep coming while something moves; otherwise sleep until an event or the
    // next due routine or timer. A frame budget (--frames) keeps counting at 60 a second.
    // A drawn frame was already paced by the present; an undrawn busy frame waits out
    // the rest of its sixtieth of a second instead of spinning.
    double wait = Busy() ? 0.0 : SecondsUntilDue();
    if (maxFrames >= 0) wait = std::min(wait, kFrameSeconds);
    if (wait <= 0 && drawn_ == drawnBefore) wait = kFrameSeconds - (backend_.MonotonicSeconds() - now);
    if (wait > 0) backend_.WaitForEvent(std::min(wait, kLongestWait));
  }
  // The game saves on pause; quitting is a pause that never ends.
  SetPaused(true);
}

bool FrameLoop::PumpEvents() {
  using Type = engine::InputEvent::Type;
  input_.BeginFrame();
  engine::InputEvent event;
  while (backend_.PollEvent(event)) {
    switch (event.type) {
      case Type::Quit:
        return false;
      case Type::WindowResized:
        engine::Screen::SetSize(event.size);
        resized_ = true;
        break;
      case Type::Paused:
        SetPaused(true);
        break;
      case Type::Resumed:
        SetPaused(false);
        break;
      default:
        input_.Process(event);
    }
  }
  input_.FlushMotion();
  return true;
}

void FrameLoop::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) input_.CancelAll();
  engine::SceneManager::Get().SendApplicationPause(paused);
}

void FrameLoop::StepFrame(double delta) {
  auto& scenes = engine::SceneManager::Get();
  engine::Time::BeginFrame(delta);
  float scaled = engine::Time::DeltaTime(), unscaled = engine::Time::UnscaledDeltaTime();
  scenes.BeginFrame(backend_.Size());
  scenes.RunStart();
  scenes.RunFixedUpdate();
  scenes.RunUpdate();
  scenes.RunRoutines(scaled, unscaled);
  engine::Tweens::Update(scaled, unscaled);
  engine::Animator::StepAll(scaled, unscaled);
  engine::Animation::StepAll(scaled, unscaled);
  scenes.RunAfterAnimation();
  scenes.RunLateUpdate();
  scenes.EndFrame();
  Draw();
}

void FrameLoop::Draw() {
  bool dirty = engine::Idle::TakeDirty();
  if (!dirty && !resized_ && drawn_ > 0) return;
  resized_ = false;
  engine::Renderer& renderer = backend_.GetRenderer();
  engine::Vec2 size = backend_.Size();
  renderer.BeginFrame(engine::Camera::Main().background);
  engine::SceneManager::Get().Draw(&renderer, size);
  renderer.EndFrame();
  ++drawn_;
}

bool FrameLoop::Busy() const {
  return engine::Idle::TakeFrameRequest() || engine::Tweens::ActiveCount() > 0 ||
         engine::Animator::AnyPlaying() || engine::Animation::AnyPlaying() ||
         engine::SceneManager::Get().Loading() || input_.AnyPressed();
}

double FrameLoop::SecondsUntilDue() const {
  double routines = engine::SceneManager::Get().SecondsUntilRoutineDue(engine::Time::TimeScale());
  return std::max(0.0, std::min(routines, engine::Idle::SecondsUntilWake()));
}

}  // namespace app
