// The main scene played through input alone: what the player's taps, keys and window
// changes lead to, where the bars, dialogs, table and records meet.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/input/InputSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Controls.h"
#include "game/custom/GameSetting.h"
#include "game/custom/UICardBack.h"
#include "game/custom/UIOption.h"
#include "game/custom/UISelectLanguage.h"
#include "game/custom/UITheme.h"
#include "game/daily/DailyDialogs.h"
#include "game/daily/UIDaily.h"
#include "game/daily/UIDailyDialogs.h"
#include "game/stats/TotalStats.h"
#include "game/ui/UIGameWin.h"
#include "tests/game/shell/FinishedTable.h"
#include "tests/game/shell/MainSceneFixture.h"

namespace UITesvo::testing {
namespace {

using PlayTest = MainSceneTest;

const game::TotalStats::Stats& Record(int mode) {
  const game::TotalStats& t = *game::TotalStats::Instance();
  return mode == 1 ? t.draw1() : t.draw3();
}

// Leaving a deal untouched is no game played; a game left after the draw setting
// changed counts in the mode it was dealt in.
TEST_F(PlayTest, AbandonedDealsAreRecordedOnlyWhenPlayedAndInTheirOwnMode) {
  OpenGame();
  NewGameFromMenu();
  EXPECT_EQ(Record(1).gamePlayed, 0) << "an untouched deal is not a game played";

  TapStock();  // a move in this draw-one deal
  ASSERT_TRUE(Tap(ui->uiTop[0]->uiOptionBtn));
  UIOption* options = ui->uiOption[0];
  ASSERT_TRUE(Settled(options));
  ASSERT_TRUE(Tap(options->uiDraw3));
  ASSERT_EQ(game::GameSetting::Instance()->cardMode, 3);
  ASSERT_TRUE(Tap(options->uiConfirm));
  ASSERT_TRUE(Closed(options));

  NewGameFromMenu();
  EXPECT_EQ(Record(1).gamePlayed, 1) << "the draw-one game was given up";
  EXPECT_EQ(Record(3).gamePlayed, 0);

  TapStock();  // a move in the draw-three deal, then a restart of it, then a new deal
  ASSERT_TRUE(Tap(Bar()->uiGameBtn));
  ASSERT_TRUE(Settled(Bar()->uiGameTipBox));
  ASSERT_TRUE(Tap(Bar()->uiGameTipBox->uiRestartBtn));
  ASSERT_TRUE(host->RunUntil([&] { return !Control().Busy(); }));
  ASSERT_TRUE(Closed(Bar()->uiGameTipBox));
  NewGameFromMenu();
  EXPECT_EQ(Record(3).gamePlayed, 1) << "a restarted deal was still played";
  EXPECT_EQ(Record(1).gamePlayed, 1);
}

// Every text under `root` that a layout localises, by node path.
std::map<std::string, std::string> LocalizedTexts(engine::Node* root) {
  std::map<std::string, std::string> out;
  for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true))
    if (!text->localize.empty()) out[text->node()->Path()] = text->text();
  return out;
}

// The label the player sees on a button (the text of its look that is shown).
std::string TextOf(engine::Button* button) {
  if (!button) return "";
  for (const engine::Text* text : button->node()->GetComponentsInChildren<engine::Text>(false))
    if (text->node()->ActiveInHierarchy()) return text->text();
  return "";
}

