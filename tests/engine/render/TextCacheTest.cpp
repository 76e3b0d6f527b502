/*
 * Tests the cache of rendered text lines with plain numbers as textures, so no renderer is needed.
 * The cache gives up a texture by calling a callback, and the fixture records those ids in order.
 * BeginFrame moves time on, and Find counts as drawing a line, which delays its removal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/TextCache.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class TextCacheTest : public ::testing::Test {
 protected:
  TextCache MakeCache(std::size_t capacity, std::uint64_t idleFrames) {
    // The callback writes to the fixture, so a cache must not outlive it; the tests keep theirs in
    // local variables.
    return TextCache(capacity, idleFrames, [this](TextureId id) { freed.push_back(id); });
  }
  static TextCache::Line LineOf(TextureId id) { return {id, Vec2{10, 5}}; }
  std::vector<TextureId> freed;
};

TEST_F(TextCacheTest, FindsLinesByFontAndText) {
  TextCache cache = MakeCache(8, 10);
  cache.Insert(1, "Score", LineOf(11));
  cache.Insert(2, "Score", LineOf(12));
  ASSERT_NE(cache.Find(1, "Score"), nullptr);
  EXPECT_EQ(cache.Find(1, "Score")->texture, 11u);
  EXPECT_EQ(cache.Find(2, "Score")->texture, 12u);
  // Keys match by exact text, including case, and by font.
  EXPECT_EQ(cache.Find(1, "score"), nullptr);
  EXPECT_EQ(cache.Find(3, "Score"), nullptr);
}

TEST_F(TextCacheTest, ReinsertingAKeyFreesTheOldTexture) {
  TextCache cache = MakeCache(8, 10);
  cache.Insert(1, "Moves", LineOf(11));
  cache.Insert(1, "Moves", LineOf(12));
  // The replaced texture has to be handed back at once, since nothing else would still hold its
  // id.
  EXPECT_THAT(freed, ElementsAre(11u));
  EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(TextCacheTest, FreesLinesNotDrawnForTheIdleFrames) {
  TextCache cache = MakeCache(8, 2);
  cache.Insert(1, "kept", LineOf(11));
  cache.Insert(1, "dropped", LineOf(12));
  // The Find in each frame keeps one line fresh. The other is untouched for three frames, past the
  // limit of two, and is freed once.
  for (int frame = 0; frame < 3; ++frame) {
    cache.BeginFrame();
    cache.Find(1, "kept");
  }
  EXPECT_THAT(freed, ElementsAre(12u));
  EXPECT_NE(cache.Find(1, "kept"), nullptr);
}

TEST_F(TextCacheTest, OverCapacityTheLeastRecentlyUsedGoesFirst) {
  TextCache cache = MakeCache(2, 100);
  cache.Insert(1, "a", LineOf(11));
  cache.Insert(1, "b", LineOf(12));
  // Ends the frame in which both lines were inserted. Without it they would count as drawn in the
  // current frame, and neither could be evicted.
  cache.BeginFrame();
  cache.Find(1, "a");  // "b" is now the least recently used
  cache.Insert(1, "c", LineOf(13));
  EXPECT_THAT(freed, ElementsAre(12u));
  EXPECT_EQ(cache.Size(), 2u);
}

TEST_F(TextCacheTest, NeverFreesALineDrawnInTheCurrentFrame) {
  TextCache cache = MakeCache(2, 100);
  cache.BeginFrame();
  cache.Insert(1, "a", LineOf(11));
  cache.Insert(1, "b", LineOf(12));
  cache.Insert(1, "c", LineOf(13));  // all three are on screen this frame
  EXPECT_THAT(freed, IsEmpty());
  EXPECT_EQ(cache.Size(), 3u);
  cache.BeginFrame();  // the next frame trims back to capacity
  // Three lines against a capacity of two: one has to go, and 11 was used longest ago.
  EXPECT_THAT(freed, ElementsAre(11u));
}

TEST_F(TextCacheTest, RemovingAFontFreesOnlyItsLines) {
  TextCache cache = MakeCache(8, 10);
  cache.Insert(1, "a", LineOf(11));
  cache.Insert(2, "a", LineOf(21));
  cache.Insert(1, "b", LineOf(12));
  cache.RemoveFont(1);
  // The order in which a font's lines are freed is left open.
  EXPECT_THAT(freed, UnorderedElementsAre(11u, 12u));
  EXPECT_NE(cache.Find(2, "a"), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace
}  // namespace engine
