// How big the table is drawn for a window: it fills the window and, in landscape, keeps
// its side piles clear of the bars' side strips (72 of 720 canvas units on each side).
#include <gtest/gtest.h>

#include "game/control/TableLayout.h"

namespace game {
namespace {

TEST(TableLayoutTest, LandscapeSidePilesStayClearOfTheStripsAtAnyAspect) {
  constexpr float kSidePileOuterEdge = 520 + 48;  // table units from the middle
  const engine::Vec2 windows[] = {{1280, 720},  {1024, 768},  {1200, 900},
                                  {1920, 1080}, {2560, 1080}, {800, 720}};
  for (engine::Vec2 w : windows) {
    const float unit = TableLayout::UnitFor(w);
    const float pixelsPerWorld = w.y / 2;  // the camera shows 2 world units of height
    const float edgeFromMiddle = kSidePileOuterEdge * unit * pixelsPerWorld;
    const float strip = 72 * w.y / 720;
    EXPECT_LE(edgeFromMiddle, w.x / 2 - strip + 0.5f) << w.x << "x" << w.y;
    EXPECT_LE(unit, 2.0f / 720 + 1e-7f) << "never taller than the window";
  }
  EXPECT_FLOAT_EQ(TableLayout::UnitFor({1280, 720}), 2.0f / 720) << "16:9 fills the height";
}

TEST(TableLayoutTest, PortraitFillsTheNarrowerSide) {
  EXPECT_FLOAT_EQ(TableLayout::UnitFor({720, 1280}), 2.0f / 1280);
  EXPECT_FLOAT_EQ(TableLayout::UnitFor({720, 1600}), 2.0f * 720 / 1600 / 720);
}

}  // namespace
}  // namespace game
