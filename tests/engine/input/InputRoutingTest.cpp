/*
 * Checks which node receives pointer events, when a press becomes a click or a drag, and how often
 * input is seen per frame. A test host feeds in taps, drags and keys and advances frames, while
 * probe components note the handler calls they get in order. Comparing those notes with an
 * expected sequence covers both the choice of target and the order of events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Records every pointer event it gets, with the position of drag steps.
class Probe : public Behaviour,
              public PointerDownHandler,
              public PointerUpHandler,
              public PointerClickHandler,
              public BeginDragHandler,
              public DragHandler,
              public EndDragHandler {
 public:
  std::vector<std::string> events;
  std::vector<Vec2> dragPositions;
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    events.push_back("drag");
    dragPositions.push_back(e.position);
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

using Events = std::vector<std::string>;

class InputRoutingTest : public ::testing::Test {
 protected:
  // A 200 x 200 image centred on the canvas, with a probe.
  Probe* Panel(const char* name, Node* parent = nullptr) {
    // Without a parent the panel goes directly on the canvas, where a panel created later lies
    // above earlier ones.
    Node* n = Node::Create(name, parent ? parent : host.Canvas());
    n->SetSizeDelta({200, 200});
    // The image is what the pointer hits; the probe only handles the events that result.
    n->AddComponent<Image>();
    return n->AddComponent<Probe>();
  }
  TestHost host;
  // Screen position of an unmoved panel's middle, so such a panel covers x 260 to 460 and y 540 to
  // 740.
  const Vec2 centre{360, 640};
};

TEST_F(InputRoutingTest, TopmostActiveRaycastTargetGetsTheClick) {
  Probe* bottom = Panel("bottom");
  Probe* top = Panel("top");
  host.Tap(centre);
  EXPECT_TRUE(bottom->events.empty());
  EXPECT_EQ(top->events, (Events{"down", "up", "click"}));

  top->node()->SetActive(false);
  host.Tap(centre);
  EXPECT_EQ(bottom->events, (Events{"down", "up", "click"}));

  top->node()->SetActive(true);
  // The node stays active here; only its image stops counting as a hit, which must be enough to
  // let the tap reach the panel below.
  top->GetComponent<Image>()->raycastTarget = false;
  bottom->events.clear();
  host.Tap(centre);
  // Three events stand for one full tap: down, up and click.
  EXPECT_EQ(bottom->events.size(), 3u);
  host.Tap({10, 10});  // outside both
  EXPECT_EQ(bottom->events.size(), 3u);
}

TEST_F(InputRoutingTest, EventGoesToTheNearestHandlerUpTheTree) {
  Probe* parent = Panel("parent");
  Node* child = Node::Create("icon", parent->node());
  child->SetSizeDelta({50, 50});
  child->AddComponent<Image>();  // hit target without handlers
  // The hit lands on the child's image, but the child handles nothing, so the events climb to the
  // parent's probe.
  host.Tap(centre);
  EXPECT_EQ(parent->events, (Events{"down", "up", "click"}));
}

TEST_F(InputRoutingTest, CanvasGroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
  Probe* bottom = Panel("bottom");
  Probe* top = Panel("top");
  // Set on the group, this takes the node's image out of hit testing although its own
  // raycastTarget is untouched.
  top->node()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  host.Tap(centre);
  EXPECT_TRUE(top->events.empty());
  EXPECT_EQ(bottom->events.size(), 3u);
}

TEST_F(InputRoutingTest, SmallMovementStillClicksLargeMovementDragsInstead) {
  Probe* p = Panel("p");
  // The offset (4, 3) is 5 px long, half the threshold, so the press still ends as a click.
  host.Drag(centre, centre + Vec2{4, 3}, 3);  // under the 10 px threshold
  EXPECT_EQ(p->events, (Events{"down", "up", "click"}));
  p->events.clear();
  host.Drag(centre, centre + Vec2{60, 0}, 3);
  // The first of three steps already passes the threshold, so it yields both "begin" and "drag". A
  // drag ends with "up" before "end", and the click is dropped.
  EXPECT_EQ(p->events, (Events{"down", "begin", "drag", "drag", "drag", "up", "end"}));
}

TEST_F(InputRoutingTest, MotionIsCoalescedToOneDragStepPerFrame) {
  Probe* p = Panel("p");
  host.PointerDown(centre);
  host.Frame();
  for (int i = 1; i <= 5; ++i) host.PointerMove(centre + Vec2{i * 10.f, 0});
  host.Frame();
  // Five moves between two frames collapse into one drag step at the last position, 50 px from the
  // start.
  EXPECT_EQ(p->dragPositions, (std::vector<Vec2>{centre + Vec2{50, 0}}));
  host.PointerMove(centre + Vec2{70, 0});
  host.PointerMove(centre + Vec2{80, 0});
  host.PointerUp(centre + Vec2{90, 0});  // the release carries the last position, no extra step
  host.Frame();
  // The moves to 70 and 80 share a frame with the release, so they add no drag step and the count
  // stays at 1.
  EXPECT_EQ(p->dragPositions.size(), 1u);
  EXPECT_EQ(p->events.back(), "end");
}

// Handles clicks without handling down or up, so it also shows that a click does not depend on
// those handlers.
class ClickOnly : public Behaviour, public PointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(InputRoutingTest, ReleaseOverAnotherNodeIsNoClick) {
  Node* left = Node::Create("left", host.Canvas());
  left->SetSizeDelta({200, 200});
  // Moved 200 px left of the centre, the image spans x 60 to 260; the right panel spans 460 to
  // 660. The points 160 and 560 are their middles.
  left->SetAnchoredPosition({-200, 0});
  left->AddComponent<Image>();
  auto* leftClicks = left->AddComponent<ClickOnly>();
  Probe* right = Panel("right");
  right->node()->SetAnchoredPosition({200, 0});
  host.PointerDown({160, 640});
  host.Frame();
  host.PointerUp({560, 640});
  host.Frame();
  EXPECT_EQ(leftClicks->clicks, 0);
  // The right panel does not even get "up": a release belongs to the node where the press began.
  EXPECT_TRUE(right->events.empty());
  host.Tap({160, 640});
  EXPECT_EQ(leftClicks->clicks, 1);
}

TEST_F(InputRoutingTest, WorldObjectsAreHitThroughTheCamera) {
  // Created without a parent, so it is outside the canvas and can be hit only through its HitArea
  // and the camera.
  Node* card = Node::Create("card");
  card->SetLocalPosition({0.5f, 0.5f, 0});
  card->AddComponent<HitArea>()->size = {0.2f, 0.3f};
  auto* probe = card->AddComponent<Probe>();
  const Vec2 at = host.ScreenOfWorld({0.5f, 0.5f, 0});
  EXPECT_EQ(InputSystem::Raycast(at), card);
  EXPECT_TRUE(host.TapNode(card));
  EXPECT_EQ(probe->events.size(), 3u);
  // The area is 0.3 high around y 0.5, so it ends at 0.65 and a point at 0.7 misses.
  EXPECT_EQ(InputSystem::Raycast(host.ScreenOfWorld({0.5f, 0.7f, 0})), nullptr);
}

class KeyReader : public Behaviour {
 public:
  // Counts of frames in which each query was true; a key reported twice would show up as 2.
  int back = 0, undo = 0, plainZ = 0;
  bool pressed = false;

 protected:
  void Update() override {
    back += Input::BackPressed();
    undo += Input::GetKeyDown(Key::Z, {.ctrl = true});
    // Asks for Z with no modifier, which must stay false while Ctrl+Z is reported.
    plainZ += Input::GetKeyDown(Key::Z, {});
    // Latched, because the query is about a single frame and the test looks only afterwards.
    pressed = pressed || Input::PointerPressedThisFrame();
  }
};

TEST_F(InputRoutingTest, KeysAndPointerStateArePolledOncePerFrame) {
  auto* reader = Node::Create("keys")->AddComponent<KeyReader>();
  host.PressKey(Key::Escape);
  host.PressKey(Key::Z, {.ctrl = true});
  // More frames than presses, to prove that a press is not reported again in later frames.
  host.Frame(3);
  EXPECT_EQ(reader->back, 1);
  EXPECT_EQ(reader->undo, 1);
  EXPECT_EQ(reader->plainZ, 0);
  host.PointerDown({5, 5});
  host.Frame();
  EXPECT_TRUE(reader->pressed);
  // No release was sent, so the pointer still counts as held after the frame.
  EXPECT_TRUE(Input::PointerHeld());
}

}  // namespace
}  // namespace engine
