/*
 * Records the callbacks a Behaviour receives as strings in one global list and compares that list,
 * order included, with what node, scene and frame operations should cause. Recorder appends to the
 * list, the fixture's Frame drives the scene manager once through its steps, and Take hands over
 * the entries and empties the list, so a check covers just the calls since the previous Take. The
 * scene manager and the clock are global, which is why the fixture resets them before a test runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Kept outside the recorders because OnDestroy entries must still be readable after the recorder
// itself is gone.
std::vector<std::string> g_calls;

class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  void Say(const char* what) { g_calls.push_back(tag_ + "." + what); }

 protected:
  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start"); }
  void FixedUpdate() override { Say("FixedUpdate"); }
  void Update() override { Say("Update"); }
  void AfterAnimation() override { Say("AfterAnimation"); }
  void LateUpdate() override { Say("LateUpdate"); }
  void OnApplicationPause(bool paused) override { Say(paused ? "Pause" : "Resume"); }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }

 private:
  std::string tag_;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the clear, so entries made while leftover recorders are torn down are
    // wiped too.
    SceneManager::Get().Reset();
    Time::Reset();
    g_calls.clear();
  }
  void TearDown() override { SceneManager::Get().Reset(); }

  // One frame of the scene steps, in the frame loop's order (no tweens or animators here).
  void Frame(double dt = 0.02) {
    // The default dt of 0.02 is one whole fixed step, so a plain Frame() on a fresh clock gives
    // one FixedUpdate.
    SceneManager& sm = SceneManager::Get();
    Time::BeginFrame(dt);
    sm.BeginFrame({720, 1280});
    sm.RunStart();
    sm.RunFixedUpdate();
    sm.RunUpdate();
    sm.RunRoutines(dt, dt);
    sm.RunAfterAnimation();
    sm.RunLateUpdate();
    // Destroyed nodes are torn down and a scene load asked for during the frame is carried out
    // here, after the LateUpdate calls.
    sm.EndFrame();
  }
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(SceneTest, FrameOrderOfOneBehaviour) {
  Node* node = Node::Create("n");
  node->AddComponent<Recorder>();
  // On an active node these two run inside AddComponent, while Start waits for the first frame.
  EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable"}));
  Frame();
  EXPECT_EQ(Take(), (Calls{"r.Start", "r.FixedUpdate", "r.Update", "r.AfterAnimation", "r.LateUpdate"}));
  SceneManager::Get().SendApplicationPause(true);
  Node::Destroy(node);
  // The pause call is delivered at once, but Destroy only marks the node, so no teardown entry
  // shows yet.
  EXPECT_EQ(Take(), (Calls{"r.Pause"}));
  Frame();  // destroyed: no more per-frame calls, teardown at the end of the frame
  EXPECT_EQ(Take(), (Calls{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(SceneManager::Get().ActiveScene().Roots().size(), 0u);
}

TEST_F(SceneTest, InactiveNodeDefersAwakeUntilActivated) {
  Node* parent = Node::Create("parent");
  parent->SetActive(false);
  Node* child = parent->CreateChild("child");
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  child->AddComponent<Recorder>();
  Frame();
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  // The frame above ran while the behaviour had never been awake, so this first activation wakes
  // it.
  EXPECT_EQ(Take(), (Calls{"r.Awake", "r.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  // Awake happens once in a lifetime; later toggles give only the OnDisable and OnEnable pair.
  EXPECT_EQ(Take(), (Calls{"r.OnDisable", "r.OnEnable"}));
  Frame(0.01);  // under one fixed step: no FixedUpdate
  EXPECT_EQ(Take(), (Calls{"r.Start", "r.Update", "r.AfterAnimation", "r.LateUpdate"}));
}

TEST_F(SceneTest, DisabledBehaviourGetsNoFrameCallsAndStartWaitsForEnable) {
  Node* node = Node::Create("n");
  auto* r = node->AddComponent<Recorder>();
  r->SetEnabled(false);
  // Throws away the entries from adding and disabling, so the next check sees the frame alone.
  Take();
  Frame(0.005);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  // The two short frames add up to 0.01, still below the fixed step of 0.02, so no FixedUpdate is
  // expected.
  Frame(0.005);
  EXPECT_EQ(Take(), (Calls{"r.OnEnable", "r.Start", "r.Update", "r.AfterAnimation", "r.LateUpdate"}));
}

TEST_F(SceneTest, BehavioursRunInAwakeOrderAndBatchAwakesAfterTheTree) {
  SceneManager& sm = SceneManager::Get();
  sm.BeginBatch();
  Node* root = Node::Create("root");
  root->AddComponent<Recorder>("a");
  Node* child = root->CreateChild("child");
  child->AddComponent<Recorder>("b");
  // Switching off and on inside the batch must leave no trace: no OnDisable, no second OnEnable,
  // and b still wakes after a.
  child->SetActive(false);
  child->SetActive(true);
  EXPECT_TRUE(Take().empty());
  sm.EndBatch();
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  Frame(0.01);
  // Calls are grouped by phase and not by node: both behaviours finish one phase before the next
  // begins.
  EXPECT_EQ(Take(), (Calls{"a.Start", "b.Start", "a.Update", "b.Update", "a.AfterAnimation",
                           "b.AfterAnimation", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(SceneTest, FixedUpdateRunsOncePerWholeFixedStep) {
  Node::Create("n")->AddComponent<Recorder>();
  Frame(0.05);  // 2 steps of 0.02, 0.01 carried
  Frame(0.01);  // 0.02: one more
  int fixed = 0;
  // The comparison counts as 0 or 1, so this adds 2 for the first frame and 1 for the second.
  for (const auto& c : Take()) fixed += c == "r.FixedUpdate";
  EXPECT_EQ(fixed, 3);
}

TEST_F(SceneTest, DestroyedChildIsFoundNoMoreAndFreedAtFrameEnd) {
  Node* root = Node::Create("root");
  Node* panel = root->CreateChild("Panel");
  panel->CreateChild("Title")->AddComponent<Recorder>("t");
  // A Ref turns false once its node is freed, which a raw pointer could not show.
  Ref<Node> title = root->Find("Panel/Title");
  ASSERT_TRUE(title);
  Node::Destroy(panel);
  // Lookups skip a marked node at once, although its memory is still there.
  EXPECT_EQ(root->Find("Panel/Title"), nullptr);
  EXPECT_TRUE(title);  // still allocated until the end of the frame
  Take();
  Frame();
  EXPECT_FALSE(title);
  EXPECT_EQ(Take(), (Calls{"t.OnDisable", "t.OnDestroy"}));
  EXPECT_EQ(root->ChildCount(), 0);
}

class Finder : public Behaviour {};

TEST_F(SceneTest, ComponentLookupAndSceneWideFind) {
  Node* root = Node::Create("root");
  Node* hidden = root->CreateChild("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Finder>();
  EXPECT_EQ(root->GetComponentInChildren<Finder>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Finder>(true), nullptr);
  // The scene-wide search has the same default as the one on a node: inactive nodes are passed
  // over unless true is given.
  EXPECT_EQ(SceneManager::Get().FindObjectOfType<Finder>(), nullptr);
  EXPECT_NE(SceneManager::Get().FindObjectOfType<Finder>(true), nullptr);
  Node* singleton = Node::Create("(singleton) Finder");
  auto* f = singleton->AddComponent<Finder>();
  DontDestroyOnLoad(singleton);
  // Persistent nodes are still searched, and the hidden Finder is skipped, so f is the one match.
  EXPECT_EQ(SceneManager::Get().FindObjectOfType<Finder>(), f);
  // The search starts at the component's own node, so it succeeds here without a parent.
  EXPECT_EQ(f->GetComponentInParent<Finder>(), f);
}

TEST_F(SceneTest, SceneChangeKeepsPersistentNodes) {
  SceneManager& sm = SceneManager::Get();
  sm.RegisterScene("Main", [](Scene& scene) { scene.CreateNode("table")->AddComponent<Recorder>("m"); });
  Node* keep = Node::Create("keep");
  keep->AddComponent<Recorder>("k");
  DontDestroyOnLoad(keep);
  Node::Create("old")->AddComponent<Recorder>("o");
  Take();
  sm.LoadScene("Main");  // outside a frame: at once
  // The old scene is torn down before the new one wakes. No k entry appears because the persistent
  // node is not touched.
  EXPECT_EQ(Take(), (Calls{"o.OnDisable", "o.OnDestroy", "m.Awake", "m.OnEnable"}));
  EXPECT_EQ(sm.ActiveScene().Name(), "Main");
  EXPECT_NE(sm.FindNode("keep"), nullptr);
  EXPECT_NE(sm.FindNode("table"), nullptr);
  sm.LoadScene("Nowhere");  // unknown: logged, nothing changes
  EXPECT_EQ(sm.ActiveScene().Name(), "Main");
}

class Loader : public Recorder {
 public:
  Loader() : Recorder("l") {}

 protected:
  void Update() override {
    // Records first, so the log shows that the load request comes from inside the Update phase.
    Recorder::Update();
    SceneManager::Get().LoadScene("Main");
  }
};

TEST_F(SceneTest, SceneLoadedDuringAFrameSwitchesAtItsEnd) {
  SceneManager& sm = SceneManager::Get();
  sm.RegisterScene("Main", [](Scene& scene) { scene.CreateNode("table")->AddComponent<Recorder>("m"); });
  Node::Create("menu")->AddComponent<Loader>();
  Frame(0.01);
  // The old scene still gets AfterAnimation and LateUpdate after the request. The new one only
  // wakes, and its Start is left for a later frame.
  EXPECT_EQ(Take(), (Calls{"l.Awake", "l.OnEnable", "l.Start", "l.Update", "l.AfterAnimation", "l.LateUpdate",
                           "l.OnDisable", "l.OnDestroy", "m.Awake", "m.OnEnable"}));
  EXPECT_EQ(sm.ActiveScene().Name(), "Main");
}

TEST_F(SceneTest, AsyncLoadWaitsForActivationAtNinetyPercent) {
  SceneManager& sm = SceneManager::Get();
  sm.RegisterScene("Main", [](Scene& scene) { scene.CreateNode("table"); });
  auto op = sm.LoadSceneAsync("Main");
  // Cleared before a frame runs, so the load cannot activate by itself.
  op->allowSceneActivation = false;
  for (int i = 0; i < 10; ++i) Frame();
  // Ten frames do not push the load past 0.9: the last tenth stands for the activation, and the
  // scene is not built before it.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(sm.FindNode("table"), nullptr);
  op->allowSceneActivation = true;
  Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(sm.FindNode("table"), nullptr);
}

// Endless on purpose: it ends only when its owner stops it. It writes through a reference, so the
// counter must outlive the routine.
Routine Ticks(int& n) {
  for (;;) {
    ++n;
    co_await WaitFrame{};
  }
}

class Runner : public Behaviour {
 public:
  int ticks = 0;
  void Begin() { StartCoroutine(Ticks(ticks)); }
};

TEST_F(SceneTest, BehaviourRoutinesStopWhenTheNodeIsDeactivatedButNotWhenDisabled) {
  Node* node = Node::Create("n");
  auto* r = node->AddComponent<Runner>();
  r->Begin();
  Frame();
  // Starting the routine accounts for one tick and the frame's resume for the other.
  EXPECT_EQ(r->ticks, 2);
  r->SetEnabled(false);
  Frame();
  EXPECT_EQ(r->ticks, 3);
  node->SetActive(false);
  // Switching the node back on does not revive the routine, so the count stays at 3 after the next
  // frame.
  node->SetActive(true);
  Frame();
  EXPECT_EQ(r->ticks, 3);
  node->SetActive(false);
  r->Begin();  // inactive: refused with a warning
  EXPECT_TRUE(r->Routines().Empty());
}

}  // namespace
}  // namespace engine
