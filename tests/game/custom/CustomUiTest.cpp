// The options screen and the language and look pickers, driven as the player would:
// opening writes nothing, each switch stores its value at once, the previews follow
// the choices, and the pickers store and announce what is chosen.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/custom/DataBackdrop.h"
#include "game/custom/GameSetting.h"
#include "game/custom/Localization.h"
#include "game/custom/SpriteCache.h"
#include "game/custom/ThemeManager.h"
#include "game/custom/UIBackdrop.h"
#include "game/custom/UICardBack.h"
#include "game/custom/UICardFront.h"
#include "game/custom/UICustomDialogs.h"
#include "game/custom/UIOption.h"
#include "game/custom/UISelectLanguage.h"
#include "game/custom/UITheme.h"
#include "game/stats/DataStatistics.h"
#include "game/ui/UIDialog.h"
#include "tests/game/custom/CustomTestSupport.h"

namespace UITesvo {
namespace {

// Builds on the shared custom test set-up and adds what dialogs need: registered components,
// sprites and a language. Tests load a layout, open its dialog, tap its controls, then check the
// store, the controls and the requests recorded by hooks.
class CustomUiTest : public game::testing::CustomTest {
 protected:
  void SetUp() override {
    // Goes first: it creates the host, the empty store and the fresh singletons that the lines
    // below fill.
    CustomTest::SetUp();
    engine::log::SetMinimumLevel(engine::LogLevel::Warning);
    // Registration has to happen before a layout is instantiated, so that its components can be
    // built by name.
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    RegisterCustomDialogs();
    // The dialog host is shared by the whole process, so dialogs counted by an earlier test are
    // dropped.
    UIDialogHost::Instance().Clear();
    game::SpriteCache::Instance()->Init();
    game::Localization::Instance()->InitLanguage("English");
  }
  void TearDown() override {
    // Done while the dialogs still exist, because the base class then takes the scene down.
    UIDialogHost::Instance().Clear();
    CustomTest::TearDown();
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }

  // Puts a layout on the host's canvas and returns its component. A missing layout or component is
  // recorded as a failure and returned as null, but does not stop the test.
  template <class T>
  T* Load(const std::string& layout) {
    engine::Node* n = engine::Layout::Instantiate("Prefabs/" + layout, Host().Canvas());
    T* t = n ? n->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << layout;
    // One frame lets the new component start up before the test touches it.
    Host().Frame();
    return t;
  }
  // Shows a dialog and runs frames until it has opened and settled.
  void Open(UIDialog* d) {
    d->Show(false);
    // Opening takes several frames. The limit keeps a dialog that never settles from hanging the
    // test.
    Host().RunUntil([d] { return d->state() == UIDialog::ReadyState::IDLE; }, 60);
    Host().Frame(3);
  }
  // The options dialog with its hooks recording what it asked for.
  UIOption* LoadOptions(const std::string& layout = "UIOption") {
    // The hooks replace the real actions, so a tap on quit or orientation only leaves a record.
    // They capture the fixture, so the dialog must not use them after it is gone.
    UIOption* o = Load<UIOption>(layout);
    o->sendFlow = [this](const std::string& e) { flows.push_back(e); };
    o->changeOrientation = [this](int v) { asked.push_back("orientation:" + std::to_string(v)); };
    o->changeHandedLayout = [this] { asked.push_back("hand"); };
    o->quitGame = [this] { asked.push_back("quit"); };
    return o;
  }
  // Taps through the host as a player would, so a toggle that cannot be reached fails here. A
  // failed assertion leaves only this helper; the test itself goes on.
  void Click(engine::Toggle* t) {
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(Host().TapNode(t->node())) << t->node()->Path();
    Host().Frame();
  }
  void Click(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(Host().TapNode(b->node())) << b->node()->Path();
    Host().Frame();
  }
  static engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }
  static game::GameSetting& Setting() { return *game::GameSetting::Instance(); }
  // A missing image or sprite gives an empty name, so a comparison fails instead of crashing.
  static std::string SpriteName(const engine::Image* image) {
    return image && image->sprite() ? image->sprite()->name : "";
  }
  bool Flowed(const std::string& e) const { return std::find(flows.begin(), flows.end(), e) != flows.end(); }

