/*
 * Builds a small assets folder on disk, points the static Resources root at it and checks lookup
 * by path and by name. Text, JSON and pictures are addressed without their extension. Sprites come
 * either from an atlas description next to its page image or from a loose picture, which is one
 * sprite as a whole. Textures are made only when a renderer first asks for them. The root is
 * shared by the whole process, so SetRoot must come before any lookup and is reset after each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "engine/testing/TestBackend.h"
#include "tests/engine/resources/TempAssets.h"

namespace engine {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets.Write("Levels/theme.csv", "id,name\n1,green\n");
    assets.Write("Levels/levels.json", R"({"deals": [1, 2]})");
    assets.Write("Levels/bad.json", "{ not json");
    assets.Write("Levels/sub/a.txt", "a");
    assets.WritePng("Textures/UI/new-UI.png", 512, 256);
    // Positions and sizes are in page pixels, and pixelsPerUnit 2 halves a sprite's size in use.
    // The last entry has no name, so it can't be looked up.
    assets.Write("Textures/UI/new-UI.atlas.json", R"({
      "image": "new-UI.png", "pixelsPerUnit": 2,
      "sprites": [
        {"name": "btn_undo", "x": 0, "y": 0, "w": 128, "h": 128},
        {"name": "panel_dialog", "x": 130, "y": 0, "w": 96, "h": 96, "border": [24, 24, 24, 24]},
        {"name": "crown", "x": 230, "y": 0, "w": 64, "h": 60, "pivot": [0.5, 0.0]},
        {"x": 1, "y": 1, "w": 1, "h": 1}
      ]})");
    assets.WritePng("Textures/UI/BG/BG01.png", 1440, 2560);
    // The same file name in two folders, so a search by bare name is ambiguous while a full path
    // is not.
    assets.WritePng("Textures/UI/twice.png", 8, 8);
    assets.WritePng("Textures/Cards/twice.png", 8, 8);
    Resources::SetRoot(assets.Root());
  }
  // Drops the root before the fixture's folder is deleted, so later tests in this process don't
  // look into it.
  void TearDown() override { Resources::SetRoot(""); }
  testing_support::TempAssets assets;
};

TEST_F(ResourcesTest, TextJsonAndCsvByPathWithoutExtension) {
  EXPECT_EQ(Resources::LoadText("Levels/theme").value_or(""), "id,name\n1,green\n");
  EXPECT_EQ(Resources::LoadJson("Levels/levels")["deals"].size(), 2u);
  EXPECT_TRUE(Resources::LoadJson("Levels/bad").is_null());              // malformed: logged, null
  EXPECT_TRUE(Resources::LoadJson("Levels/missing").is_null());          // missing: logged, null
  EXPECT_FALSE(Resources::LoadText("Textures/UI/BG/BG01").has_value());  // a picture is not text
  // The listing goes into subfolders, drops extensions and is sorted by path, which is why sub/a
  // comes before theme.
  EXPECT_EQ(Resources::ListFolder("Levels"),
            (std::vector<std::string>{"Levels/bad", "Levels/levels", "Levels/sub/a", "Levels/theme"}));
  const auto texts = Resources::LoadAllText("Levels");
  // The malformed JSON file counts too, as files are only read as text here.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[2].path, "Levels/sub/a");
  EXPECT_EQ(texts[2].text, "a");
}

TEST_F(ResourcesTest, AtlasSpritesAndLooseSpritesOfAFolder) {
  const auto sprites = Resources::LoadAllSprites("Textures/UI");
  std::vector<std::string> names;
  for (const auto& s : sprites) names.push_back(s->name);
  // The atlas page itself is no loose sprite; the nameless entry is skipped.
  EXPECT_EQ(names, (std::vector<std::string>{"BG01", "btn_undo", "panel_dialog", "crown", "twice"}));
  const SpritePtr undo = Resources::FindIn(sprites, "btn_undo");
  ASSERT_TRUE(undo);
  // 128 page pixels at 2 pixels per unit make 64.
  EXPECT_EQ(undo->Size(), (Vec2{64, 64}));
  // An atlas sprite is addressed by the folder of its atlas plus its own name, as if it were a
  // file there.
  const SpritePtr panel = Resources::LoadSprite("Textures/UI/panel_dialog");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->HasBorder());
  EXPECT_FLOAT_EQ(panel->border[1], 24);
  EXPECT_EQ(Resources::FindSprite("crown")->pivot, (Vec2{0.5f, 0}));
  const SpritePtr bg = Resources::LoadSprite("Textures/UI/BG/BG01");
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg->rect, (RectF{0, 0, 1440, 2560}));
  EXPECT_EQ(bg->texture->PixelSize(), (Vec2{1440, 2560}));
}

TEST_F(ResourcesTest, NamesFoundTwiceOrNotAtAllGiveNoSprite) {
  // With two candidates, none is picked, so the result can't depend on the order of folders.
  EXPECT_EQ(Resources::FindSprite("twice"), nullptr);
  EXPECT_EQ(Resources::FindSprite("nowhere"), nullptr);
  EXPECT_NE(Resources::LoadSprite("Textures/Cards/twice"), nullptr);
}

TEST_F(ResourcesTest, TexturesAreCreatedOnceWhenFirstDrawn) {
  const SpritePtr a = Resources::FindSprite("btn_undo");
  const SpritePtr b = Resources::FindSprite("crown");
  EXPECT_EQ(a->texture, b->texture);  // one page, one texture
  RecordingRenderer renderer({100, 100});
  EXPECT_EQ(renderer.texturesLoaded, 0);
  const TextureId id = a->texture->Acquire(renderer);
  EXPECT_NE(id, 0u);
  // Whichever sprite is drawn first creates the page's texture; the other gets the same id without
  // a second load.
  EXPECT_EQ(b->texture->Acquire(renderer), id);
  EXPECT_EQ(renderer.texturesLoaded, 1);
}

}  // namespace
}  // namespace engine
