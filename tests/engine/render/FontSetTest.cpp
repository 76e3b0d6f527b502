/*
 * Checks that a font set closes fonts left unused for a number of frames, yet keeps their ids
 * valid by opening them again on demand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/FontSet.h"
#include "engine/ui/Fonts.h"

namespace engine {
namespace {

TEST(FontSetTest, ClosesIdleFontsButKeepsTheirIds) {
  std::string file = Fonts::kRegular;
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no DejaVu font installed";
  FontSet fonts(/*closeAfterFrames=*/2);
  FontId small = fonts.Load(file, 12);
  FontId large = fonts.Load(file, 40);
  ASSERT_NE(small, 0u);
  EXPECT_NE(small, large);
  EXPECT_EQ(fonts.Load(file, 12), small);
  Vec2 before = fonts.Measure(large, "Moves: 12");
  // Only the small font is used in these three frames, so the large one passes the limit of two.
  for (int frame = 0; frame < 3; ++frame) {
    fonts.BeginFrame();
    fonts.Measure(small, "x");
  }
  EXPECT_EQ(fonts.OpenCount(), 1u) << "the unused large font was closed";
  EXPECT_EQ(fonts.Measure(large, "Moves: 12"), before) << "and opens again with the same id";
  EXPECT_EQ(fonts.OpenCount(), 2u);
  // Unknown ids are answered with null or a zero size.
  EXPECT_EQ(fonts.Get(99), nullptr);
  EXPECT_EQ(fonts.Measure(0, "x"), Vec2(0, 0));
}

}  // namespace
}  // namespace engine
