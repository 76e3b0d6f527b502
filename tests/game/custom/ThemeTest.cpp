// Themes unlocked by won games, the chosen theme and its sprite names, card styles and
// backdrops (shipped pictures and the player's own picture files).
#include <cstdint>

#include "game/core/EventDefine.h"
#include "game/custom/CardStyle.h"
#include "game/custom/DataBackdrop.h"
#include "game/custom/GameSetting.h"
#include "game/custom/SpriteCache.h"
#include "game/custom/ThemeManager.h"
#include "game/stats/DataStatistics.h"
#include "tests/game/custom/CustomTestSupport.h"

namespace game {
namespace {

using ThemeTest = testing::CustomTest;

TEST_F(ThemeTest, TheTableIsReadInOrderAndTheFirstThemeIsFree) {
  const std::vector<Theme>& themes = ThemeManager::Instance()->themes();
  ASSERT_GE(themes.size(), 6u);
  EXPECT_EQ(themes.front().id, 1);
  // A deal of zero or less means no wins are needed, so a new player has at least this theme.
  EXPECT_LE(themes.front().deal, 0);
  EXPECT_EQ(themes.front().background, "BG01");
  // Compares addresses, so GetCurrentTheme must point into the themes() vector itself and not at a
  // copy.
  EXPECT_EQ(ThemeManager::Instance()->GetCurrentTheme(), &themes.front());
}

TEST_F(ThemeTest, AStoredThemeTheTableLacksFallsBackToTheFirst) {
  GameSetting::Instance()->themeId = 99;
  const Theme* current = ThemeManager::Instance()->GetCurrentTheme();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->id, ThemeManager::Instance()->themes().front().id);
}

// One unreadable row voids the whole table. Row 1 is well formed, yet the "x" in the id column of
// the next row leaves no themes at all, and a caller of GetCurrentTheme has to be ready for null.
TEST_F(ThemeTest, ABadTableGivesNoThemesAndNoCurrentTheme) {
  // The scratch table is put in place before the test first touches ThemeManager, so these rows
  // are the ones it works from.
  UseScratchAssets();
  AddAsset("Levels/theme.csv", "id,pokerFront,portrait,deal\n1,classic,1,0\nx,royal,1,5\n");
  EXPECT_TRUE(ThemeManager::Instance()->themes().empty());
  EXPECT_EQ(ThemeManager::Instance()->GetCurrentTheme(), nullptr);
  EXPECT_FALSE(ThemeManager::Instance()->ChooseTheme(1));
}

TEST_F(ThemeTest, ARepeatedIdKeepsTheFirstRow) {
  UseScratchAssets();
  AddAsset("Levels/theme.csv", "id,pokerFront,deal\n1,classic,0\n2,royal,5\n2,modern,9\n");
  const std::vector<Theme>& themes = ThemeManager::Instance()->themes();
  // Three rows give two themes: id 2 stays "royal", and the later "modern" row is dropped without
  // spoiling the table.
  ASSERT_EQ(themes.size(), 2u);
  EXPECT_EQ(ThemeManager::Instance()->FindTheme(2)->pokerFront, "royal");
}

TEST_F(ThemeTest, ALockedThemeCannotBeChosenUntilEnoughWins) {
  UseScratchAssets();
  AddAsset("Levels/theme.csv", "id,pokerFront,deal\n1,classic,0\n2,royal,10\n");
  ThemeManager& manager = *ThemeManager::Instance();
  auto changes = Count(EventDefine::THEME_CHANGED);
  DataStatistics::Instance()->dataSave.winTimes = 7;

  // 7 wins against a deal of 10 keeps the theme locked. A refused choice must leave the stored id
  // alone and send no event.
  EXPECT_TRUE(manager.IsLocked(*manager.FindTheme(2)));
  EXPECT_FALSE(manager.ChooseTheme(2));
  EXPECT_EQ(changes->count, 0);
  EXPECT_EQ(GameSetting::Instance()->themeId, 1);
  EXPECT_FALSE(manager.ChooseTheme(5)) << "not in the table";

  // The limit is inclusive: exactly 10 wins unlock a deal of 10.
  DataStatistics::Instance()->dataSave.winTimes = 10;
  EXPECT_FALSE(manager.IsLocked(*manager.FindTheme(2)));
  EXPECT_TRUE(manager.ChooseTheme(2));
  EXPECT_EQ(changes->count, 1);
  EXPECT_EQ(manager.curThemeId, 2);
  // The choice reaches the key-value store within ChooseTheme itself, with no separate save call.
  EXPECT_EQ(engine::KeyValueStore::Default().GetInt("themeId", 0), 2);
  EXPECT_EQ(manager.GetCurrentTheme()->pokerFront, "royal");
}

TEST_F(ThemeTest, SpriteNamesFollowTheFamilyPatterns) {
  Theme theme;
  theme.pokerColor = "classic";
  theme.pokerNumber = "num";
  theme.pokerFront = "front";
  theme.pokerBack = "blue";
  theme.background = "BG03";
  theme.portrait = 1;
  const int hearts = 1, clubs = 3;
  EXPECT_EQ(theme.SuitSpriteName(hearts), "classic_hearts");
  // Rank names carry the colour of the suit and a two-digit rank, so rank 3 below becomes "03".
  EXPECT_EQ(theme.RankSpriteName(hearts, 12), "num_red_12");
  // With portrait set, queen of hearts has a picture of its own and the rank joins the name. The
  // 10 has none and shares the plain suit picture; with portrait 0 the queen falls back to that
  // one too.
  EXPECT_EQ(theme.LargeSpriteName(hearts, 12), "front_hearts_12");
  EXPECT_EQ(theme.LargeSpriteName(hearts, 10), "front_hearts");
  EXPECT_EQ(theme.BackSpriteName(), "blue_back");
  EXPECT_EQ(theme.RankSpriteName(clubs, 3), "num_black_03");
  EXPECT_EQ(theme.BackgroundPrefab(), "Prefabs/Bg/BG03");
  // The preview path uses the lower-case form of the background name, while the prefab path keeps
  // its case.
  EXPECT_EQ(theme.BackgroundPreviewPath(), "Textures/Background/bg03");
  theme.portrait = 0;
  EXPECT_EQ(theme.LargeSpriteName(hearts, 12), "front_hearts");
  // A suit of 4 or a rank of 14 gives an empty name, so callers have to expect one instead of a
  // sprite that does not exist.
  EXPECT_EQ(theme.RankSpriteName(4, 1), "");
  EXPECT_EQ(theme.LargeSpriteName(0, 14), "");
}

TEST_F(ThemeTest, CardStyleChoices) {
  SpriteCache::Instance()->Init();
  auto backs = Count(EventDefine::CARD_BACK_CHANGED);
  auto fronts = Count(EventDefine::CARD_FRONT_CHANGED);

  EXPECT_TRUE(CardStyle::ChooseCardBack("Card-Back-BG-03"));
  EXPECT_EQ(GameSetting::Instance()->cardback, "Card-Back-BG-03");
  // An unknown back is refused, the earlier choice stays, and the event count remains at 1.
  EXPECT_FALSE(CardStyle::ChooseCardBack("Card-Back-BG-77"));
  EXPECT_EQ(GameSetting::Instance()->cardback, "Card-Back-BG-03");
  EXPECT_EQ(backs->count, 1);

  // The flag is inverted against the stored number: false stores style 1 and true stores style 0.
  // Preview names count from one, so style 1 shows "Card-Style-02".
  CardStyle::ChooseCardFront(false);
  EXPECT_EQ(GameSetting::Instance()->style, 1);
  EXPECT_EQ(CardStyle::CardFrontPreviewName(GameSetting::Instance()->style), "Card-Style-02");
  CardStyle::ChooseCardFront(true);
  // The fallback of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(engine::KeyValueStore::Default().GetInt("style", -1), 0);
  EXPECT_EQ(fronts->count, 2);
}

// Adds the two places these tests need: the player's picture folder inside the data folder, and a
// spot outside it for files that have yet to be imported.
class BackdropTest : public testing::CustomTest {
 protected:
  std::string BgFolder() const { return DataDir() + "/BG"; }
  std::string WriteOutside(const std::string& name, const std::string& bytes) {
    const std::string path = (Scratch() / name).string();
    engine::platform::WriteFile(path, bytes);
    return path;
  }
};

TEST_F(BackdropTest, ShippedBackdropsAndTheCreatedPlayerFolder) {
  DataBackdrop& data = *DataBackdrop::Instance();
  ASSERT_GE(data.resourcesBackdrop.size(), 6u);
  EXPECT_EQ(data.resourcesBackdrop.front(), "BG01");
  EXPECT_TRUE(data.IsInResource("BG01"));
  // Names are matched by exact case.
  EXPECT_FALSE(data.IsInResource("bg01"));
  // The test never creates this folder, so it exists only because DataBackdrop made it.
  EXPECT_TRUE(engine::platform::FolderExists(BgFolder()));
  EXPECT_EQ(DataBackdrop::GetBGDataPath(), BgFolder());
  EXPECT_TRUE(data.dataPathBackdrop.empty());
}

TEST_F(BackdropTest, OnlyRealPicturesOfThePlayerFolderAreOffered) {
  // Folder and files are written before DataBackdrop is first used, and no refresh is asked for,
  // so the list has to come from its own first reading.
  engine::platform::CreateFolder(BgFolder());
  engine::platform::WriteFile(BgFolder() + "/b_holiday.png", SomePng());
  engine::platform::WriteFile(BgFolder() + "/a_notes.png", "not a picture at all");
  engine::platform::WriteFile(BgFolder() + "/c_empty.jpg", "");
  DataBackdrop& data = *DataBackdrop::Instance();
  // The content decides, not the extension: plain text named .png and an empty .jpg are both left
  // out.
  EXPECT_EQ(data.dataPathBackdrop, std::vector<std::string>{BgFolder() + "/b_holiday.png"});
}

// The start of a PNG file as far as its header: signature and IHDR with the size.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  // The length of 16 is given because the literal holds zero bytes, and a string built without it
  // would stop at the first.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // PNG stores sizes with the highest byte first: 8193 is written as 00 00 20 01.
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  // Eight bits for each of four channels make four bytes a pixel, the figure behind the 64 MB
  // cases below.
  return png + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

// Two limits work side by side: 8192 pixels along a side and 64 MB decoded. 8193 x 16 needs only
// about half a megabyte and fails on width alone; 4097 x 4096 x 4 is 16384 bytes over; 8192 x 2048
// x 4 meets both limits exactly and passes.
TEST_F(BackdropTest, PicturesTooLargeToDecodeAreNeitherOfferedNorImported) {
  engine::platform::CreateFolder(BgFolder());
  const struct {
    const char* name;
    std::uint32_t w, h;
    bool offered;
  } pictures[] = {
      {"a_huge.png", 100000, 100000, false},  // 37 GiB decoded
      {"b_wide.png", 8193, 16, false},        // one pixel too wide
      {"c_many.png", 4097, 4096, false},      // just over 64 MB decoded
      {"d_largest.png", 4096, 4096, true},    // exactly 64 MB
      {"e_long.png", 8192, 2048, true},
  };
  // The names start with a to e, so table order is also name order, and the comparison below
  // depends on the order of the list as well as its content.
  std::vector<std::string> expected;
  for (const auto& p : pictures) {
    engine::platform::WriteFile(BgFolder() + "/" + p.name, PngHeader(p.w, p.h));
    if (p.offered) expected.push_back(BgFolder() + "/" + p.name);
  }
  DataBackdrop& data = *DataBackdrop::Instance();
  data.RefreshBGData();
  EXPECT_EQ(data.dataPathBackdrop, expected);
  // Import applies the same size check, so a large picture cannot get in by that way either.
  EXPECT_FALSE(data.ImportPicture(WriteOutside("bomb.png", PngHeader(100000, 100000))).has_value());
}

TEST_F(BackdropTest, ImportCopiesPicturesUnderSafeNamesAndRefusesOthers) {
  DataBackdrop& data = *DataBackdrop::Instance();
  EXPECT_FALSE(data.ImportPicture(WriteOutside("evil.png", "#!/bin/sh")).has_value());
  EXPECT_FALSE(data.ImportPicture(DataDir() + "/missing.png").has_value());

  // Both the space and the semicolon become underscores in the copy's name.
  const std::string source = WriteOutside("my holiday;rm.png", SomePng());
  const std::optional<std::string> first = data.ImportPicture(source);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(*first, BgFolder() + "/my_holiday_rm.png");
  const std::optional<std::string> second = data.ImportPicture(source);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, BgFolder() + "/my_holiday_rm-2.png") << "an existing picture is never replaced";
  // Both copies are listed without a call to RefreshBGData.
  EXPECT_EQ(data.dataPathBackdrop.size(), 2u);
  // Folder parts and leading dots are dropped and a missing extension is filled in. When nothing
  // usable remains, as in the next case, the name becomes "picture.png".
  EXPECT_EQ(DataBackdrop::SafeFileName("../../.hidden"), "hidden.png");
  EXPECT_EQ(DataBackdrop::SafeFileName("a/b/.."), "picture.png");
}

