/*
 * Drives tweens, animators and legacy animations through a TestHost in fixed steps of 0.1 s, so
 * expected values follow from counting frames: five frames are half a second. Most cases start an
 * animation, advance the host, then read the node's transform. The tween cases also count
 * callbacks and live tweens.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/testing/TestHost.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// The host is declared before the node and therefore built first; keep this order, so that the
// engine is set up when Node::Create runs.
class TweenTest : public ::testing::Test {
 protected:
  TestHostOptions Options() {
    TestHostOptions o;
    o.frameStep = 0.1;
    return o;
  }
  TestHost host{Options()};
  Node* node = Node::Create("n");
};

TEST_F(TweenTest, MoveTakesItsStartAfterTheDelayAndLandsExactly) {
  int done = 0;
  // The five frames after the delay reach the midpoint: 2 + (10 - 2) * 0.5 = 6. A start taken at
  // creation would give 5 instead.
  Tweens::Move(node, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++done; });
  host.Frame(3);                      // 0.3 s: still delayed
  node->SetLocalPosition({2, 0, 0});  // moved before the start: the tween starts from here
  host.Frame(2);                      // delay over, 0 s in
  host.Frame(5);                      // 0.5 s in
  EXPECT_NEAR(node->Position().x, 6, 1e-3);
  host.Frame(5);
  EXPECT_FLOAT_EQ(node->Position().x, 10);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(EaseTest, CurvesKeepTheirEndsAndShapes) {
  // Ends must hold for each curve, or a tween would jump at its start or miss its target.
  for (Ease e : {Ease::Linear, Ease::OutCirc, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5);
  }
  // The circular curve is fast early: sqrt(1 - 0.25) is about 0.87 at half time.
  EXPECT_GT(Evaluate(Ease::OutCirc, 0.5f), 0.8f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.5f), 0.5f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

TEST_F(TweenTest, KillByTargetOrTagAndKillCompleting) {
  Node* other = Node::Create("other");
  int completed = 0;
  Tweens::MoveLocalX(node, 5, 1).OnComplete([&] { ++completed; });
  Tweens::Scale(node, 2, 1);
  Tweens::Scale(other, 3, 1).SetTag("deal");
  // Two tweens run on this node, the move and the scale; the tagged one on the other node must
  // survive for the next step.
  EXPECT_EQ(Tweens::KillTarget(node), 2);
  EXPECT_EQ(completed, 0);
  // With `true`, killing first jumps to the end value, so the scale is 3 without a frame having
  // passed.
  EXPECT_EQ(Tweens::KillTag("deal", true), 1);
  EXPECT_FLOAT_EQ(other->LocalScale().x, 3);
  // Two seconds outlast the killed one-second move, so x staying 0 proves that it no longer runs.
  host.Frame(20);
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 0);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
  int completed = 0;
  Tweens::Move(node, {1, 1, 0}, 0.5f).OnComplete([&] { ++completed; });
  // The tween still refers to the node here; the following frames must drop it without calling
  // OnComplete.
  Node::Destroy(node);
  host.Frame(10);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PlayBackwardsReturnsToTheStart) {
  int rewound = 0;
  // SetAutoKill(false) keeps the finished tween alive; otherwise there would be nothing left to
  // play backwards.
  Tween t = Tweens::MoveLocal(node, {4, 0, 0}, 0.4f).SetEase(Ease::Linear).SetAutoKill(false).OnRewind([&] {
    ++rewound;
  });
  host.Frame(4);
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 4);
  EXPECT_TRUE(t.IsActive());
  t.PlayBackwards();
  // Going back takes as long as going forth: two of the four frames bring x from 4 to 2, and the
  // next two reach 0 and fire OnRewind.
  host.Frame(2);
  EXPECT_NEAR(node->LocalPosition().x, 2, 1e-4);
  host.Frame(2);
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 0);
  EXPECT_EQ(rewound, 1);
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
  Node* other = Node::Create("other");
  Tweens::MoveLocalX(node, 1, 0.5f).SetEase(Ease::Linear);
  Tweens::MoveLocalX(other, 1, 0.5f).SetEase(Ease::Linear).SetRealTime();
  // Scale 0 freezes game time, yet five frames still bring 0.5 s of real time, the full length of
  // the second tween.
  Time::SetTimeScale(0);
  host.Frame(5);
  EXPECT_FLOAT_EQ(node->LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(other->LocalPosition().x, 1);
}

TEST_F(TweenTest, FadeWidthAndPath) {
  node->SetSizeDelta({100, 20});
  auto* img = node->AddComponent<Image>();
  Tweens::Fade(node, 0, 0.2f).SetEase(Ease::Linear);
  Tweens::Width(node, 300, 0.2f).SetEase(Ease::Linear);
  // One of two frames is half way: alpha falls from 1 to 0.5, and width goes from 100 to 200 on
  // its way to 300.
  host.Frame(1);
  EXPECT_NEAR(img->color.a, 0.5f, 1e-4);
  EXPECT_NEAR(node->Size().x, 200, 1e-3);
  host.Frame(1);
  EXPECT_FLOAT_EQ(img->color.a, 0);

  Node* mover = Node::Create("mover");
  const std::vector<Vec3> points{{1, 1, 0}, {2, 0, 0}};
  // The path starts at the node's own position, the origin, so two points make two segments. They
  // mirror each other, which puts the first point at exactly half of the one-second duration.
  Tweens::Path(mover, points, 1, false).SetEase(Ease::Linear);
  host.Frame(5);
  // Catmull-Rom passes through the given points.
  EXPECT_NEAR(mover->Position().x, 1, 1e-3);
  EXPECT_NEAR(mover->Position().y, 1, 1e-3);
  host.Frame(5);
  EXPECT_NEAR(mover->Position().x, 2, 1e-3);
}

// Expects well-formed JSON, since parse throws on a syntax error. The second argument serves as
// the clip's name when the JSON gives none.
ClipPtr Clip(const char* json) {
  return AnimationClip::FromJson(nlohmann::json::parse(json), "test");
}

// Records event names in order of arrival, both those written in a clip and the "end:" ones sent
// when a state finishes.
class Listener : public Behaviour {
 public:
  std::vector<std::string> events;
  void OnAnimationEvent(std::string_view name) override { events.emplace_back(name); }
};

TEST_F(TweenTest, AnimatorStatesTriggersAndEndEvents) {
  Node* panel = Node::Create("Panel", node);
  auto* listener = node->AddComponent<Listener>();
  auto* animator = node->AddComponent<Animator>();
  // "Idle" is the state to enter once Open ends. Open scales the panel from 0 to 1 in 0.5 s, so
  // the first frame gives 0.2, and the event at 0.2 s has fired once by the third.
  animator->AddState("Open", Clip(R"({"length": 0.5, "tracks": [
      {"path": "Panel", "property": "scale", "keys": [[0, 0], [0.5, 1]]}],
      "events": [{"time": 0.2, "name": "half"}]})"),
                     "Idle");
  animator->AddState("Idle", Clip(R"({"length": 1, "loop": true, "tracks": []})"));
  animator->AddState("Close", Clip(R"({"length": 0.3, "tracks": [
      {"path": "Panel", "property": "active", "keys": [[0, 1], [0.3, 0]]}]})"));
  // The source "any" lets the trigger work from whichever state is current, here the looping Idle.
  animator->AddTransition("any", "Close", "close");
  animator->Play("Open");
  host.Frame(1);
  EXPECT_NEAR(panel->LocalScale().x, 0.2f, 1e-3);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.2f, 1e-3);
  host.Frame(2);
  EXPECT_EQ(listener->events, (std::vector<std::string>{"half"}));
  host.Frame(2);
  EXPECT_FLOAT_EQ(panel->LocalScale().x, 1);
  EXPECT_EQ(listener->events.back(), "end:Open");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
  animator->SetTrigger("close");
  // Three frames cover the 0.3 s of Close. It names no following state, so the animator stops
  // there, with the panel switched off by the last key.
  host.Frame(3);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_EQ(listener->events.back(), "end:Close");
  EXPECT_FALSE(animator->IsPlaying());
}

TEST(AnimationClipTest, MalformedClipsLoadWhatTheyCan) {
  // Bad parts are dropped one by one while the rest still loads. Two of the first track's three
  // keys survive, and only that track remains; the length of 1 comes from its last key, as none is
  // given.
  const ClipPtr clip = AnimationClip::FromJson(nlohmann::json::parse(R"({"name": 5, "loop": "yes", "tracks": [
      {"path": 3, "property": "scale", "keys": [[0, 1], ["x", 2], [1, 2]]},
      {"property": "colour", "keys": [[0, 1]]},
      {"property": "alpha", "keys": "none"}],
      "events": [{"time": "soon", "name": "e"}, {"time": 1}]})"),
                                               "bad");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, "bad");
  EXPECT_FALSE(clip->loop);
  ASSERT_EQ(clip->tracks.size(), 1u);
  EXPECT_EQ(clip->tracks[0].keys.size(), 2u);
  EXPECT_FLOAT_EQ(clip->length, 1);
  ASSERT_EQ(clip->events.size(), 1u);
  // A root that is not an object gives null, unlike an object with bad members.
  EXPECT_EQ(AnimationClip::FromJson(nlohmann::json::array(), "array"), nullptr);
}

TEST_F(TweenTest, LegacyAnimationPlaysRewindsAndSamples) {
  auto* anim = node->AddComponent<Animation>();
  anim->AddClip(Clip(
      R"({"name": "pulse", "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0], [1, 90]]}]})"));
  EXPECT_TRUE(anim->Play("pulse"));
  EXPECT_FALSE(anim->Play("missing"));
  // Half of the one-second clip turns the node by half of 90 degrees.
  host.Frame(5);
  EXPECT_NEAR(node->LocalRotation(), 45, 1e-3);
  // Rewind applies the first pose at once, with no frame needed.
  anim->Rewind();
  EXPECT_FLOAT_EQ(node->LocalRotation(), 0);
  anim->Stop();
  anim->SetTime(0.25f);
  // Sample writes the pose for the set time even when stopped: 0.25 * 90 = 22.5, and playback does
  // not resume.
  anim->Sample();
  EXPECT_NEAR(node->LocalRotation(), 22.5f, 1e-3);
  EXPECT_FALSE(anim->IsPlaying());
}

}  // namespace
}  // namespace engine
