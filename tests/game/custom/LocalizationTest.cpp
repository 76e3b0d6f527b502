// Texts by key in the chosen language, the start-up language rule, and the refresh of
// every localised text when the player picks another language.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/scene/Layout.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/custom/Localization.h"
#include "game/custom/LocalizedText.h"
#include "tests/game/custom/CustomTestSupport.h"

namespace game {
namespace {

// The start-up language depends on the process's environment, so the fixture sets the locale for
// each test and puts the old values back afterwards.
class LocalizationTest : public testing::CustomTest {
 protected:
  // A machine whose locale names no language, so the start-up language is English.
  void SetUp() override {
    CustomTest::SetUp();
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(variable);
      // The value is copied, since later setenv calls may invalidate the pointer from getenv. An
      // unset variable is kept as nullopt, apart from one set to an empty text.
      saved_.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // LC_ALL overrides the other two variables, so setting it alone is enough.
    setenv("LC_ALL", "C", 1);
  }
  void TearDown() override {
    // A variable that was unset before is removed again, not set to an empty text.
    for (const auto& [variable, value] : saved_) {
      if (value)
        setenv(variable.c_str(), value->c_str(), 1);
      else
        unsetenv(variable.c_str());
    }
    CustomTest::TearDown();
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;

  // A table with gaps and oddities to test against: "new game" has no Japanese text and carries
  // two styles of colour tag, and "daily challenge" has mixed case, so it shows whether a case
  // rule was applied.
  static nlohmann::json SmallTable() {
    return nlohmann::json::parse(R"({
      "languages": ["English", "German", "Japanese"],
      "texts": {
        "daily challenge": {"English": "daily CHALLENGE", "German": "tägliche AUFGABE", "Japanese": "デイリー"},
        "language": {"English": "English", "German": "Deutsch", "Japanese": "日本語"},
        "new game": {"English": "<color=#17b146>New</color> game", "German": "Neues [ff0000]Spiel[-]"},
        "score": {"English": "Score", "German": "Punkte", "Japanese": "スコア"}
      }
    })");
  }
  // The first call in a test creates the manager, which then picks its start-up language. Anything
  // meant to affect that choice, such as the locale, must be set before it.
  Localization& L10n() { return *Localization::Instance(); }
};

TEST_F(LocalizationTest, CaseRules) {
  struct Case {
    LetterType cap;
    const char* expected;
  };
  for (const Case& c :
       {Case{LetterType::EVERY_WORD, "Daily Challenge"}, Case{LetterType::LOWER, "daily challenge"},
        Case{LetterType::UPPER, "DAILY CHALLENGE"}, Case{LetterType::FIRST_LETTER, "Daily challenge"},
        Case{LetterType::CUSTOM, "daily CHALLENGE"}})
    EXPECT_EQ(LocalizedText::ApplyCase("daily CHALLENGE", c.cap), c.expected) << static_cast<int>(c.cap);
  EXPECT_EQ(LocalizedText::ApplyCase("", LetterType::FIRST_LETTER), "");
  // The first letter is a two-byte one in UTF-8 and the next É has to be lowered, so a rule that
  // works byte by byte would fail here.
  EXPECT_EQ(LocalizedText::ApplyCase("ÉTÉ chaud", LetterType::FIRST_LETTER), "Été chaud");
  // Only the first four bytes are compared, which leaves open how the ß is written in capitals.
  EXPECT_EQ(LocalizedText::ApplyCase("straße", LetterType::UPPER).substr(0, 4), "STRA");
}

TEST_F(LocalizationTest, LookupIsByLowerCaseKeyWithoutColourTags) {
  ASSERT_TRUE(L10n().LoadTable(SmallTable()));
  EXPECT_EQ(core::CommonUtils::GetLocalizationValue("Daily Challenge"), "daily CHALLENGE");
  EXPECT_EQ(core::CommonUtils::GetLocalizationValue("NEW GAME"), "New game");
  // The theme's lookup also capitalises every word, whereas the core one returns the table's own
  // case.
  EXPECT_EQ(TesvoGameTheme::Utils::GetLocalizationValue("daily challenge"), "Daily Challenge");
  // An unknown key comes back unchanged, capitals included, so the screen shows the key instead of
  // nothing.
  EXPECT_EQ(core::CommonUtils::GetLocalizationValue("Not In The Table"), "Not In The Table");

  ASSERT_TRUE(L10n().SetCurrentLanguage("German"));
  EXPECT_EQ(core::CommonUtils::GetLocalizationValue("new game"), "Neues Spiel");
  ASSERT_TRUE(L10n().SetCurrentLanguage("Japanese"));
  EXPECT_EQ(core::CommonUtils::GetLocalizationValue("new game"), "New game")
      << "a missing text falls back to English";
  // A refused language leaves the current one in place.
  EXPECT_FALSE(L10n().SetCurrentLanguage("Klingon"));
  EXPECT_EQ(L10n().CurrentLanguage(), "Japanese");

  // A language's own name comes from the "language" row in that language's column; a language not
  // in the table is answered with the name asked for.
  EXPECT_EQ(L10n().GetCountyLanguage("German"), "Deutsch");
  EXPECT_EQ(L10n().GetCountyLanguage("Klingon"), "Klingon");
  // The row follows the order of the table's language list.
  EXPECT_EQ(L10n().GetRow("score"), (std::vector<std::string>{"Score", "Punkte", "スコア"}));
}

// The shapes cover a missing, empty or wrongly typed language list, texts that are no object, and
// a root that is no object.
TEST_F(LocalizationTest, AnyUnusableTableFallsBackToTheBuiltInEnglishTexts) {
  const char* shapes[] = {
      R"({"texts": {"score": {"English": "Score"}}})",
      R"({"languages": [1]})",
      R"({"languages": []})",
      R"({"languages": ["", null, {}], "texts": {}})",
      R"({"languages": ["English"], "texts": 5})",
      R"({"languages": "English"})",
      R"([1, 2, 3])",
      R"(null)",
  };
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    // The load reports failure, yet the manager stays usable: English is the one language left and
    // the built-in texts answer. The same manager takes all the shapes in turn.
    EXPECT_FALSE(L10n().LoadTable(nlohmann::json::parse(shape)));
    EXPECT_EQ(L10n().Languages(), std::vector<std::string>{"English"});
    EXPECT_EQ(L10n().CurrentLanguage(), "English");
    EXPECT_EQ(core::CommonUtils::GetLocalizationValue("score"), "Score");
  }
}

// No table is loaded here, so the manager works with the one it found itself when it started.
TEST_F(LocalizationTest, TheShippedTableKnowsElevenLanguagesAndTheirOwnNames) {
  const std::vector<std::string>& languages = L10n().Languages();
  ASSERT_EQ(languages.size(), 11u);
  EXPECT_EQ(languages.front(), "English");
  EXPECT_EQ(L10n().CurrentLanguage(), "English");
  EXPECT_EQ(L10n().GetCountyLanguage("ChineseTraditional"), "繁體中文");
  // Each language needs a "language" row to be offered under its own name.
  for (const std::string& language : languages) EXPECT_FALSE(L10n().GetRow("language").empty()) << language;
}

TEST_F(LocalizationTest, LocaleNames) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The encoding after the dot and the modifier after the @ do not matter. For Chinese the region
  // decides: TW and HK give Traditional, CN gives Simplified, and a bare zh stays plain "Chinese"
  // for the start-up rule to settle. A locale that names no known language gives an empty text.
  for (const Case& c :
       {Case{"de_DE.UTF-8", "German"}, Case{"en_GB", "English"}, Case{"zh_TW.UTF-8", "ChineseTraditional"},
        Case{"zh_HK", "ChineseTraditional"}, Case{"zh_CN.UTF-8", "ChineseSimplified"}, Case{"zh", "Chinese"},
        Case{"pt_BR.UTF-8@x", "Portuguese"}, Case{"ja_JP", "Japanese"}, Case{"nl_NL", "Dutch"}, Case{"C", ""},
        Case{"POSIX", ""}, Case{"", ""}, Case{"xx_YY", ""}})
    EXPECT_EQ(Localization::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST_F(LocalizationTest, StartUpLanguageRule) {
  const std::vector<std::string> known = {"English", "ChineseTraditional", "ChineseSimplified", "German"};
  struct Case {
    const char* stored;
    const char* device;
    const char* expected;
  };
  // The stored language wins if the table knows it, then the device's, then English. So a stored
  // "Klingon" with a German device gives German. Plain "Chinese" is taken as Traditional.
  for (const Case& c :
       {Case{"", "German", "German"}, Case{"", "Dutch", "English"}, Case{"", "", "English"},
        Case{"", "Chinese", "ChineseTraditional"}, Case{"", "ChineseSimplified", "ChineseSimplified"},
        Case{"German", "ChineseSimplified", "German"}, Case{"Klingon", "German", "German"}})
    EXPECT_EQ(Localization::ChooseInitialLanguage(c.stored, c.device, known), c.expected)
        << "stored '" << c.stored << "', device '" << c.device << "'";
  // With no Chinese in the table, plain "Chinese" must not yield a language that cannot be shown.
  EXPECT_EQ(Localization::ChooseInitialLanguage("", "Chinese", {"English", "Korean"}), "English");
}

TEST_F(LocalizationTest, TheManagerStartsInTheStoredOrTheDeviceLanguage) {
  // Replaces the fixture's "C" before L10n() creates the manager; afterwards it would come too
  // late.
  setenv("LC_ALL", "fr_FR.UTF-8", 1);
  EXPECT_EQ(L10n().CurrentLanguage(), "French");
  // Drops the manager, so the next L10n() goes through the start-up choice again. The locale is
  // still French, yet the stored Korean wins.
  ResetWorld();
  GameSetting::Instance()->language = "Korean";
  EXPECT_EQ(L10n().CurrentLanguage(), "Korean");
}

TEST_F(LocalizationTest, InitLanguageTakesTheStoredChoiceThenTheDevice) {
  // The argument is the device's language, used here because nothing is stored yet.
  L10n().InitLanguage("French");
  EXPECT_EQ(L10n().CurrentLanguage(), "French");
  GameSetting::Instance()->language = "Korean";
  L10n().InitLanguage("French");
  EXPECT_EQ(L10n().CurrentLanguage(), "Korean");
}

// Sets up four kinds of text: one with a layout key, one on an inactive node, one filled by code
// without a key, and one that has a LocalizedText beside it.
TEST_F(LocalizationTest, ChangingTheLanguageStoresItAndRefillsEveryText) {
  ASSERT_TRUE(L10n().LoadTable(SmallTable()));
  auto changes = Count(EventDefine::LANGUAGE_CHANGED);

  engine::Node* canvas = Host().Canvas();
  engine::Text* plain = canvas->CreateChild("Plain")->AddComponent<engine::Text>();
  plain->localize = "score";
  engine::Node* hidden = canvas->CreateChild("Hidden");
  engine::Text* hiddenText = hidden->AddComponent<engine::Text>();
  hiddenText->localize = "daily challenge";
  // Inactive nodes must be refilled too, or a closed screen would open later in the old language.
  hidden->SetActive(false);
  engine::Text* untouched = canvas->CreateChild("Code")->AddComponent<engine::Text>();
  // Has no key, so a language change must leave this text alone.
  untouched->SetText("12:05");
  engine::Node* own = canvas->CreateChild("Own");
  engine::Text* ownText = own->AddComponent<engine::Text>();
  ownText->localize = "daily challenge";
  auto* localized = own->AddComponent<LocalizedText>();
  // Both the Text and the LocalizedText name a key here; the result in capitals shows that the
  // LocalizedText has the last word.
  localized->key = "Daily Challenge";
  localized->cap = LetterType::UPPER;
  Host().Frame();
  EXPECT_EQ(ownText->text(), "DAILY CHALLENGE") << "filled on its first frame";

  ASSERT_TRUE(L10n().ChangeLanguage("German"));
  // One broadcast for one change, however many texts are refilled.
  EXPECT_EQ(changes->count, 1);
  EXPECT_EQ(GameSetting::Instance()->language, "German");
  // Reads the store itself, to show that the choice was written and not only kept in the settings
  // object.
  EXPECT_EQ(engine::KeyValueStore::Default().GetString("language", ""), "German");
  EXPECT_EQ(plain->text(), "Punkte");
  EXPECT_EQ(hiddenText->text(), "tägliche AUFGABE") << "as the table has it, as a screen opening shows it";
  EXPECT_EQ(untouched->text(), "12:05");
  EXPECT_EQ(ownText->text(), "TÄGLICHE AUFGABE") << "its own case rule, not the layout's";

  // Tapping the language already chosen changes nothing and tells nobody.
  EXPECT_FALSE(L10n().ChangeLanguage("German"));
  EXPECT_FALSE(L10n().ChangeLanguage("Klingon"));
  EXPECT_EQ(changes->count, 1);
  EXPECT_EQ(L10n().CurrentLanguage(), "German");
}

// In a layout the case rule is given as a number: 4 turns "daily challenge" into "Daily
// challenge", and 3 turns "Score" into "SCORE". These numbers must keep their meaning, as layouts
// store them.
TEST_F(LocalizationTest, ALocalizedTextFromALayoutReadsItsKeyAndCase) {
  ASSERT_TRUE(L10n().LoadTable(SmallTable()));
  const nlohmann::json tree = nlohmann::json::parse(R"({
    "name": "Title",
    "components": [{"type": "Text"}, {"type": "LocalizedText", "key": "daily challenge", "cap": 4}]
  })");
  engine::Node* node = engine::Layout::InstantiateJson(tree, Host().Canvas());
  ASSERT_NE(node, nullptr);
  Host().Frame();
  EXPECT_EQ(node->GetComponent<engine::Text>()->text(), "Daily challenge");

  // The key named once, on the Text.
  const nlohmann::json beside = nlohmann::json::parse(R"({
    "name": "Score",
    "components": [{"type": "Text", "localize": "score"}, {"type": "LocalizedText", "cap": 3}]
  })");
  // This LocalizedText has no key of its own and takes the one from the Text beside it.
  engine::Node* other = engine::Layout::InstantiateJson(beside, Host().Canvas());
  ASSERT_NE(other, nullptr);
  Host().Frame();
  EXPECT_EQ(other->GetComponent<engine::Text>()->text(), "SCORE");
}

TEST_F(LocalizationTest, TheLookupLeavesWithTheManager) {
  // Called only to create the manager, which makes the lookup available.
  L10n();
  EXPECT_EQ(core::CommonUtils::GetLocalizationValue("score"), "Score");
  ResetWorld();
  // With the manager gone, the lookup must not reach into the destroyed object; it returns the key
  // as it was given, in lower case here.
  EXPECT_EQ(core::CommonUtils::GetLocalizationValue("score"), "score");
}

}  // namespace
}  // namespace game
