/*
 * Checks node geometry against numbers worked out by hand: positions through parents, anchored
 * rectangles, the mapping of camera and canvas to pixels, and orientation events. Tests set up
 * sizes and parent transforms first and then read the derived values back. World and layout y grow
 * upwards while screen y counts down from the top, a flip the camera and canvas tests rely on. The
 * scene manager and Screen are global, so the fixture resets both.
 */
#include <gtest/gtest.h>

#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"

namespace engine {
namespace {

// Rotation leaves small rounding errors, so positions are compared within 0.001 and not exactly.
void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneManager::Get().Reset();
    Screen::Reset();
  }
  void TearDown() override { SceneManager::Get().Reset(); }
};

TEST_F(TransformTest, WorldPositionThroughScaledRotatedParent) {
  Node* parent = Node::Create("parent");
  parent->SetLocalPosition({1, 2, 0});
  parent->SetLocalScale(2);
  parent->SetLocalRotation(90);
  Node* child = parent->CreateChild("child");
  child->SetLocalPosition({1, 0, 0.5f});
  // Scale, then rotate, then move: (1, 0) doubles to (2, 0), turns 90 degrees to (0, 2), and
  // adding (1, 2) gives (1, 4).
  ExpectNear(child->Position().xy(), {1, 4});
  // The scale of 2 leaves z alone.
  EXPECT_FLOAT_EQ(child->Position().z, 0.5f);
  child->SetPosition({3, 2, 0});
  // The same steps backwards: (3, 2) less (1, 2) is (2, 0), turned back is (0, -2), halved is (0,
  // -1).
  ExpectNear(child->LocalPosition().xy(), {0, -1});
  ExpectNear(child->InverseTransformPoint({3, 2, 0}).xy(), {0, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldPositionAndRefusesCycles) {
  Node* a = Node::Create("a");
  a->SetLocalPosition({5, 0, 0});
  Node* b = Node::Create("b");
  b->SetLocalPosition({1, 1, 0});
  a->SetLocalScale(2);
  a->SetLocalRotation(90);
  b->SetParent(a);
  ExpectNear(b->Position().xy(), {1, 1});
  // (1, 1) less (5, 0) is (-4, 1), turned back by 90 degrees is (1, 4), halved is (0.5, 2).
  ExpectNear(b->LocalPosition().xy(), {0.5f, 2});
  EXPECT_FLOAT_EQ(b->LossyScale().x, 1);
  EXPECT_FLOAT_EQ(b->Rotation(), 0);

  a->SetParent(b);  // would make a cycle: refused
  EXPECT_EQ(a->Parent(), nullptr);
  b->SetParent(nullptr, false);  // keeps its local values instead
  ExpectNear(b->Position().xy(), {0.5f, 2});
}

TEST_F(TransformTest, RectAnchorsStretchAndPin) {
  Node* panel = Node::Create("panel");
  panel->SetSizeDelta({400, 200});  // pivot at the centre
  Node* fill = panel->CreateChild("fill");
  fill->SetAnchors({0, 0}, {1, 1});
  fill->SetSizeDelta({-20, -20});  // 10 units of margin each side
  // The size delta is added to the span between the anchors: 400 - 20 and 200 - 20.
  ExpectNear(fill->Size(), {380, 180});
  ExpectNear(fill->LocalPosition().xy(), {0, 0});
  Node* corner = panel->CreateChild("corner");
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  corner->SetSizeDelta({50, 50});
  corner->SetAnchoredPosition({-5, -5});
  // The panel's top right corner lies at (200, 100) from its centre, and the pivot sits 5 units
  // inside it.
  ExpectNear(corner->LocalPosition().xy(), {195, 95});
  panel->SetSize({600, 200});  // the corner follows the parent's edge
  ExpectNear(corner->LocalPosition().xy(), {295, 95});
  corner->SetLocalPosition({0, 0, 0});
  // Writing the local position recomputes the anchored one: the anchor is now at (300, 100), so
  // the centre is (-300, -100) from it.
  ExpectNear(corner->AnchoredPosition(), {-300, -100});
  const RectF r = corner->Rect();
  // The rectangle is measured from the pivot, here its top right corner, so it starts at -50.
  EXPECT_FLOAT_EQ(r.x, -50);
  EXPECT_FLOAT_EQ(r.y, -50);
}

TEST_F(TransformTest, CameraShowsTwoWorldUnitsOfHeight) {
  Screen::SetSize({720, 1280});
  // No camera node exists yet, and Main() still gives a usable default camera.
  Camera& cam = Camera::Main();
  EXPECT_FLOAT_EQ(cam.halfHeight, 1);
  ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {360, 640});
  ExpectNear(cam.WorldToScreenPoint({0, 1, 0}), {360, 0});
  // 1280 pixels cover 2 units, so one unit is 640 pixels and the right edge is at 360 / 640 =
  // 0.5625.
  ExpectNear(cam.ScreenToWorldPoint({720, 1280}).xy(), {0.5625f, -1});
  Node* camNode = Node::Create("Main Camera");
  auto* moved = camNode->AddComponent<Camera>();
  moved->halfHeight = 2;
  camNode->SetLocalPosition({1, 0, 0});
  EXPECT_EQ(&Camera::Main(), moved);
  // With a half height of 2 the top edge is 2 units above the camera, and x = 1 is now the middle
  // column.
  ExpectNear(Camera::Main().WorldToScreenPoint({1, 2, 0}), {360, 0});
}

TEST_F(TransformTest, CanvasScalerMapsLayoutUnitsOntoTheScreen) {
  Screen::SetSize({1440, 2560});  // twice the reference
  Node* canvasNode = Node::Create("Canvas");
  canvasNode->AddComponent<CanvasScaler>();
  auto* canvas = canvasNode->AddComponent<Canvas>();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
  ExpectNear(canvasNode->Size(), {720, 1280});
  Node* button = canvasNode->CreateChild("button");
  button->SetAnchors({0, 1}, {0, 1});  // top-left corner
  button->SetPivot({0, 1});
  button->SetSizeDelta({100, 50});
  EXPECT_TRUE(button->InCanvasSpace());
  ExpectNear(button->LocalToScreen({0, 0}), {0, 0});
  // The button's bottom right corner: doubled by the scale factor, with y flipped.
  ExpectNear(button->LocalToScreen({100, -50}), {200, 100});
  ExpectNear(button->ScreenToLocal({20, 20}), {10, -10});
  // Canvas coordinates start at the centre of the screen.
  ExpectNear(canvas->ScreenToCanvas({720, 1280}), {0, 0});
  // Landscape screen matched on height.
  Screen::SetSize({2560, 1440});
  canvasNode->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1;
  // No frame loop runs in this test, so the canvas is refitted by hand.
  canvas->Fit(Screen::Size());
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1440.f / 1280.f);
}

TEST_F(TransformTest, ResizeAcrossAspectRaisesOrientationChange) {
  std::vector<DeviceOrientation> seen;
  // The listener holds a reference to a local, so it must be removed before the test returns.
  const int id = Screen::AddOrientationListener([&](DeviceOrientation o) { seen.push_back(o); });
  Screen::SetSize({720, 1000});  // still portrait
  Screen::SetSize({1280, 720});
  Screen::SetSize({0, 0});  // minimised: ignored
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Landscape);
  Screen::SetSize({720, 1280});
  EXPECT_EQ(seen,
            (std::vector<DeviceOrientation>{DeviceOrientation::LandscapeLeft, DeviceOrientation::Portrait}));
  Screen::RemoveOrientationListener(id);
}

}  // namespace
}  // namespace engine
