// Runs the engine headless for tests, so a test reads like a player's actions:
//
//   engine::TestHost host;
//   engine::Node* dialog = engine::Layout::Instantiate("Prefabs/UIGameWin", host.Canvas());
//   host.Frame();
//   host.TapNode(dialog->Find("Panel/Close"));
//   EXPECT_TRUE(host.RunUntil([&] { return !dialog->ActiveSelf(); }));
//
// Every frame advances the backend's monotonic clock and the injected wall clock by
// the fixed step. Pointer input is given in screen pixels, world positions or at
// nodes; each injected event is handled in the next frame. The host resets the
// engine's shared state (scenes, tweens, timing routines, input, screen, frame time,
// wall clock) when it is created and when it is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/testing/TestBackend.h"
#include "engine/time/Clock.h"

namespace engine {

struct TestHostOptions {
  Vec2 screenSize{720, 1280};
  double frameStep = 1.0 / 60;
  // Wall clock start (UTC) and zone.
  DateTime startUtc{2026, 1, 1, 12, 0, 0};
  int zoneOffsetSeconds = 0;
  // Resource root; test programs get the repository's assets folder.
#ifdef SOLITAIRE_ASSETS_DIR
  std::string assetsDir = SOLITAIRE_ASSETS_DIR;
#else
  std::string assetsDir;
#endif
};

class TestHost {
 public:
  explicit TestHost(TestHostOptions options = {});
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  Engine& GetEngine() { return *engine_; }
  TestBackend& Backend() { return backend_; }
  RecordingRenderer& Renderer() { return backend_.Recorder(); }
  ManualClock& Clock() { return clock_; }
  const TestHostOptions& Options() const { return options_; }

  // A root canvas with a 720 x 1280 reference scaler, created on first use.
  Node* Canvas();

  // Frames with the fixed step.
  void Frame(int count = 1);
  void RunSeconds(double seconds);
  // Frames until `condition` holds (checked after each frame); false if it never did.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames = 600);
  // Lets time pass without frames, as when the idle loop sleeps.
  void Sleep(double seconds);

  // Pointer input in screen pixels (y down).
  void PointerDown(Vec2 screen, int pointer = 0);
  void PointerMove(Vec2 screen, int pointer = 0);
  void PointerUp(Vec2 screen, int pointer = 0);
  // The mouse wheel over a screen point: notches > 0 turn it away from the user.
  void Wheel(Vec2 screen, float notches);
  // Down, one frame, up, one frame.
  void Tap(Vec2 screen, int pointer = 0);
  // Down at `from`, `steps` frames of motion to `to`, up, one frame after each.
  void Drag(Vec2 from, Vec2 to, int steps = 10, int pointer = 0);
  // The screen point of a node's rectangle centre (or of a world point).
  Vec2 ScreenOf(const Node* node) const;
  Vec2 ScreenOfWorld(Vec3 world) const;
  // Taps the centre of a node. False (with a log line, no tap) when the node is missing
  // or another node would take the hit there.
  bool TapNode(const Node* node);
  bool DragNode(const Node* node, Vec2 toScreen, int steps = 10);

  void PressKey(Key key, KeyModifiers modifiers = {});
  void Resize(Vec2 size);
  void Pause();
  void Resume();
  void SendQuit();

 private:
  void Push(InputEvent e);
  static void ResetShared();

  TestHostOptions options_;
  ManualClock clock_;
  std::unique_ptr<ScopedClock> scopedClock_;
  TestBackend backend_;
  std::unique_ptr<Engine> engine_;
  Ref<Node> canvas_;
};

}  // namespace engine
