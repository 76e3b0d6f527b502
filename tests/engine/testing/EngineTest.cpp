/*
 * Runs the whole engine without a real window and checks what the frame loop does: when it draws
 * and presents, how long it may wait when idle, and how pauses, resizes, taps, web responses and
 * scene switches reach the game. Most tests use TestHost, where time moves only as the test runs
 * frames or sleeps, so waits and deltas can be compared with exact numbers. One test drives Engine
 * directly through a TestBackend that records the waits it is asked for. Behaviours defined here
 * collect what the game saw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Tween.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"
#include "engine/testing/TestHost.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Sums the deltas it is given, so a test can compare the time the game saw with the time that
// passed.
class Clockwork : public Behaviour {
 public:
  double seen = 0;
  std::vector<bool> pauses;

 protected:
  void Update() override { seen += Time::DeltaTime(); }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

Routine WaitTwoSeconds(bool& done) {
  co_await WaitSeconds{2};
  done = true;
}

TEST(EngineTest, IdleFramesAreNotDrawnAndTheLoopWaitsForTheNextDueRoutine) {
  TestHost host;
  // Higher than the 2 seconds awaited below, so that the routine and not this limit decides the
  // wait.
  host.GetEngine().Options().idleMaxWait = 10;
  Node* n = Node::Create("n", host.Canvas());
  n->SetSizeDelta({10, 10});
  n->AddComponent<Image>();
  // The first frame draws the new image; the second has nothing new to show.
  host.Frame(2);
  EXPECT_FALSE(host.GetEngine().LastFrameDrawn());
  EXPECT_DOUBLE_EQ(host.GetEngine().IdleWait(), 10);

  bool done = false;
  auto* clock = n->AddComponent<Clockwork>();
  clock->StartCoroutine(WaitTwoSeconds(done));
  host.Frame();
  // One frame of 1/60 s has already been taken off the 2 seconds. The Update override alone does
  // not keep the loop awake.
  EXPECT_NEAR(host.GetEngine().IdleWait(), 2 - 1.0 / 60, 1e-3);
  const int id = Idle::AddWakeSource([] { return 0.25; });
  // The shortest wait wins, and it takes effect without another frame because the sources are
  // asked when IdleWait is called.
  EXPECT_DOUBLE_EQ(host.GetEngine().IdleWait(), 0.25);
  Idle::RemoveWakeSource(id);

  // Sleeping through the wait: the next frame's delta carries the time slept.
  const double before = clock->seen;
  host.Sleep(2);
  EXPECT_TRUE(done);
  // The 2 seconds slept plus one frame of 1/60 s.
  EXPECT_NEAR(clock->seen - before, 2 + 1.0 / 60, 1e-3);

  Tweens::MoveLocalX(n, 50, 0.5f);
  host.Frame();
  EXPECT_TRUE(host.GetEngine().LastFrameDrawn());
  // A running tween needs the next frame at once, so there is no wait.
  EXPECT_EQ(host.GetEngine().IdleWait(), 0);
  n->GetComponent<Image>()->SetColor(Color::Black());  // a visible change after the tween
  // One second outlasts the half-second tween, so the last of these frames is idle again.
  host.RunSeconds(1);
  EXPECT_FALSE(host.GetEngine().LastFrameDrawn());
}

TEST(EngineTest, OnlyFramesThatLookDifferentArePresented) {
  TestHost host;
  Node* n = Node::Create("n", host.Canvas());
  n->SetSizeDelta({10, 10});
  auto* img = n->AddComponent<Image>();
  host.Frame(2);
  // Taken after the image has been shown, so later counts show only the effect of the changes
  // below.
  const int presented = host.Renderer().framesPresented;
  n->SetLocalPosition({0, 0, 0});  // marked, but the picture is the same
  host.Frame(3);
  EXPECT_EQ(host.Renderer().framesPresented, presented);
  img->color = Color::Hex(0xff0000);  // a plain field write, no dirty mark: still shown
  host.Frame();
  // Just one more: the comparison with the last picture finds the new colour without being told of
  // it.
  EXPECT_EQ(host.Renderer().framesPresented, presented + 1);
  EXPECT_EQ(host.Renderer().Draws().at(0).tint, Color::Hex(0xff0000));
}

TEST(EngineTest, RunStopsAtTheFrameLimitOrOnQuitAndSleepsWhenIdle) {
  TestBackend backend({400, 300});
  {
    EngineOptions o;
    o.maxFrames = 5;
    o.targetFps = 0;
    Engine engine(backend, o);
    EXPECT_EQ(Engine::Current(), &engine);
    EXPECT_EQ(engine.Run(), 0);
    EXPECT_EQ(engine.FrameCount(), 5);
    EXPECT_FALSE(backend.waits.empty());  // nothing to do: it slept between frames
    // With no routine or tween due, each wait is the full idle limit.
    for (double w : backend.waits) EXPECT_DOUBLE_EQ(w, o.idleMaxWait);
  }
  // The block above has ended the first engine, which also clears the current one before a second
  // is made.
  EXPECT_EQ(Engine::Current(), nullptr);
  InputEvent quit;
  quit.type = InputEvent::Type::Quit;
  backend.Push(quit);
  Engine engine(backend, {});
  engine.Run();
  // The quit was queued before Run, and the loop still completes one frame before it stops.
  EXPECT_EQ(engine.FrameCount(), 1);
  // The backend is 400 by 300, wider than high.
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Landscape);
}

TEST(EngineTest, PauseResumeAndResizeReachTheGame) {
  TestHost host;
  auto* clock = Node::Create("n")->AddComponent<Clockwork>();
  std::vector<DeviceOrientation> turns;
  const int id = Screen::AddOrientationListener([&](DeviceOrientation o) { turns.push_back(o); });
  host.Frame();
  host.Pause();
  host.Pause();  // a second pause while paused is not news
  host.Frame();
  EXPECT_TRUE(host.GetEngine().Paused());
  host.Resume();
  host.Frame();
  EXPECT_EQ(clock->pauses, (std::vector<bool>{true, false}));
  host.Resize({1280, 720});
  host.Frame();
  EXPECT_EQ(turns, (std::vector<DeviceOrientation>{DeviceOrientation::LandscapeLeft}));
  // The width stays 720 units, so the height is 720 * 720 / 1280 = 405.
  EXPECT_EQ(host.Canvas()->Size(), (Vec2{720, 405}));  // matched on width
  Screen::RemoveOrientationListener(id);
}

TEST(TestHostTest, TapNodeRefusesCoveredNodesAndRunUntilStops) {
  TestHost host;
  Node* under = Node::Create("under", host.Canvas());
  under->SetSizeDelta({100, 100});
  under->AddComponent<Image>();
  int clicks = 0;
  under->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Node* cover = Node::Create("cover", host.Canvas());
  cover->SetSizeDelta({300, 300});
  cover->AddComponent<Image>();
  // The cover was created later and so lies on top, and at 300 by 300 it hides the whole button.
  EXPECT_FALSE(host.TapNode(under));
  EXPECT_EQ(clicks, 0);
  cover->SetActive(false);
  EXPECT_TRUE(host.TapNode(under));
  EXPECT_EQ(clicks, 1);
  int frames = 0;
  // The condition turns true on its tenth call. The next line never succeeds and gives up after 5
  // frames.
  EXPECT_TRUE(host.RunUntil([&] { return ++frames == 10; }));
  EXPECT_FALSE(host.RunUntil([] { return false; }, 5));
}

TEST(TestHostTest, WallClockAdvancesWithFrames) {
  TestHostOptions o;
  o.startUtc = {2026, 3, 1, 23, 59, 59};
  o.zoneOffsetSeconds = 3600;
  TestHost host(o);
  // One hour ahead of 23:59:59 UTC it is already 00:59:59 on the 2nd.
  EXPECT_EQ(Clock::Current().LocalNow().day, 2);
  host.RunSeconds(1);
  EXPECT_EQ(Clock::Current().UtcNow(), (DateTime{2026, 3, 2, 0, 0, 0}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(EngineTest, FinishedWebRequestsAreDeliveredByTheFrameLoop) {
  TestHost host;
  const auto file = std::filesystem::temp_directory_path() / "solitaire-engine-web-test.txt";
  std::ofstream(file) << "hello";
  std::string body;
  // A file address keeps the test off the network. The callback writes to a local, which the
  // RunUntil below keeps in scope until the answer arrives.
  net::WebRequests::Get("file://" + file.string(), [&](const net::WebResponse& r) { body = r.body; });
  EXPECT_TRUE(host.RunUntil([&] { return !body.empty(); }, 120));
  EXPECT_EQ(body, "hello");
  std::filesystem::remove(file);
}

class SceneSwitcher : public Behaviour {
 protected:
  // Asks on each Update, but the switcher goes away with its scene at the end of its first frame.
  void Update() override { SceneManager::Get().LoadScene("engine-test-next"); }
};

class StartRecorder : public Behaviour {
 public:
  // Static because the scene's builder creates the recorder, out of the test's reach. It outlives
  // the scene, so the test sets it to 0 first.
  static inline int starts = 0;

 protected:
  void Start() override { ++starts; }
};

TEST(EngineTest, AFrameThatSwitchesScenesIsFollowedByOneThatStartsTheNewScene) {
  TestHost host;
  host.GetEngine().Options().idleMaxWait = 10;
  SceneManager::Get().RegisterScene("engine-test-next",
                                    [](Scene&) { Node::Create("recorder")->AddComponent<StartRecorder>(); });
  StartRecorder::starts = 0;
  Node::Create("switcher")->AddComponent<SceneSwitcher>();
  host.Frame(1);  // the switcher starts and asks for the switch, done at the end of the frame
  EXPECT_EQ(StartRecorder::starts, 0);
  // The new scene still has a Start to run, so the loop must not sleep, although the limit would
  // allow 10 seconds.
  EXPECT_DOUBLE_EQ(host.GetEngine().IdleWait(), 0);
  host.Frame(1);
  EXPECT_EQ(StartRecorder::starts, 1);
}

}  // namespace
}  // namespace engine