  // `flows` holds the event texts the options sent, `asked` the actions they requested, both in
  // order.
  std::vector<std::string> flows, asked;
};

// ---------------------------------------------------------------- layouts

// Every layout copy carries its dialog, and every list fills when it is shown.
TEST_F(CustomUiTest, EveryLayoutCopyBuildsItsDialogAndList) {
  struct Case {
    const char* layout;
    std::function<std::size_t(engine::Node*)> items;
  };
  // A missing component counts as an empty list, so it fails the same check as a list that did not
  // fill.
  const auto count = [](auto* d) { return d ? d->itemList.size() : 0u; };
  const std::vector<Case> cases = {
      {"UISelectLanguage", [&](engine::Node* n) { return count(n->GetComponent<UISelectLanguage>()); }},
      {"UISelectLanguage_L", [&](engine::Node* n) { return count(n->GetComponent<UISelectLanguage>()); }},
      {"UITheme", [&](engine::Node* n) { return count(n->GetComponent<UITheme>()); }},
      {"UITheme_L", [&](engine::Node* n) { return count(n->GetComponent<UITheme>()); }},
      {"UIBackdrop", [&](engine::Node* n) { return count(n->GetComponent<UIBackdrop>()); }},
      {"UIBackdrop_L", [&](engine::Node* n) { return count(n->GetComponent<UIBackdrop>()); }},
      {"UICardBack", [&](engine::Node* n) { return count(n->GetComponent<UICardBack>()); }},
      {"UICardBack_L", [&](engine::Node* n) { return count(n->GetComponent<UICardBack>()); }},
  };
  for (const Case& c : cases) {
    // Fetched through the base type, so one loop can handle all the dialogs; the entry's own
    // function then finds the concrete type on the same node.
    UIDialog* d = Load<UIDialog>(c.layout);
    ASSERT_NE(d, nullptr) << c.layout;
    Open(d);
    // Some lists are filled over several frames after opening.
    Host().Frame(5);
    EXPECT_GT(c.items(d->node()), 0u) << c.layout;
    // Closed before the next layout is loaded, so that the dialogs do not lie on top of each
    // other.
    d->Close(false);
    Host().Frame(2);
  }
  UICardFront* fronts = Load<UICardFront>("UICardFront");
  Open(fronts);
  // This picker has two fixed toggles instead of a list, so it is checked apart from the table.
  EXPECT_NE(fronts->uiOtherToggle, nullptr);
  EXPECT_TRUE(fronts->uiToggle && fronts->uiToggle->isOn()) << "style 0, the default, is marked";
}

// ---------------------------------------------------------------- options

TEST_F(CustomUiTest, OpeningTheOptionsWritesNoSettingAndShowsTheStoredOnes) {
  for (const char* layout : {"UIOption", "UIOption_L"}) {
    game::GameSetting& g = Setting();
    // The fields are set directly and not saved, so the store stays empty and any key found after
    // opening was written by the dialog.
    g.sound = 0;
    g.cardMode = 3;
    g.hint = 7;  // a value the switch cannot show is left as it is
    g.leftHanded = 1;
    g.orientation = 1;
    UIOption* o = LoadOptions(layout);
    Open(o);
    EXPECT_TRUE(Store().Keys().empty()) << layout << ": opening stored something";
    EXPECT_TRUE(asked.empty()) << layout;
    EXPECT_FALSE(o->uiSound->isOn());
    EXPECT_TRUE(o->uiDraw3->isOn());
    // The stored 7 is shown as off, and the empty store above proves that it was not replaced by
    // 0.
    EXPECT_FALSE(o->uiHint->isOn());
    EXPECT_TRUE(o->uiLeftHand->isOn());
    // The index in the array is the stored orientation value, so 1 marks the second switch.
    EXPECT_TRUE(o->uiOrientation[1]->isOn());
    EXPECT_FALSE(o->uiOrientation[2]->isOn());
    EXPECT_FALSE(o->isToggleValueIniting);
    EXPECT_EQ(SpriteName(o->uiCardBackSprite), "Card-Back-BG-01");
    EXPECT_EQ(SpriteName(o->uiCardFrontSprite), "Card-Style-01");
    EXPECT_TRUE(Flowed("Option:Backdrop:BG01"));
    o->Close(false);
    Host().Frame(2);
  }
}

TEST_F(CustomUiTest, EachSwitchStoresItsValueAtOnce) {
  UIOption* o = LoadOptions();
  Open(o);
  Click(o->uiDraw3);
  // The switch stands for two values: on stores 3, off stores 1.
  EXPECT_EQ(Store().GetInt("cardMode", 0), 3);
  Click(o->uiDraw3);
  EXPECT_EQ(Store().GetInt("cardMode", 0), 1);
  // Both directions are reported, so two taps give two events.
  EXPECT_EQ(std::count(flows.begin(), flows.end(), "Option:Draw3"), 2);

  Click(o->uiSound);
  // 9 is a value the switch cannot store, so it shows apart a missing key from a stored 0.
  EXPECT_EQ(Store().GetInt("sound", 9), 0);
  Click(o->uiHint);
  EXPECT_EQ(Store().GetInt("hint", 9), 0);
  Click(o->uiLeftHand);
  EXPECT_EQ(Store().GetInt("leftHanded", 9), 1);
  // Of all the switches tapped here, only the left-hand one also asks for a change of the table.
  EXPECT_EQ(asked, std::vector<std::string>{"hand"});
}

TEST_F(CustomUiTest, TheOrientationChoiceIsIgnoredWhileTheDialogSetsItsSwitches) {
  UIOption* o = LoadOptions();
  // Open() is not used, because it would run past the short time in which the dialog sets its own
  // switches.
  o->Show(false);
  Host().RunUntil([o] { return o->isToggleValueIniting; }, 10);
  ASSERT_TRUE(o->isToggleValueIniting);
  // Clicks the toggle directly, since the Click helper runs a frame after its tap and could leave
  // that time window.
  o->uiOrientation[1]->Click();  // the player is quicker than the dialog's first frame
  // The setting keeps its initial 2, although the switch itself was moved.
  EXPECT_EQ(Setting().orientation, 2);
  Host().Frame(3);
  EXPECT_FALSE(o->isToggleValueIniting);
  EXPECT_TRUE(o->uiOrientation[2]->isOn()) << "the stored choice is shown";
  EXPECT_FALSE(Store().HasKey("orientation"));
  EXPECT_TRUE(asked.empty());

  Click(o->uiOrientation[1]);
  EXPECT_EQ(Store().GetInt("orientation", 9), 1);
  Click(o->uiOrientation[0]);
  EXPECT_EQ(Store().GetInt("orientation", 9), 0);
  // Once the dialog has settled, each choice is both stored and requested, in the order of the
  // taps. The early click left no entry.
  EXPECT_EQ(asked, (std::vector<std::string>{"orientation:1", "orientation:0"}));
  EXPECT_TRUE(Flowed("Option:Orientation:1"));
}

TEST_F(CustomUiTest, TheQuitButtonAsksForTheQuitPrompt) {
  UIOption* o = LoadOptions();
  Open(o);
  Click(o->uiQuitBtn);
  EXPECT_EQ(asked, std::vector<std::string>{"quit"});
}

TEST_F(CustomUiTest, APickerClosesWithTheOptions) {
  UIOption* o = LoadOptions();
  Open(o);
  Click(o->uiBackdropBtn);
  ASSERT_TRUE(o->uiBackdrop->IsShow());
  o->Close(false);
  Host().Frame(5);
  EXPECT_FALSE(o->uiBackdrop->IsShow());
  // Neither the options nor the picker may stay counted as open.
  EXPECT_EQ(UIDialogHost::Instance().Count(), 0);
}

TEST_F(CustomUiTest, ABackdropFileThatIsGoneLeavesThePreviewAndAListedOneShows) {
  UIOption* o = LoadOptions();
  Open(o);
  // Kept to compare by identity later: the preview must still hold this very sprite.
  const engine::SpritePtr before = o->uiBackdropTexture->sprite();
  ASSERT_NE(before, nullptr);
  // Closed first, so that opening again makes the dialog read the changed setting.
  o->Close(false);
  Host().Frame(2);

  Setting().backdrop = DataDir() + "/BG/gone.png";
  Open(o);
  Host().Frame(5);
  EXPECT_EQ(o->uiBackdropTexture->sprite(), before);

  const std::string mine = DataDir() + "/BG/mine.png";
  engine::platform::WriteFile(mine, SomePng());
  // The new file has to be listed before it can be chosen, so the refresh comes between writing
  // and choosing.
  game::DataBackdrop::Instance()->RefreshBGData();
  ASSERT_TRUE(game::DataBackdrop::Instance()->ChooseBackdrop(mine));
  // The picture arrives some frames after the choice. Its sprite is named after the file, without
  // the folder.
  Host().RunUntil([o] { return SpriteName(o->uiBackdropTexture) == "mine.png"; }, 60);
  EXPECT_EQ(SpriteName(o->uiBackdropTexture), "mine.png");
}

TEST_F(CustomUiTest, PreviewsFollowTheCardChoices) {
  UIOption* o = LoadOptions();
  Open(o);
  o->uiCardBack->Show(false);
  Host().Frame(3);
  // The options hold the picker as a plain dialog, so the cast is needed to reach its list.
  auto* backs = dynamic_cast<UICardBack*>(o->uiCardBack);
  ASSERT_NE(backs, nullptr);
  // Guards the access to index 2 below.
  ASSERT_GE(backs->itemList.size(), 3u);
  Click(backs->itemList[2]->toggle);
  // Index 2 is the third card back, hence the name ending in 03; the preview has to follow without
  // reopening the options.
  EXPECT_EQ(Store().GetString("cardback"), "Card-Back-BG-03");
  EXPECT_EQ(SpriteName(o->uiCardBackSprite), "Card-Back-BG-03");

  auto* fronts = dynamic_cast<UICardFront*>(o->uiCardFront);
  ASSERT_NE(fronts, nullptr);
  Open(fronts);
  Click(fronts->uiOtherToggle);
  EXPECT_EQ(Store().GetInt("style", 9), 1);
  // Style numbers start at 0 and sprite names at 01, so style 1 shows Card-Style-02.
  EXPECT_EQ(SpriteName(o->uiCardFrontSprite), "Card-Style-02");
  Click(fronts->uiToggle);
  EXPECT_EQ(Store().GetInt("style", 9), 0);
}

// ---------------------------------------------------------------- language

TEST_F(CustomUiTest, ChoosingALanguageSwitchesEveryShownTextAtOnce) {
  UIOption* o = LoadOptions();
  Open(o);
  engine::Text* title = o->node()->Find("Panel/Title")->GetComponent<engine::Text>();
  const std::string english = title->text();
  Click(o->uiLanguageBtn);
  UISelectLanguage* picker = o->uiLanguage;
  ASSERT_NE(picker, nullptr);
  Host().RunUntil([picker] { return picker->state() == UIDialog::ReadyState::IDLE; }, 60);
  // One item for each language the localization offers, none missing or doubled.
  ASSERT_EQ(picker->itemList.size(), game::Localization::Instance()->Languages().size());
  EXPECT_TRUE(picker->itemList[0]->toggle->isOn()) << "English, the current language, is marked";
  EXPECT_FALSE(Store().HasKey("language")) << "showing the list chooses nothing";

  // Searched by name, so the test does not depend on the order of the list. The item shows the
  // language's own name, Deutsch.
  auto german = std::find_if(picker->itemList.begin(), picker->itemList.end(),
                             [](const UILanguageItem* i) { return i->countryName() == "German"; });
  ASSERT_NE(german, picker->itemList.end());
  EXPECT_EQ((*german)->uiCountry->text(), "Deutsch");
  // Listening starts only after the picker is open, so the count covers just the choice made
  // below.
  auto changes = Count(EventDefine::LANGUAGE_CHANGED);
  Click((*german)->toggle);
  EXPECT_EQ(game::Localization::Instance()->CurrentLanguage(), "German");
  EXPECT_EQ(Store().GetString("language"), "German");
  EXPECT_EQ(changes->count, 1);
  EXPECT_NE(title->text(), english) << "the options title follows at once";
  EXPECT_EQ(o->uiLanguageName->text(), "Deutsch");
  EXPECT_TRUE(Flowed("Option:language:German"));

  // Tapping the chosen language again changes nothing.
  (*german)->OnItemClick(true);
  // The count stays at one: the repeated call neither announces the language nor reports it again.
  EXPECT_EQ(changes->count, 1);
  EXPECT_EQ(std::count(flows.begin(), flows.end(), "Option:language:German"), 1);
}

// ---------------------------------------------------------------- themes

TEST_F(CustomUiTest, ALockedThemeShowsItsWinCountAndCannotBeChosen) {
  // Set before the picker opens, because the locks are worked out when it is shown.
  game::DataStatistics::Instance()->dataSave.winTimes = 7;
  UITheme* picker = Load<UITheme>("UITheme");
  Open(picker);
  auto item = std::find_if(picker->itemList.begin(), picker->itemList.end(),
                           [](const UIThemeItem* i) { return i->themeId == 3; });
  ASSERT_NE(item, picker->itemList.end());
  // Pins the requirement that the win counts 7 and 10 in this test are built on.
  ASSERT_EQ(game::ThemeManager::Instance()->FindTheme(3)->deal, 10);
  EXPECT_TRUE((*item)->isLock);
  EXPECT_TRUE((*item)->uiLock->ActiveSelf());
  EXPECT_TRUE((*item)->CompentText->node()->ActiveSelf());
  // The label has to name the wins needed, whatever words surround the number.
  EXPECT_NE((*item)->CompentText->text().find("10"), std::string::npos) << (*item)->CompentText->text();

  auto changes = Count(EventDefine::THEME_CHANGED);
  Click((*item)->toggle);
  // A tap on a locked theme is refused in full: nothing announced, the setting unchanged, the
  // picker still open.
  EXPECT_EQ(changes->count, 0);
  EXPECT_EQ(Setting().themeId, 1);
  EXPECT_TRUE(picker->itemList[0]->toggle->isOn()) << "the mark stays on the current theme";
  EXPECT_TRUE(picker->IsShow());

  picker->Close(false);
  Host().Frame(2);
  // Exactly the required number is enough to unlock the theme.
  game::DataStatistics::Instance()->dataSave.winTimes = 10;
  // `item` is used again after this, which works only while the list keeps its items between two
  // showings.
  Open(picker);
  EXPECT_FALSE((*item)->isLock);
  EXPECT_FALSE((*item)->uiLock->ActiveSelf());
  EXPECT_FALSE((*item)->CompentText->node()->ActiveSelf());

  Click((*item)->toggle);
  EXPECT_EQ(changes->count, 1);
  EXPECT_EQ(Store().GetInt("themeId", 0), 3);
  // The mark has to move: on for the new theme, off for the old one.
  EXPECT_TRUE((*item)->uiSelected->ActiveSelf());
  EXPECT_FALSE(picker->itemList[0]->uiSelected->ActiveSelf());
  // The picker does not close at once, so half a second is allowed for it.
  Host().RunSeconds(0.5);
  EXPECT_FALSE(picker->IsShow()) << "the picker closes shortly after a choice";
}

// ---------------------------------------------------------------- backdrops

TEST_F(CustomUiTest, TheBackdropPickerListsShippedAndLoadablePlayerPictures) {
  game::DataBackdrop::Instance();  // makes the player's folder
  engine::platform::WriteFile(DataDir() + "/BG/mine.png", SomePng());
  engine::platform::WriteFile(DataDir() + "/BG/broken.png", "not a picture");
  // The files were written after the data object was created, so it has to read the folder again.
  game::DataBackdrop::Instance()->RefreshBGData();
  UIBackdrop* picker = Load<UIBackdrop>("UIBackdrop");
  Open(picker);
  // Player pictures are checked while the list refreshes, so the count is final only once that
  // ends.
  Host().RunUntil([picker] { return !picker->IsRefreshing(); }, 120);
  const std::size_t shipped = game::DataBackdrop::Instance()->resourcesBackdrop.size();
  // Only one of the two player files is added; the text posing as a picture is left out.
  ASSERT_EQ(picker->itemList.size(), shipped + 1);
  // Player pictures come after the shipped ones, so the last item is the new file.
  EXPECT_EQ(picker->itemList.back()->textureName, DataDir() + "/BG/mine.png");
  EXPECT_TRUE(picker->itemList[0]->toggle->isOn()) << "BG01, the stored backdrop";
  // Showing and refreshing the list stores nothing; only the tap below does.
  EXPECT_TRUE(Store().Keys().empty());

  auto changes = Count(EventDefine::BACKDROP_CHANGED);
  Click(picker->itemList.back()->toggle);
  // A player's picture is stored by its full path.
  EXPECT_EQ(Store().GetString("backdrop"), DataDir() + "/BG/mine.png");
  EXPECT_EQ(changes->count, 1);
}

TEST_F(CustomUiTest, AStoredBackdropFileThatIsGoneSelectsNoItem) {
  // Set in memory before loading, and no file is created at this path.
  Setting().backdrop = DataDir() + "/BG/gone.png";
  UIBackdrop* picker = Load<UIBackdrop>("UIBackdrop_L");
  Open(picker);
  Host().RunUntil([picker] { return !picker->IsRefreshing(); }, 120);
  // Without this check the loop would pass on an empty list.
  ASSERT_FALSE(picker->itemList.empty());
  for (const UIBackdropItem* item : picker->itemList) EXPECT_FALSE(item->toggle->isOn()) << item->textureName;
}

}  // namespace
}  // namespace UITesvo