// A language picked in the options fills the bars and the open options with the table's
// texts, exactly as opening the options afresh shows them.
TEST_F(PlayTest, LanguageChosenLiveFillsScreensAsOpeningThemAfresh) {
  OpenGame();
  EXPECT_EQ(TextOf(Bar()->uiGoalsBtn), "Goals");
  ASSERT_TRUE(Tap(ui->uiTop[0]->uiOptionBtn));
  UIOption* options = ui->uiOption[0];
  ASSERT_TRUE(Settled(options));
  ASSERT_TRUE(Tap(options->uiLanguageBtn));
  UISelectLanguage* picker = options->uiLanguage;
  ASSERT_TRUE(Settled(picker));
  UILanguageItem* french = nullptr;
  for (UILanguageItem* item : picker->itemList)
    if (item->countryName() == "French") french = item;
  ASSERT_NE(french, nullptr);
  ASSERT_TRUE(Tap(french->toggle));
  ASSERT_TRUE(Tap(picker->uiConfirmBtn));
  ASSERT_TRUE(Closed(picker));

  const auto live = LocalizedTexts(options->node());
  EXPECT_EQ(TextOf(options->uiQuitBtn), "Quitter le jeu");
  ASSERT_TRUE(Tap(options->uiConfirm));
  ASSERT_TRUE(Closed(options));
  ASSERT_TRUE(Tap(ui->uiTop[0]->uiOptionBtn));
  ASSERT_TRUE(Settled(options));
  EXPECT_EQ(LocalizedTexts(options->node()), live) << "the same texts both ways";

  // The bars, in both orientations.
  for (int o = 0; o < 2; ++o) {
    if (o == 1) {
      host->Resize({1280, 720});
      host->Frame(3);
    }
    UIBottom* bar = Bar();
    ASSERT_EQ(bar, ui->uiBottom[o]);
    EXPECT_EQ(TextOf(bar->uiGoalsBtn), "Objectifs") << o;
    EXPECT_EQ(TextOf(bar->uiThemeBtn), "Thème") << o;
    EXPECT_EQ(TextOf(bar->uiGameBtn), "Partie") << o;
    EXPECT_EQ(TextOf(bar->uiUndoBtn), "Annuler") << o;
    EXPECT_EQ(TextOf(bar->uiHintBtn), "Indice") << o;
    EXPECT_EQ(TextOf(bar->uiMagicWand), "Baguette magique") << o;
    const auto top = LocalizedTexts(ui->uiTop[o]->node());
    std::vector<std::string> labels;
    for (const auto& [path, text] : top) labels.push_back(text);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"Coups", "Niveau", "Score", "Temps"})) << o;
  }
}

// The mouse wheel over a list scrolls it: the theme list and the calendar's help pages.
// (The language list is a scroll list too, but all eleven languages fit its window.)
TEST_F(PlayTest, MouseWheelScrollsEveryList) {
  OpenGame();
  ASSERT_TRUE(Tap(Bar()->uiThemeBtn));
  UITheme* themes = ui->uithemes[0];
  ASSERT_TRUE(Settled(themes));
  auto* themeList = themes->node()->GetComponentInChildren<engine::ScrollView>();
  ASSERT_NE(themeList, nullptr);
  const float top = themeList->VerticalNormalizedPosition();
  host->Wheel(host->ScreenOf(themeList->node()), -2);
  host->Frame(2);
  EXPECT_LT(themeList->VerticalNormalizedPosition(), top) << "towards the user shows what lies below";
  host->Wheel(host->ScreenOf(themeList->node()), 5);
  host->Frame(2);
  EXPECT_FLOAT_EQ(themeList->VerticalNormalizedPosition(), top) << "and back, no further than the top";
  ASSERT_TRUE(Tap(themes->uiDoneBtn));
  ASSERT_TRUE(Closed(themes));

  ASSERT_TRUE(Tap(Bar()->uiGameBtn));
  ASSERT_TRUE(Settled(Bar()->uiGameTipBox));
  ASSERT_TRUE(Tap(Bar()->uiGameTipBox->uiDailyBtn));
  UIDaily* calendar = ui->daily.uiDaily[0];
  ASSERT_TRUE(Settled(calendar));
  ASSERT_TRUE(Tap(calendar->uiInfoButton));
  UIDailyInfo* help = calendar->uiDailyInfo;
  ASSERT_NE(help, nullptr);
  ASSERT_TRUE(Settled(help));
  ASSERT_GT(help->PageCount(), 1);
  host->Wheel(host->ScreenOf(help->node()), -1);
  host->Frame(2);
  EXPECT_EQ(help->pageIndex, 1);
  host->Wheel(host->ScreenOf(help->node()), 3);
  host->Frame(2);
  EXPECT_EQ(help->pageIndex, 0) << "back to the first page, not round to the last";
}

