// Sprites and textures by name, and the pool of ready-made day cells.
#include "engine/scene/Node.h"
#include "game/core/Format.h"
#include "game/custom/CardStyle.h"
#include "game/custom/ObjectInfo.h"
#include "game/custom/SpriteCache.h"
#include "game/custom/TexturePool.h"
#include "game/custom/ThemeManager.h"
#include "tests/game/custom/CustomTestSupport.h"

namespace game {
namespace {

using ImageCachesTest = testing::CustomTest;

// Checks the look-ups that turn exact names into sprites and textures, and the pool that hands out
// prepared day cells. SpriteCache and ObjectInfo are filled by Init() and TexturePool by
// LoadAllTextures(), so scratch assets have to be in place before those calls. The names that
// CardStyle and Theme build are fed to the sprite cache, which ties the naming rules to the
// images.
TEST_F(ImageCachesTest, GetSpriteBeforeInitAnswersNone) {
  EXPECT_EQ(SpriteCache::Instance()->GetSprite("Card-Back-BG-01"), nullptr);
  SpriteCache::Instance()->Init();
  EXPECT_NE(SpriteCache::Instance()->GetSprite("Card-Back-BG-01"), nullptr);
  EXPECT_EQ(SpriteCache::Instance()->GetSprite("card-back-bg-01"), nullptr) << "names match exactly";
}

TEST_F(ImageCachesTest, ANameTwoSpritesShareAnswersNone) {
  UseScratchAssets();
  AddAsset("Textures/UI/A/Card-Back-BG-01.png", SomePng());
  AddAsset("Textures/UI/B/Card-Back-BG-01.png", SomePng());
  AddAsset("Textures/UI/B/classic_back.png", SomePng());
  SpriteCache::Instance()->Init();
  // Both sprites of the shared name stay in the list; only the look-up refuses to choose between
  // them.
  EXPECT_EQ(SpriteCache::Instance()->sprites.size(), 3u);
  EXPECT_EQ(SpriteCache::Instance()->GetSprite("Card-Back-BG-01"), nullptr);
  EXPECT_NE(SpriteCache::Instance()->GetSprite("classic_back"), nullptr);
}

TEST_F(ImageCachesTest, CardBackListEndsAtTheFirstMissingNumber) {
  UseScratchAssets();
  // Number 07 is left out, so the list stops after 06 and never reaches 08, though that file
  // exists.
  for (const char* n : {"01", "02", "03", "04", "05", "06", "08"})
    AddAsset(std::string("Textures/UI/Backs/Card-Back-BG-") + n + ".png", SomePng());
  SpriteCache::Instance()->Init();
  const std::vector<std::string> names = CardStyle::CardBackNames();
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names.front(), "Card-Back-BG-01");
  EXPECT_EQ(names.back(), "Card-Back-BG-06");
}

TEST_F(ImageCachesTest, EverySpriteNameOfEveryThemeResolvesToOneSprite) {
  SpriteCache::Instance()->Init();
  const SpriteCache& cache = *SpriteCache::Instance();
  const std::vector<Theme>& themes = ThemeManager::Instance()->themes();
  // With no themes the loop below would check nothing and still pass.
  ASSERT_FALSE(themes.empty());
  for (const Theme& theme : themes) {
    // The card's own names, and the theme picker's previews.
    std::vector<std::string> names = {theme.BackSpriteName(), theme.FrontPreviewName(),
                                      core::Format(Theme::suitSprite, theme.pokerColor),
                                      core::Format(Theme::cardRedNum, theme.pokerNumber)};
    if (theme.portrait == 1) names.push_back(core::Format(Theme::cardKing, theme.pokerColor));
    for (int suit = 0; suit < 4; ++suit) {
      names.push_back(theme.SuitSpriteName(suit));
      // Each suit adds 1 + 13 * 2 = 27 names, so 108 per theme on top of the previews. As a name
      // shared by two sprites also answers null, the check catches duplicates as well as absent
      // images.
      for (int rank = 1; rank <= 13; ++rank) {
        names.push_back(theme.RankSpriteName(suit, rank));
        names.push_back(theme.LargeSpriteName(suit, rank));
      }
    }
    for (const std::string& name : names)
      EXPECT_NE(cache.GetSprite(name), nullptr) << "theme " << theme.id << ": " << name;
  }
  for (int style = 0; style < 2; ++style)
    EXPECT_NE(cache.GetSprite(CardStyle::CardFrontPreviewName(style)), nullptr) << style;
  EXPECT_GE(CardStyle::CardBackNames().size(), 8u);
}

TEST_F(ImageCachesTest, TexturePoolFindsEveryTextureByNameAndTakesReplacements) {
  TexturePool& pool = *TexturePool::Instance();
  EXPECT_EQ(pool.GetTexture("BG01"), nullptr);
  pool.LoadAllTextures();
  const std::shared_ptr<engine::Texture> bg01 = pool.GetTexture("BG01");
  ASSERT_NE(bg01, nullptr);
  EXPECT_NE(pool.GetTexture("bg01"), nullptr) << "the preview of the same backdrop is its own texture";
  EXPECT_EQ(pool.GetTexture("BG01.png"), nullptr);

  // Adding under a name already in use replaces that entry. The pointer bg01 still owns the first
  // texture, which is why it can be added again below under another name.
  pool.AddTexture("BG01", pool.GetTexture("bg01"));
  EXPECT_EQ(pool.GetTexture("BG01"), pool.GetTexture("bg01"));
  pool.AddTexture("downloaded", bg01);
  EXPECT_EQ(pool.GetTexture("downloaded"), bg01);
}

// Supplies a minimal prefab, a node with nothing but a name, so the pool tests don't depend on the
// real cell layout.
class ObjectInfoTest : public testing::CustomTest {
 protected:
  void SetUp() override {
    CustomTest::SetUp();
    UseScratchAssets();
    AddAsset("Prefabs/UIDailyItem.json", R"({"name": "UIDailyItem"})");
  }
};

TEST_F(ObjectInfoTest, TheFirst45ViewsArePreloadedAndThe46thIsNew) {
  ObjectInfo& info = *ObjectInfo::Instance();
  info.Init();
  ASSERT_EQ(info.dic_ObjectPool["UIDailyItem"].size(), 45u);
  // A copy, so the order of the views can still be compared once GetObject has started handing
  // them out.
  const std::vector<engine::Node*> preloaded = info.dic_ObjectPool["UIDailyItem"];
  for (engine::Node* view : preloaded) EXPECT_FALSE(view->ActiveSelf());

  for (int i = 0; i < 45; ++i) {
    engine::Node* view = info.GetObject("UIDailyItem");
    // Views come out in pool order, front first. A mismatch stops the test before view is
    // dereferenced.
    ASSERT_EQ(view, preloaded[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(view->ActiveSelf());
  }
  engine::Node* extra = info.GetObject("UIDailyItem");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(std::find(preloaded.begin(), preloaded.end(), extra), preloaded.end());
  EXPECT_TRUE(extra->ActiveSelf());
}

TEST_F(ObjectInfoTest, UnknownKeysAnswerNoneAndInitRunsOnce) {
  ObjectInfo& info = *ObjectInfo::Instance();
  EXPECT_EQ(info.GetObject("UIMonthItem"), nullptr);
  info.Init();
  // A second fill would leave 90 views in the pool.
  info.Init();
  EXPECT_EQ(info.dic_ObjectPool["UIDailyItem"].size(), 45u);
}

}  // namespace
}  // namespace game
