/*
 * Drives the engine frame by frame on manual clocks and turns a test's actions into input events.
 * Events wait in the backend's queue until a frame runs: taps and drags run their own frames,
 * while single pointer, wheel, key, resize, pause and quit calls leave that to the caller. Running
 * frames and sleeping move the monotonic and the wall clock by equal amounts. Hosts must not
 * overlap, because creating or destroying one resets the engine state the other is using.
 */
#include "engine/testing/TestHost.h"

#include "engine/anim/Tween.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"

namespace engine {

void TestHost::ResetShared() {
  SceneManager::Get().Reset();
  Tweens::KillAll();
  Timing::KillAllCoroutines();
  Input::Reset();
  Screen::Reset();
  Time::Reset();
  Idle::Reset();
}

TestHost::TestHost(TestHostOptions options)
    : options_(std::move(options)),
      clock_(UnixFromDateTime(options_.startUtc), options_.zoneOffsetSeconds),
      backend_(options_.screenSize) {
  ResetShared();
  scopedClock_ = std::make_unique<ScopedClock>(clock_);
  if (!options_.assetsDir.empty()) Resources::SetRoot(options_.assetsDir);
  EngineOptions eo;
  eo.targetFps = 0;
  engine_ = std::make_unique<Engine>(backend_, eo);
}

// The order matters: scenes are reset while the engine still exists, and the injected clock goes
// last so that everything before it still runs under that clock.
TestHost::~TestHost() {
  SceneManager::Get().Reset();
  engine_.reset();
  ResetShared();
  scopedClock_.reset();
}

Node* TestHost::Canvas() {
  if (Node* c = canvas_.get()) return c;
  Node* c = Node::Create("Canvas");
  c->AddComponent<CanvasScaler>();
  // Qualified because inside this class plain Canvas names the method.
  c->AddComponent<engine::Canvas>();
  canvas_ = c;
  return c;
}

void TestHost::Frame(int count) {
  for (int i = 0; i < count; ++i) {
    backend_.Advance(options_.frameStep);
    clock_.Advance(options_.frameStep);
    engine_->RunFrame(options_.frameStep);
  }
}

void TestHost::RunSeconds(double seconds) {
  // Rounds to the nearest whole frame, but runs at least one: at 1/60 a step, 0.5 s gives 30
  // frames, and 0.005 s rounds to 0 and is raised to 1.
  const int frames = static_cast<int>(seconds / options_.frameStep + 0.5);
  Frame(frames > 0 ? frames : 1);
}

// The condition is tested before the first frame, so one that already holds costs no frames; the
// last test sees the result of frame maxFrames.
bool TestHost::RunUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    Frame();
  }
  return condition();
}

void TestHost::Sleep(double seconds) {
  backend_.Advance(seconds);
  clock_.Advance(seconds);
  // The next frame's delta carries the slept time, as after an idle wait.
  engine_->RunFrame(seconds + options_.frameStep);
  // The clocks catch up with the step already counted in the delta, so Sleep(2) moves them by 2 s
  // plus one step in total.
  backend_.Advance(options_.frameStep);
  clock_.Advance(options_.frameStep);
}

void TestHost::Push(InputEvent e) {
  backend_.Push(e);
}

namespace {
InputEvent PointerEvent(InputEvent::Type type, Vec2 screen, int pointer) {
  InputEvent e;
  e.type = type;
  e.pointerId = pointer;
  e.position = screen;
  return e;
}
}  // namespace

void TestHost::PointerDown(Vec2 screen, int pointer) {
  Push(PointerEvent(InputEvent::Type::PointerDown, screen, pointer));
}

void TestHost::PointerMove(Vec2 screen, int pointer) {
  Push(PointerEvent(InputEvent::Type::PointerMove, screen, pointer));
}

void TestHost::Wheel(Vec2 screen, float notches) {
  InputEvent e = PointerEvent(InputEvent::Type::Wheel, screen, 0);
  e.wheel = {0, notches};
  Push(e);
}

void TestHost::PointerUp(Vec2 screen, int pointer) {
  Push(PointerEvent(InputEvent::Type::PointerUp, screen, pointer));
}

void TestHost::Tap(Vec2 screen, int pointer) {
  PointerDown(screen, pointer);
  // This frame makes the press and the release arrive in separate frames.
  Frame();
  PointerUp(screen, pointer);
  Frame();
}

void TestHost::Drag(Vec2 from, Vec2 to, int steps, int pointer) {
  PointerDown(from, pointer);
  Frame();
  steps = steps < 1 ? 1 : steps;
  // Starts at 1 because the press already covered `from`, and ends at t = 1, on `to`. With 10
  // steps from x 0 to 100 the moves go to 10, 20 and so on up to 100, and the drag takes 12
  // frames.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    PointerMove({Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)}, pointer);
    Frame();
  }
  PointerUp(to, pointer);
  Frame();
}

Vec2 TestHost::ScreenOf(const Node* node) const {
  if (!node) return {};
  const RectF r = node->Rect();
  return node->LocalToScreen({r.x + r.w / 2, r.y + r.h / 2});
}

Vec2 TestHost::ScreenOfWorld(Vec3 world) const {
  return Camera::Main().WorldToScreenPoint(world);
}

namespace {
bool Reachable(const Node* node, Vec2 at) {
  const Node* hit = InputSystem::Raycast(at);
  // A hit on a descendant counts too, such as a label inside the button being tapped.
  if (hit && hit->IsChildOf(node)) return true;
  log::Warning("TestHost: '" + node->Path() + "' is not the topmost hit at its centre (hit: " +
               (hit ? hit->Path() : std::string("nothing")) + ")");
  return false;
}
}  // namespace

bool TestHost::TapNode(const Node* node) {
  if (!node) {
    log::Warning("TestHost::TapNode: no node");
    return false;
  }
  const Vec2 at = ScreenOf(node);
  // Tests the scene as it stands now; a resize still in the queue has not been applied, so run a
  // frame first.
  if (!Reachable(node, at)) return false;
  Tap(at);
  return true;
}

bool TestHost::DragNode(const Node* node, Vec2 toScreen, int steps) {
  if (!node) {
    log::Warning("TestHost::DragNode: no node");
    return false;
  }
  const Vec2 at = ScreenOf(node);
  // Only the starting point is checked; `toScreen` may lie over any node or none.
  if (!Reachable(node, at)) return false;
  Drag(at, toScreen, steps);
  return true;
}

void TestHost::PressKey(Key key, KeyModifiers modifiers) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.key = key;
  e.modifiers = modifiers;
  Push(e);
}

// Options().screenSize keeps the starting size after this.
void TestHost::Resize(Vec2 size) {
  InputEvent e;
  e.type = InputEvent::Type::WindowResized;
  e.size = size;
  Push(e);
}

void TestHost::Pause() {
  InputEvent e;
  e.type = InputEvent::Type::Paused;
  Push(e);
}

void TestHost::Resume() {
  InputEvent e;
  e.type = InputEvent::Type::Resumed;
  Push(e);
}

void TestHost::SendQuit() {
  InputEvent e;
  e.type = InputEvent::Type::Quit;
  Push(e);
}

}  // namespace engine
