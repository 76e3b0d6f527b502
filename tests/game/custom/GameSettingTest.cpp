// The player's preferences, one store entry each.
#include <gtest/gtest.h>

#include <map>

#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Singleton.h"
#include "game/custom/GameSetting.h"

namespace game {
namespace {

// Pins how GameSetting keeps the preferences in the key-value store: its defaults, entry names,
// saving, and fallback for entries it can't read. The fixture installs an empty in-memory store as
// the process default, and Relaunch drops the singletons but leaves that store in place, so the
// next Instance() reads what an earlier Save() or setter left behind. A test that prepares entries
// must therefore write them before its first Instance() call.
class GameSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    Relaunch();
  }
  void TearDown() override {
    // Singletons go while the in-memory store is still installed; clearing the default first would
    // leave them without a store as they are torn down.
    Relaunch();
    engine::KeyValueStore::InstallDefault(nullptr);
  }
  static engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }
  // Quits and starts the game again: the settings are read anew from the store.
  static void Relaunch() {
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
  }

  // Every entry as text, integers written as numbers, for comparing whole stores.
  static std::map<std::string, std::string> Entries() {
    std::map<std::string, std::string> entries;
    for (const std::string& key : Store().Keys()) {
      // The second argument is GetString's fallback, returned for an entry that isn't text. The
      // number 3 becomes "#3" while the text "3" stays "3", so an entry saved with the wrong type
      // fails the comparison.
      entries[key] = Store().GetString(key, "#" + std::to_string(Store().GetInt(key)));
    }
    return entries;
  }
};

TEST_F(GameSettingTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
  const GameSetting& s = *GameSetting::Instance();
  EXPECT_EQ(s.cardMode, 1);
  EXPECT_EQ(s.hint, 1);
  EXPECT_EQ(s.sound, 1);
  EXPECT_EQ(s.leftHanded, 0);
  EXPECT_EQ(s.backdrop, "BG01");
  EXPECT_EQ(s.cardback, "Card-Back-BG-01");
  EXPECT_EQ(s.style, 0);
  EXPECT_EQ(s.themeId, 1);
  EXPECT_EQ(s.orientation, 2);
  EXPECT_EQ(s.rateNotice, 1);
  EXPECT_EQ(s.notify, 1);
  EXPECT_EQ(s.language, "");
  EXPECT_EQ(s.lastDailyNotice, "");
  // Building the settings must not store the defaults it fell back to.
  EXPECT_TRUE(Store().Keys().empty());
}

TEST_F(GameSettingTest, SaveWritesEveryEntryUnderItsKey) {
  GameSetting::Instance()->Save();
  // Whole maps are compared, so a missing, renamed or additional key fails too. The two empty
  // texts must be present as entries, not left out.
  const std::map<std::string, std::string> expected = {{"hint", "#1"},
                                                       {"sound", "#1"},
                                                       {"cardMode", "#1"},
                                                       {"timeMoves", "#1"},
                                                       {"leftHanded", "#0"},
                                                       {"scoring", "#1"},
                                                       {"backdrop", "BG01"},
                                                       {"cardback", "Card-Back-BG-01"},
                                                       {"style", "#0"},
                                                       {"googleSigned", "#0"},
                                                       {"notify", "#1"},
                                                       {"rateNotice", "#1"},
                                                       {"newCardbackNotice", "#1"},
                                                       {"newInviteCardbackNotice", "#1"},
                                                       {"firstPlay", "#1"},
                                                       {"lastDailyNotice", ""},
                                                       {"language", ""},
                                                       {"inviteNotice", "#1"},
                                                       {"orientation", "#2"},
                                                       {"themeId", "#1"}};
  EXPECT_EQ(Entries(), expected);
}

TEST_F(GameSettingTest, ADrawModeSavedSurvivesARestartAndTheRestIsUnchanged) {
  GameSetting& s = *GameSetting::Instance();
  s.leftHanded = 1;
  s.language = "German";
  s.Save();
  const auto before = Entries();

  s.cardMode = 3;
  s.Save();
  auto after = Entries();
  EXPECT_EQ(after["cardMode"], "#3");
  // Puts the old "#1" back into the copy, so that the comparison below covers the other nineteen
  // entries.
  after["cardMode"] = before.at("cardMode");
  EXPECT_EQ(after, before);

  // The reference s must not be used past this point, as the object behind it is dropped; hence
  // the fresh Instance() calls.
  Relaunch();
  EXPECT_EQ(GameSetting::Instance()->cardMode, 3);
  EXPECT_EQ(GameSetting::Instance()->leftHanded, 1);
  EXPECT_EQ(GameSetting::Instance()->language, "German");
}

TEST_F(GameSettingTest, SettersSaveOnlyAChange) {
  GameSetting& s = *GameSetting::Instance();
  s.SetBackdrop("BG01");  // the current name: nothing written
  s.SetCardback("Card-Back-BG-01");
  s.SetCardFront(0);
  s.SetLanguage("");
  s.SetOrientation(2);
  s.SetTheme(1);
  EXPECT_TRUE(Store().Keys().empty());

  s.SetBackdrop("BG03");
  EXPECT_EQ(Store().GetString("backdrop"), "BG03");
  // One changed setting writes all twenty entries, because a setter saves the whole set and not
  // just its own key.
  EXPECT_EQ(Store().Keys().size(), 20u);

  s.SetTheme(4);
  s.SetOrientation(1);
  s.SetCardFront(1);
  s.SetCardback("Card-Back-BG-05");
  // No Save() comes before this restart, so the values read back were stored by the setters alone.
  Relaunch();
  const GameSetting& again = *GameSetting::Instance();
  EXPECT_EQ(again.backdrop, "BG03");
  EXPECT_EQ(again.themeId, 4);
  EXPECT_EQ(again.orientation, 1);
  EXPECT_EQ(again.style, 1);
  EXPECT_EQ(again.cardback, "Card-Back-BG-05");
}

TEST_F(GameSettingTest, UnreadableEntriesReadAsTheirDefaults) {
  Store().SetString("cardMode", "three");  // a text where a number belongs
  Store().SetInt("backdrop", 7);           // a number where a name belongs
  // The low 32 bits of 1LL << 40 are all zero, so plain narrowing would give 0 and not the default
  // 1 expected below.
  Store().SetInt("themeId", 1LL << 40);    // beyond a 32-bit setting
  Store().SetInt("sound", 0);              // a good entry is read
  const GameSetting& s = *GameSetting::Instance();
  EXPECT_EQ(s.cardMode, 1);
  EXPECT_EQ(s.backdrop, "BG01");
  EXPECT_EQ(s.themeId, 1);
  EXPECT_EQ(s.sound, 0);
}

}  // namespace
}  // namespace game