// The corners of a node's rectangle in screen pixels: {left, top, right, bottom}.
std::array<float, 4> ScreenBox(const engine::Node* node) {
  const engine::RectF r = node->Rect();
  const engine::Vec2 a = node->LocalToScreen({r.x, r.y}), b = node->LocalToScreen({r.x + r.w, r.y + r.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// After a resize that keeps the orientation, the bars are laid out for the new window
// as the table is: every bar button inside the window, no bar over the stock or a
// foundation.
struct ResizeCase {
  engine::Vec2 from, to;
};
class ResizeTest : public MainSceneTest, public ::testing::WithParamInterface<ResizeCase> {
 protected:
  engine::TestHostOptions Options() const override {
    engine::TestHostOptions o;
    o.screenSize = GetParam().from;
    return o;
  }
};

TEST_P(ResizeTest, EveryResizeLaysOutBarsAndTableAgain) {
  OpenGame();
  host->Resize(GetParam().to);
  host->Frame(3);
  const engine::Vec2 window = GetParam().to;
  UIBottom* bar = Bar();
  for (engine::Button* b : {bar->uiGoalsBtn, bar->uiThemeBtn, bar->uiGameBtn, bar->uiHintBtn, bar->uiUndoBtn,
                            ui->uiTop[ui->currentOrientation()]->uiOptionBtn}) {
    ASSERT_NE(b, nullptr);
    const auto box = ScreenBox(b->node());
    EXPECT_GE(box[0], -0.5f) << b->node()->Path();
    EXPECT_GE(box[1], -0.5f) << b->node()->Path();
    EXPECT_LE(box[2], window.x + 0.5f) << b->node()->Path();
    EXPECT_LE(box[3], window.y + 0.5f) << b->node()->Path();
  }
  game::Table& t = Control().table();
  std::vector<game::CardSlot*> piles{t.cardDeck()};
  for (game::CardSite* site : t.cardSiteList()) piles.push_back(site);
  for (game::CardSlot* pile : piles) {
    const engine::Vec2 at = host->ScreenOfWorld(pile->GetPosition());
    const engine::Node* hit = engine::InputSystem::Raycast(at);
    const bool underBar = hit && (hit->IsChildOf(bar->node()) || hit->IsChildOf(ui->uiTop[0]->node()) ||
                                  hit->IsChildOf(ui->uiTop[1]->node()));
    EXPECT_FALSE(underBar) << pile->type << " lies under " << hit->Path();
  }
}

INSTANTIATE_TEST_SUITE_P(SameOrientation, ResizeTest,
                         ::testing::Values(ResizeCase{{700, 700}, {1280, 900}},
                                           ResizeCase{{400, 900}, {640, 900}}));

bool Inside(const std::array<float, 4>& inner, const std::array<float, 4>& outer) {
  return inner[0] >= outer[0] - 0.5f && inner[1] >= outer[1] - 0.5f && inner[2] <= outer[2] + 0.5f &&
         inner[3] <= outer[3] + 0.5f;
}
bool Overlap(const std::array<float, 4>& a, const std::array<float, 4>& b) {
  return a[0] < b[2] - 0.5f && b[0] < a[2] - 0.5f && a[1] < b[3] - 0.5f && b[1] < a[3] - 0.5f;
}

// The pickers keep every item in their list and clear of their buttons, and the
// landscape bar carries the deal label beside its buttons.
TEST_F(PlayTest, PickersAndTheLandscapeBarKeepEverythingInItsPlace) {
  OpenGame();
  ASSERT_TRUE(Tap(ui->uiTop[0]->uiOptionBtn));
  UIOption* options = ui->uiOption[0];
  ASSERT_TRUE(Settled(options));
  ASSERT_TRUE(Tap(options->uiCardBackBtn));
  auto* backs = dynamic_cast<UICardBack*>(options->uiCardBack);
  ASSERT_NE(backs, nullptr);
  ASSERT_TRUE(Settled(backs));
  auto* list = backs->node()->GetComponentInChildren<engine::ScrollView>();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(backs->itemList.size(), 4u);
  for (UICardBackItem* item : backs->itemList)
    EXPECT_TRUE(Inside(ScreenBox(item->node()), ScreenBox(list->node())))
        << "a card back cut by the list's edge";
  ASSERT_TRUE(Tap(backs->uiDoneBtn));
  ASSERT_TRUE(Closed(backs));
  ASSERT_TRUE(Tap(options->uiConfirm));
  ASSERT_TRUE(Closed(options));

  host->Resize({1280, 720});
  host->Frame(3);
  UIBottom* bar = Bar();
  ASSERT_EQ(bar, ui->uiBottom[1]);
  ASSERT_TRUE(host->RunUntil([&] { return bar->Expanded(); }));
  ASSERT_NE(bar->uiDealinfo, nullptr) << "the landscape bar has its deal label";
  ASSERT_TRUE(bar->uiDealinfo->ActiveInHierarchy());
  const auto label = ScreenBox(bar->uiDealinfo);
  EXPECT_TRUE(Inside(label, {0, 0, 1280, 720}))
      << label[0] << "," << label[1] << " " << label[2] << "," << label[3];
  for (engine::Button* b :
       {bar->uiGoalsBtn, bar->uiThemeBtn, bar->uiGameBtn, bar->uiHintBtn, bar->uiUndoBtn, bar->uiMagicWand})
    EXPECT_FALSE(Overlap(label, ScreenBox(b->node()))) << b->node()->Path();

  ASSERT_TRUE(Tap(ui->uiTop[1]->uiOptionBtn));
  ASSERT_TRUE(Settled(ui->uiOption[1]));
  ASSERT_TRUE(Tap(ui->uiOption[1]->uiLanguageBtn));
  UISelectLanguage* picker = ui->uiOption[1]->uiLanguage;
  ASSERT_TRUE(Settled(picker));
  for (UILanguageItem* item : picker->itemList)
    EXPECT_FALSE(Overlap(ScreenBox(item->node()), ScreenBox(picker->uiConfirmBtn->node())))
        << item->countryName() << " lies under the done button";
}

// Turning the window with the language picker open keeps the picker open, over the
// options of the new orientation, and it still takes the player's tap.
TEST_F(PlayTest, ATurnKeepsTheOpenPickerOpen) {
  OpenGame();
  ASSERT_TRUE(Tap(ui->uiTop[0]->uiOptionBtn));
  ASSERT_TRUE(Settled(ui->uiOption[0]));
  ASSERT_TRUE(Tap(ui->uiOption[0]->uiLanguageBtn));
  ASSERT_TRUE(Settled(ui->uiOption[0]->uiLanguage));
  host->Resize({1280, 720});
  host->Frame(3);
  UISelectLanguage* turned = ui->uiOption[1]->uiLanguage;
  ASSERT_NE(turned, nullptr);
  ASSERT_TRUE(Settled(turned));
  ASSERT_TRUE(Closed(ui->uiOption[0]->uiLanguage));
  EXPECT_TRUE(ui->uiOption[1]->IsShow());
  EXPECT_TRUE(turned->IsShow()) << "the picker follows the turn";
  ASSERT_TRUE(Tap(turned->uiConfirmBtn)) << "and lies on top";
  EXPECT_TRUE(Closed(turned));
  EXPECT_TRUE(ui->uiOption[1]->IsShow()) << "back on the options";
}


// The sounds of a deal, a move, the game menu opening and closing and a win: with the
// sound setting off not one of them may reach an audio source.
class SoundTest : public MainSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  // A fresh audio system, so the sources counted are this test's alone.
  void SetUp() override {
    MainSceneTest::SetUp();
    engine::AudioSystem::Install(audio.get());
  }
  void TearDown() override {
    MainSceneTest::TearDown();
    engine::AudioSystem::Install(nullptr);
  }
  std::unique_ptr<engine::AudioSystem> audio = engine::CreateSilentAudioSystem();
};

TEST_P(SoundTest, EverySoundFollowsTheSoundSetting) {
  const int sound = GetParam();
  engine::KeyValueStore::Default().SetInt("sound", sound);
  OpenGame();
  TapStock();
  ASSERT_TRUE(Tap(Bar()->uiGameBtn));
  ASSERT_TRUE(Settled(Bar()->uiGameTipBox));
  ASSERT_TRUE(Tap(Bar()->uiGameTipBox->uiCancelBtn));
  ASSERT_TRUE(Closed(Bar()->uiGameTipBox));
  LayOutAFinishedTable(Control().table());
  host->Frame(2);
  ASSERT_TRUE(Control().CheckGamePoint()) << "as after the move that finished it";
  host->Frame(2);
  ASSERT_TRUE(Tap(Bar()->uiAutoPlayBtn));
  ASSERT_TRUE(host->RunUntil([&] { return ui->uiGameWin->IsShow(); }, 3000));
  host->RunSeconds(2);
  const std::size_t sources = engine::AudioSystem::Current().SourceCount();
  if (sound == 0)
    EXPECT_EQ(sources, 0u) << "a sound played with the sound setting off";
  else
    EXPECT_GT(sources, 0u) << "the path plays sounds when the setting is on";
}

INSTANTIATE_TEST_SUITE_P(SoundOffAndOn, SoundTest, ::testing::Values(0, 1));

// A returning player's saved game with one long column under the wand's side: six cards
// face down, then king to ace face up. The column squeezes so its last card ends above
// the bottom bar and the wand button, and above the deal label.
void SavedPile(const std::string& key, int anchor, const std::vector<std::array<int, 3>>& cards) {
  std::string json = "{\"anchorIndex\":" + std::to_string(anchor) + ",\"cards\":[";
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (i) json += ",";
    json += "{\"suit\":" + std::to_string(cards[i][0]) + ",\"rank\":" + std::to_string(cards[i][1]) +
            ",\"flip\":" + (cards[i][2] ? "true" : "false") + "}";
  }
  engine::KeyValueStore::Default().SetString(key, json + "]}");
}

void SaveALongRightColumn() {
  std::vector<std::array<int, 3>> column;
  std::array<std::array<bool, 14>, 4> used{};
  for (int rank = 2; rank <= 7; ++rank) column.push_back({0, rank + 5, 0});  // diamonds 7..Q face down
  for (int rank = 13; rank >= 1; --rank) column.push_back({rank % 2 ? 2 : 1, rank, 1});  // spades/hearts
  std::vector<std::array<int, 3>> stock;
  for (const auto& c : column) used[c[0]][c[1]] = true;
  for (int suit = 0; suit < 4; ++suit)
    for (int rank = 1; rank <= 13; ++rank)
      if (!used[suit][rank]) stock.push_back({suit, rank, 0});
  for (int i = 0; i < 4; ++i) SavedPile("SaveHistory_CardSite_" + std::to_string(i), i, {});
  for (int i = 7; i < 13; ++i) SavedPile("SaveHistory_CardAnchor_" + std::to_string(i), i, {});
  SavedPile("SaveHistory_CardAnchor_13", 13, column);
  SavedPile("SaveHistory_CardDeck", 6, stock);
  SavedPile("SaveHistory_CardDraw", 5, {});
  engine::KeyValueStore& store = engine::KeyValueStore::Default();
  store.SetString("SaveHistory_GameType", "0");
  store.SetString("SaveHistory_DateTime", "01/04/2027");
  store.SetString("Stats", R"({"score":0,"moves":3,"timeElapse":60,"wands":0,"undo":0,"hints":0,)"
                           R"("reason":"auto_start","deadTimes":0})");
}

TEST_F(PlayTest, ALongPortraitColumnEndsAboveTheBarAndTheWand) {
  SaveALongRightColumn();
  engine::SceneManager::Get().LoadScene(game::kLoadingScene);
  ASSERT_TRUE(host->RunUntil([] { return UIControl::Instance != nullptr; }, 240));
  ui = UIControl::Instance;
  table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
  ASSERT_NE(table, nullptr);
  const game::Table& t = Control().table();
  const game::CardAnchor* column = t.cardAnchorList()[6];
  ASSERT_TRUE(host->RunUntil([&] { return column->Count() == 19 && !Control().Busy(); }, 600))
      << "the saved game was resumed";
  ASSERT_TRUE(host->RunUntil([&] { return Bar()->Expanded() && !column->GetTopCard()->moving(); }));
  host->Frame(2);
  const engine::Vec3 last = column->GetTopCard()->GetPosition();
  const float bottom = host->ScreenOfWorld(last + engine::Vec3{0, -t.cardSize.y / 2 * t.unit, 0}).y;
  UIBottom* bar = Bar();
  ASSERT_TRUE(bar->uiMagicWand && bar->uiMagicWand->node()->ActiveInHierarchy());
  for (const engine::Node* n : std::initializer_list<const engine::Node*>{
           bar->uiBackGroundGo->node(), bar->uiMagicWand->node(), bar->uiDealinfo})
    if (n && n->ActiveInHierarchy()) {
      EXPECT_LT(bottom, ScreenBox(n)[1]) << "the column runs under " << n->Path();
    }
}

// The screen box of a card on the table.
std::array<float, 4> CardBox(engine::TestHost& host, const game::Table& t, const game::CardBase* card) {
  const engine::Vec3 half{t.cardSize.x / 2 * t.unit, t.cardSize.y / 2 * t.unit, 0};
  const engine::Vec2 a = host.ScreenOfWorld(card->GetPosition() - half);
  const engine::Vec2 b = host.ScreenOfWorld(card->GetPosition() + half);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Left-handed in landscape the waste stands against the left strip: its fan opens toward
// the table, so none of its three cards lies under the bar or the wand button.
TEST_F(PlayTest, LeftHandedLandscapeWasteFansClearOfTheBar) {
  OpenGame();
  host->Resize({1280, 720});
  host->Frame(3);
  ASSERT_TRUE(host->RunUntil([&] { return Bar() == ui->uiBottom[1] && Bar()->Expanded(); }));
  ASSERT_TRUE(Tap(ui->uiTop[1]->uiOptionBtn));
  UIOption* options = ui->uiOption[1];
  ASSERT_TRUE(Settled(options));
  ASSERT_TRUE(Tap(options->uiLeftHand));
  ASSERT_TRUE(Tap(options->uiConfirm));
  ASSERT_TRUE(Closed(options));
  ASSERT_EQ(game::GameSetting::Instance()->leftHanded, 1);
  const game::Table& t = Control().table();
  for (int i = 0; i < 3; ++i) TapStock();
  ASSERT_TRUE(host->RunUntil([&] { return !Control().Busy(); }));
  host->Frame(60);
  const std::vector<game::CardBase*>& waste = t.cardDraw()->cardStack;
  ASSERT_GE(waste.size(), 3u);
  UIBottom* bar = Bar();
  for (std::size_t i = waste.size() - 3; i < waste.size(); ++i) {
    const auto card = CardBox(*host, t, waste[i]);
    EXPECT_TRUE(Inside(card, {0, 0, 1280, 720})) << "waste card " << i << " off the window";
    for (const engine::Node* n : {bar->uiBackGroundGo->node(), bar->uiMagicWand->node()})
      EXPECT_FALSE(Overlap(card, ScreenBox(n))) << "waste card " << i << " under " << n->Path();
  }
}

// In landscape the same long column squeezes within the screen's height, yet each covered
// face-up card keeps a strip tall enough for its whole rank glyph (the face-down cards
// close up instead).
TEST_F(PlayTest, ALongLandscapeColumnKeepsEveryRankReadable) {
  SaveALongRightColumn();
  engine::SceneManager::Get().LoadScene(game::kLoadingScene);
  ASSERT_TRUE(host->RunUntil([] { return UIControl::Instance != nullptr; }, 240));
  ui = UIControl::Instance;
  table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
  ASSERT_NE(table, nullptr);
  const game::Table& t = Control().table();
  const game::CardAnchor* column = t.cardAnchorList()[6];
  ASSERT_TRUE(host->RunUntil([&] { return column->Count() == 19 && !Control().Busy(); }, 600));
  host->Resize({1280, 720});
  ASSERT_TRUE(host->RunUntil([&] { return Bar() == ui->uiBottom[1] && Bar()->Expanded(); }));
  host->Frame(60);
  const std::vector<game::CardBase*>& cards = column->cardStack;
  // The rank glyph's ink reaches 40 table units below the card's top edge.
  const float glyph = host->ScreenOfWorld({0, 0, 0}).y - host->ScreenOfWorld({0, 40 * t.unit, 0}).y;
  for (std::size_t i = 0; i + 1 < cards.size(); ++i) {
    if (!cards[i]->flip()) continue;
    const float strip = CardBox(*host, t, cards[i + 1])[1] - CardBox(*host, t, cards[i])[1];
    EXPECT_GE(strip, glyph) << "rank " << cards[i]->rank << " is cropped";
  }
  EXPECT_LE(CardBox(*host, t, cards.back())[3], 720.f) << "the column runs off the screen";
}

}  // namespace
}  // namespace UITesvo::testing