TEST_F(BackdropTest, OnlyKnownBackdropsCanBeChosen) {
  DataBackdrop& data = *DataBackdrop::Instance();
  auto changes = Count(EventDefine::BACKDROP_CHANGED);
  // This is a valid picture, so only its location can be the reason for the refusal.
  const std::string outside = WriteOutside("outside.png", SomePng());
  EXPECT_FALSE(data.ChooseBackdrop(outside)) << "a picture outside the player folder is not opened";
  EXPECT_FALSE(data.ChooseBackdrop("BG99"));
  EXPECT_EQ(GameSetting::Instance()->backdrop, "BG01");
  EXPECT_EQ(changes->count, 0);

  EXPECT_TRUE(data.ChooseBackdrop("BG03"));
  // Importing turns the same picture into a listed one, and the path of the copy, not of the
  // source, is what can be chosen and is stored.
  const std::optional<std::string> mine = data.ImportPicture(outside);
  ASSERT_TRUE(mine.has_value());
  EXPECT_TRUE(data.ChooseBackdrop(*mine));
  EXPECT_EQ(engine::KeyValueStore::Default().GetString("backdrop", ""), *mine);
  EXPECT_EQ(changes->count, 2);
}

TEST_F(BackdropTest, NoDataFolderMeansOnlyShippedBackdrops) {
  // The data folder is taken away before DataBackdrop is first used; otherwise it would already
  // have set up its picture folder.
  engine::platform::SetDataFolder("");
  DataBackdrop& data = *DataBackdrop::Instance();
  EXPECT_EQ(DataBackdrop::GetBGDataPath(), "");
  EXPECT_TRUE(data.dataPathBackdrop.empty());
  EXPECT_FALSE(data.ImportPicture(WriteOutside("x.png", SomePng())).has_value());
  // Shipped backdrops do not depend on the data folder and stay available.
  EXPECT_TRUE(data.ChooseBackdrop("BG02"));
}

}  // namespace
}  // namespace game
