// The main screen as a player meets it: the bars and dialogs over the dealt table.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/control/TableScene.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/custom/UIOption.h"
#include "game/custom/UITheme.h"
#include "game/daily/DailyDialogs.h"
#include "game/daily/DataDaily.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/MagicWand.h"
#include "game/goals/ProgressionStartup.h"
#include "game/goals/UIGift.h"
#include "game/goals/UIGoals.h"
#include "game/goals/UIMagicWandDialogs.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIBars.h"
#include "game/shell/UIControl.h"
#include "game/shell/UIMagicWandButton.h"
#include "game/shell/UIMagicWandEffect.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/ExpManager.h"
#include "game/stats/Stats.h"
#include "game/stats/TopLevel.h"
#include "game/table/CardPiles.h"
#include "game/ui/UIGameDialogs.h"
#include "game/ui/UIShell.h"
#include "tests/game/shell/FinishedTable.h"
#include "tests/game/shell/MainSceneFixture.h"

namespace UITesvo::testing {
namespace {

// The main-scene fixture, opened straight at the main scene (no loading scene).
class ShellTest : public MainSceneTest {
 protected:
  // The main scene, dealt and at rest.
  void OpenMainScene() {
    engine::SceneManager::Get().LoadScene(game::kMainScene);
    host->RunSeconds(4);  // 1.2 s to the deal, then the deal animation
    ui = UIControl::Instance;
    ASSERT_NE(ui, nullptr);
    table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->control().currentRound) << "dealt";
  }
  // Lays every card face up, kings and queens in four columns and the rest in the
  // stock, and wins it through the bar's play-out button.
  void PlayOutAFinishedTable() {
    LayOutAFinishedTable(Control().table());
    host->Frame(2);
    ASSERT_TRUE(Control().CheckGamePoint());
    host->Frame(2);
    UIBottom* bar = ui->bottom();
    ASSERT_NE(bar->uiAutoPlayBtn, nullptr);
    ASSERT_TRUE(bar->uiAutoPlayBtn->node()->ActiveInHierarchy()) << "the bar offers the play-out";
    Tap(bar->uiAutoPlayBtn);
    ASSERT_TRUE(host->RunUntil([&] { return Control().isWin; }, 3000));
    host->Frame(5);
  }
  bool Settled(const UIDialog* d) {
    return host->RunUntil([d] { return d->state() == UIDialog::ReadyState::IDLE; }, 120);
  }
  void TapStock() {
    host->Tap(host->ScreenOfWorld(Control().table().cardDeck()->GetPosition()));
    host->Frame(30);
  }
  void Tap(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(host->TapNode(button->node()));
    host->Frame(2);
  }
};

TEST_F(ShellTest, AStoreThatCannotSaveIsToldToThePlayerOnTheTable) {
  // A directory where the store file should be: the session runs in memory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "shell-test-store-dir";
  std::filesystem::create_directories(dir / "store.sqlite");
  engine::KeyValueStore::InstallDefault(engine::KeyValueStore::Open((dir / "store.sqlite").string()));
  ASSERT_FALSE(engine::KeyValueStore::Default().SaveProblem().empty());
  engine::SceneManager::Get().LoadScene(game::kLoadingScene);
  ASSERT_TRUE(host->RunUntil([] { return UIControl::Instance != nullptr; }, 120));
  host->RunSeconds(2);
  ui = UIControl::Instance;
  ASSERT_NE(ui->uiAlert, nullptr);
  EXPECT_TRUE(ui->uiAlert->node()->ActiveInHierarchy());
  ASSERT_NE(ui->uiAlert->title, nullptr);
  EXPECT_EQ(ui->uiAlert->title->text().rfind("Your progress cannot be saved: ", 0), 0u)
      << ui->uiAlert->title->text();
  std::filesystem::remove_all(dir);
}

TEST_F(ShellTest, LoadingSceneOpensTheMainSceneWithTheInterface) {
  engine::SceneManager::Get().LoadScene(game::kLoadingScene);
  ASSERT_TRUE(host->RunUntil([] { return UIControl::Instance != nullptr; }, 120));
  EXPECT_EQ(engine::SceneManager::Get().ActiveScene().Name(), game::kMainScene);
  host->Frame();
  UIControl* c = UIControl::Instance;
  ASSERT_NE(c->bottom(), nullptr);
  EXPECT_TRUE(c->bottom()->node()->ActiveInHierarchy());
  EXPECT_FALSE(c->uiBottom[1]->node()->ActiveInHierarchy());
  for (auto* d : {static_cast<void*>(c->uiGameTipBox[0]), static_cast<void*>(c->uiGameTipBox[1]),
                  static_cast<void*>(c->uiStatistics[0]), static_cast<void*>(c->uiStatistics[1]),
                  static_cast<void*>(c->uiGameWin), static_cast<void*>(c->uiAlert)})
    EXPECT_NE(d, nullptr);
  // The loading steps installed the localisation table: keys resolve to texts.
  EXPECT_NE(TesvoGame::Utils::GetLocalizationValue("statistics"), "statistics");
}

TEST_F(ShellTest, HintAndUndoLookDisabledUntilTheFirstDeal) {
  engine::SceneManager::Get().LoadScene(game::kMainScene);
  host->Frame(3);
  UIBottom* bar = UIControl::Instance->bottom();
  EXPECT_TRUE(bar->uiHintBtnDisabled->ActiveSelf());
  EXPECT_FALSE(bar->uiHintBtnEnabled->ActiveSelf());
  EXPECT_FALSE(bar->uiUndoBtn->interactable());
  host->RunSeconds(4);
  EXPECT_FALSE(bar->uiHintBtnDisabled->ActiveSelf());
  EXPECT_TRUE(bar->uiUndoBtnEnabled->ActiveSelf());
  EXPECT_TRUE(bar->uiHintBtn->interactable());
}

TEST_F(ShellTest, BottomBarButtonsReachTheTable) {
  OpenMainScene();
  UIBottom* bar = ui->bottom();
  ASSERT_TRUE(host->RunUntil([&] { return bar->Expanded(); }));

  // Undo: a card drawn from the stock goes back.
  game::CardDeck* stock = Control().table().cardDeck();
  const int before = stock->Count();
  TapStock();
  ASSERT_EQ(stock->Count(), before - 1);
  Tap(bar->uiUndoBtn);
  host->Frame(30);
  EXPECT_EQ(stock->Count(), before);

  // Hint: the table shows one (a fresh deal always has a move or the stock).
  Tap(bar->uiHintBtn);
  host->Frame(10);
  EXPECT_TRUE(Control().uiHint.show || !Control().hintCtrl.cardList.empty());

  // Game: the menu opens (once the hint's glide is over).
  ASSERT_TRUE(host->RunUntil([&] { return !Control().autoPlaying; }));
  Tap(bar->uiGameBtn);
  ASSERT_TRUE(Settled(bar->uiGameTipBox));
  EXPECT_TRUE(bar->uiGameTipBox->IsShow());
  // The menu covers the bar while open; its cancel entry closes it.
  Tap(bar->uiGameTipBox->uiCancelBtn);
  host->Frame(10);
  ASSERT_TRUE(Settled(bar->uiGameTipBox));
  EXPECT_FALSE(bar->uiGameTipBox->IsShow());
}

TEST_F(ShellTest, CollapsingMovesTheBarAwayAndExpandingBringsItBack) {
  OpenMainScene();
  UIBottom* bar = ui->bottom();
  ASSERT_TRUE(host->RunUntil([&] { return bar->Expanded(); }));
  engine::Node* slide = bar->node()->Find("Bar");
  const float home = slide->AnchoredPosition().y;
  bar->uiUpDownBtn->Click();
  ASSERT_TRUE(host->RunUntil([&] { return bar->IsCollapse(); }));
  EXPECT_FALSE(bar->uiUpDownBtn->isOn());
  EXPECT_LT(slide->AnchoredPosition().y, home - 100);
  bar->uiUpDownBtn->Click();
  ASSERT_TRUE(host->RunUntil([&] { return bar->Expanded(); }));
  EXPECT_FLOAT_EQ(slide->AnchoredPosition().y, home);
}

TEST_F(ShellTest, LeftHandedSettingSwapsTheButtonGroups) {
  OpenMainScene();
  UIBottom* bar = ui->bottom();
  auto x = [](engine::Button* b) { return b->node()->Position().x; };
  EXPECT_LT(x(bar->uiGoalsBtn), x(bar->uiUndoBtn));
  ASSERT_NE(bar->uiMagicWand, nullptr);
  const float middle = x(bar->uiGameBtn);  // the game button sits mid-bar for either hand
  const float wandRight = x(bar->uiMagicWand) - middle;
  EXPECT_GT(wandRight, 0) << "the wand sits on the playing hand's side";
  ASSERT_NE(bar->uiDealinfo, nullptr);
  EXPECT_EQ(bar->uiDealinfo->Parent(), bar->uiLeftCorner);
  game::GameSetting::Instance()->leftHanded = 1;
  ui->ChangeHandedLayout();
  host->Frame();
  EXPECT_GT(x(bar->uiGoalsBtn), x(bar->uiUndoBtn));
  EXPECT_GT(x(bar->uiHintBtn), x(bar->uiUndoBtn));
  EXPECT_EQ(bar->uiDealinfo->Parent(), bar->uiRightCorner);
  EXPECT_NEAR(x(bar->uiMagicWand) - middle, -wandRight, 1) << "mirrored";
}

TEST_F(ShellTest, LevelBadgeShowsTheStoredLevelInBothOrientations) {
  game::ExpManager::Instance()->Init();  // the loading scene's step
  game::DataStatistics* stats = game::DataStatistics::Instance();
  stats->SetMissionLevel(7);
  stats->SetMissionExp(55);  // level 7 needs 110
  OpenMainScene();
  for (int o = 0; o < 2; ++o) {
    auto* badge = ui->uiTop[o]->node()->GetComponentInChildren<game::TopLevel>(true);
    ASSERT_NE(badge, nullptr) << "orientation " << o;
    ASSERT_NE(badge->LevelText, nullptr);
    ASSERT_NE(badge->expBar, nullptr);
    ASSERT_NE(badge->medal_Img, nullptr);
    if (o == 1) {
      host->Resize({1280, 720});
      host->Frame(2);
    }
    EXPECT_EQ(badge->LevelText->text(), "7");
    EXPECT_NEAR(badge->expBar->SizeDelta().x, 83.4f / 2, 0.01f);
    ASSERT_NE(badge->medal_Img->sprite(), nullptr);
    EXPECT_EQ(badge->medal_Img->sprite()->name, "medal_lv7");
  }
  stats->SetMissionLevel(8);
  Messenger::Broadcast(EventDefine::UPDATETOPMEDAL);
  EXPECT_EQ(ui->uiTop[1]->node()->GetComponentInChildren<game::TopLevel>(true)->LevelText->text(), "8");
}

// In landscape the top bar's corner buttons lie over the side strips of the bottom
// bar; they must still take the tap.
TEST_F(ShellTest, LandscapeCornerButtonsTakeTheirTaps) {
  OpenMainScene();
  host->Resize({1280, 720});
  host->Frame(2);
  UITop* top = ui->uiTop[1];
  ASSERT_TRUE(top->node()->ActiveInHierarchy());
  Tap(top->uiOptionBtn);
  ASSERT_TRUE(Settled(ui->uiOption[1]));
  EXPECT_TRUE(ui->uiOption[1]->IsShow()) << "the landscape copy opens";
  EXPECT_FALSE(ui->uiOption[0]->IsShow());
  ui->uiOption[1]->Close(false);
  ASSERT_TRUE(Settled(ui->uiOption[1]));
  Tap(top->uiGoalBtn);
  EXPECT_TRUE(ui->uiGoalsGuide[1]->IsShow());
}

// The bottom bar's goals and theme buttons open this orientation's screens; the
// options dialog follows a turn of the screen.
TEST_F(ShellTest, BarButtonsOpenTheGoalsThemeAndOptionsScreens) {
  game::ProgressionStartup::InitAtLoading();  // the loading scene's step: missions drawn
  OpenMainScene();
  UIBottom* bar = ui->bottom();
  Tap(bar->uiGoalsBtn);
  ASSERT_TRUE(Settled(ui->uIGoals[0]));
  EXPECT_TRUE(ui->uIGoals[0]->IsShow());
  EXPECT_EQ(ui->uIGoals[0]->items.size(), 3u) << "a row per mission";
  ui->uIGoals[0]->Close(false);
  ASSERT_TRUE(Settled(ui->uIGoals[0]));
  Tap(bar->uiThemeBtn);
  ASSERT_TRUE(Settled(ui->uithemes[0]));
  EXPECT_TRUE(ui->uithemes[0]->IsShow());
  ui->uithemes[0]->Close(false);
  ASSERT_TRUE(Settled(ui->uithemes[0]));

  Tap(ui->uiTop[0]->uiOptionBtn);
  ASSERT_TRUE(Settled(ui->uiOption[0]));
  host->Resize({1280, 720});
  host->Frame();
  ASSERT_TRUE(Settled(ui->uiOption[1]));
  EXPECT_TRUE(ui->uiOption[1]->IsShow());
  EXPECT_FALSE(ui->uiOption[0]->IsShow());
}

// The first start on a new day, with no game saved, invites to the daily deal instead of
// dealing; its play button opens the calendar, whose play deals the day's deal.
TEST_F(ShellTest, DailyNoticeOnANewDayLeadsToTheDailyDeal) {
  host->Clock().SetLocal({2026, 12, 21, 9, 0, 0});
  game::GameSetting::Instance()->lastDailyNotice = "12/20/2026";
  engine::SceneManager::Get().LoadScene(game::kMainScene);
  host->RunSeconds(3);
  ui = UIControl::Instance;
  table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
  UIDailyNotice* notice = ui->daily.uiDailyNotice[0];
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(Settled(notice));
  EXPECT_TRUE(notice->IsShow());
  EXPECT_FALSE(Control().currentRound) << "no deal behind the notice";
  EXPECT_EQ(game::GameSetting::Instance()->lastDailyNotice, "12/21/2026");

  Tap(notice->uiPlayBtn);
  UIDaily* calendar = ui->daily.uiDaily[0];
  ASSERT_TRUE(Settled(calendar));
  EXPECT_TRUE(calendar->IsShow());
  EXPECT_TRUE(Control().fromDailyNotice);
  ASSERT_NE(calendar->uiPlayButton, nullptr);
  ASSERT_TRUE(calendar->uiPlayButton->node()->ActiveInHierarchy()) << "today is unsolved";
  Tap(calendar->uiPlayButton);
  ASSERT_TRUE(host->RunUntil([&] { return Control().currentRound.has_value(); }, 600));
  EXPECT_EQ(Control().gameType, 1) << "the daily deal";
  EXPECT_EQ(Control().gameDateTime.day, 21);
  ASSERT_TRUE(Settled(calendar));
  EXPECT_FALSE(calendar->IsShow());
}

// A daily deal won for the first time: confirming the win opens the calendar, where the
// day's crown lands; the record keeps the score.
TEST_F(ShellTest, FirstWinOfADailyDealCrownsItsDayInTheCalendar) {
  host->Clock().SetLocal({2026, 12, 21, 9, 0, 0});
  OpenMainScene();
  ASSERT_TRUE(Control().StartDailyGame({2026, 12, 21, 0, 0, 0}));
  host->RunSeconds(3);
  PlayOutAFinishedTable();
  ASSERT_TRUE(ui->uiGameWin->IsShow());
  ASSERT_TRUE(host->RunUntil([&] { return ui->uiGameWin->uiBtnParent->ActiveInHierarchy(); }, 600));
  ui->uiGameWin->OnConfirmBtn();
  UIDaily* calendar = ui->daily.uiDaily[0];
  ASSERT_TRUE(Settled(calendar));
  EXPECT_TRUE(calendar->IsShow()) << "the crown celebration";
  host->RunSeconds(5);
  EXPECT_TRUE(game::DataDaily::Instance()->Solved(2026, 12, 21));
  EXPECT_FALSE(ui->bottom()->uiDailyTipGo->ActiveSelf()) << "today's tip is gone";
}

// The back key with nothing open asks before leaving; the next one closes the question.
TEST_F(ShellTest, BackKeyWithNothingOpenAsksBeforeQuitting) {
  OpenMainScene();
  ASSERT_EQ(UIDialogHost::Instance().Count(), 0);
  host->PressKey(engine::Key::Escape);
  host->Frame();
  ASSERT_TRUE(Settled(ui->uiAlert));
  EXPECT_TRUE(ui->uiAlert->IsShow());
  ASSERT_NE(ui->uiAlert->btnCancel, nullptr);
  EXPECT_TRUE(ui->uiAlert->btnCancel->ActiveSelf()) << "the player can stay";
  host->PressKey(engine::Key::Escape);
  host->Frame();
  ASSERT_TRUE(Settled(ui->uiAlert));
  EXPECT_FALSE(ui->uiAlert->IsShow());
  EXPECT_TRUE(Control().currentRound) << "the game goes on";
}

TEST_F(ShellTest, LaterOnTheNoticeLeavesTheTableEmptyUntilTheMenuDeals) {
  host->Clock().SetLocal({2026, 12, 21, 9, 0, 0});
  game::GameSetting::Instance()->lastDailyNotice = "12/20/2026";
  engine::SceneManager::Get().LoadScene(game::kMainScene);
  host->RunSeconds(3);
  ui = UIControl::Instance;
  table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
  UIDailyNotice* notice = ui->daily.uiDailyNotice[0];
  ASSERT_TRUE(Settled(notice));
  Tap(notice->uiCloseBtn);
  host->RunSeconds(3);
  EXPECT_FALSE(notice->IsShow());
  EXPECT_FALSE(Control().currentRound);
  // The bottom bar's daily entry still reaches the calendar.
  ui->bottom()->OnDailyBtn();
  ASSERT_TRUE(Settled(ui->daily.uiDaily[0]));
  EXPECT_TRUE(ui->daily.uiDaily[0]->IsShow());
}

// A received wand is shown by the badge's pop, not at once; ten quiet seconds play the
// button's reminder, the "get more" one when no wand is left.
TEST_F(ShellTest, WandBadgePopsOnAReceivedWandAndRemindsWhenIdle) {
  OpenMainScene();
  UIBottom* bar = ui->bottom();
  ASSERT_NE(bar->wandButton, nullptr);
  engine::Text* badge = bar->wandButton->uiCountText;
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->text(), "5");
  game::DataMagicWand::Instance()->UpdateCount(1);
  host->Frame(2);
  EXPECT_EQ(badge->text(), "5") << "a gain waits for the number effect";
  Messenger::Broadcast(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND);
  host->RunSeconds(0.3);
  EXPECT_GT(bar->wandButton->uiCount->LocalScale().x, 1.01f) << "the badge grows";
  host->RunSeconds(0.4);
  EXPECT_EQ(badge->text(), "6");
  EXPECT_FLOAT_EQ(bar->wandButton->uiCount->LocalScale().x, 1);

  engine::Animation* clips = bar->wandButton->anim;
  ASSERT_NE(clips, nullptr);
  host->RunSeconds(10.2);
  EXPECT_TRUE(clips->IsPlaying("animTips"));
  game::DataMagicWand::Instance()->UpdateCount(-6);
  host->RunSeconds(10.2);
  EXPECT_EQ(badge->text(), "+");
  EXPECT_TRUE(clips->IsPlaying("animAdd"));

  // Nobody touches the game for a minute: the reminder pauses until the next tap.
  host->RunSeconds(61);
  clips->Stop();
  host->RunSeconds(20);
  EXPECT_FALSE(clips->IsPlaying()) << "paused while nobody plays";
  host->Tap({360, 700});  // the empty table
  host->RunSeconds(9);
  EXPECT_FALSE(clips->IsPlaying()) << "a full 10 s after the tap first";
  host->RunSeconds(1.5);
  EXPECT_TRUE(clips->IsPlaying("animAdd"));
}

TEST_F(ShellTest, TopBarShowsTheFiguresAfterMoves) {
  OpenMainScene();
  for (int i = 0; i < 3; ++i) {
    TapStock();
  }
  host->Frame(5);
  game::Stats* s = game::Stats::Instance();
  UITop* top = ui->uiTop[0];
  ASSERT_NE(top->uiMoves, nullptr);
  EXPECT_EQ(s->moves, 3);
  EXPECT_EQ(top->uiMoves->text(), "3");
  EXPECT_EQ(top->uiScore->text(), std::to_string(s->score));
  host->RunSeconds(2);
  EXPECT_NE(top->uiTime->text(), "00:00") << "the clock runs once the player moved";
  EXPECT_EQ(top->uiTime->text(), s->time());
}

// The canvas keeps the drawn short side (720 units) unless a portrait window is wider
// than 9:16: then it keeps 1280 units of height, as the table does, so the bars match
// the table and tall panels stay inside the window.
TEST(CanvasSize, FollowsTheTableOnWidePortraitWindows) {
  struct Case {
    engine::Vec2 screen;
    bool portrait;
    engine::Vec2 canvas;
  };
  const Case cases[] = {
      {{720, 1280}, true, {720, 1280}},    {{540, 1170}, true, {720, 1560}},    // phone shapes
      {{800, 860}, true, {1190.7f, 1280}}, {{1000, 1000}, true, {1280, 1280}},  // squarish windows
      {{1280, 720}, false, {1280, 720}},   {{1024, 768}, false, {960, 720}},
  };
  for (const Case& c : cases) {
    const engine::Vec2 size = UIControl::CanvasSizeFor(c.screen, c.portrait);
    EXPECT_NEAR(size.x, c.canvas.x, 0.5f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(size.y, c.canvas.y, 0.5f) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(ShellTest, TurningToLandscapeReopensTheOpenDialogInItsLandscapeCopy) {
  OpenMainScene();
  UIBottom* bar = ui->bottom();
  Tap(bar->uiGameBtn);
  ASSERT_TRUE(Settled(bar->uiGameTipBox));
  Tap(bar->uiGameTipBox->uiStatsBtn);
  ASSERT_TRUE(Settled(ui->uiStatistics[0]));
  ASSERT_TRUE(ui->uiStatistics[0]->IsShow());

  host->Resize({1280, 720});
  host->Frame();
  EXPECT_EQ(ui->currentOrientation(), 1);
  ASSERT_TRUE(Settled(ui->uiStatistics[1]));
  ASSERT_TRUE(Settled(ui->uiStatistics[0]));
  EXPECT_TRUE(ui->uiStatistics[1]->IsShow());
  EXPECT_FALSE(ui->uiStatistics[0]->IsShow());
  EXPECT_TRUE(ui->uiBottom[1]->node()->ActiveInHierarchy());
  EXPECT_FALSE(ui->uiBottom[0]->node()->ActiveInHierarchy());
  EXPECT_EQ(UIDialogHost::Instance().Count(), 1);
}

TEST_F(ShellTest, FixedPortraitIgnoresATurnToLandscapeButAutoPlayOnlyDelaysIt) {
  game::GameSetting::Instance()->orientation = 0;
  OpenMainScene();
  host->Resize({1280, 720});
  host->Frame(3);
  EXPECT_EQ(ui->currentOrientation(), 0);

  // Following the device, a turn while the table finishes by itself waits for its end.
  game::GameSetting::Instance()->orientation = 2;
  Control().autoPlaying = true;
  host->Resize({720, 1280});
  host->Resize({1280, 720});
  host->Frame(3);
  EXPECT_EQ(ui->currentOrientation(), 0);
  Control().autoPlaying = false;
  host->Frame(2);
  EXPECT_EQ(ui->currentOrientation(), 1);
}

TEST_F(ShellTest, BackKeyWithTwoDialogsClosesTheNewerOnly) {
  OpenMainScene();
  UIStatistics* stats = ui->uiStatistics[0];
  ASSERT_TRUE(ShowDialog(stats));
  ASSERT_TRUE(Settled(stats));
  ShowMessageBox(ui->uiAlert, "Hello", true);
  ASSERT_TRUE(Settled(ui->uiAlert));
  ASSERT_EQ(UIDialogHost::Instance().Count(), 2);

  host->PressKey(engine::Key::Escape);
  host->Frame();
  ASSERT_TRUE(Settled(ui->uiAlert));
  EXPECT_FALSE(ui->uiAlert->IsShow());
  EXPECT_TRUE(stats->IsShow());
  EXPECT_EQ(UIDialogHost::Instance().Count(), 1);

  host->PressKey(engine::Key::Escape);
  host->Frame();
  ASSERT_TRUE(Settled(stats));
  EXPECT_FALSE(stats->IsShow());
}

TEST_F(ShellTest, GameWonThroughTheInterfaceShowsTheWinDialog) {
  OpenMainScene();
  PlayOutAFinishedTable();
  UIBottom* bar = ui->bottom();
  EXPECT_TRUE(ui->uiGameWin->IsShow());
  EXPECT_TRUE(bar->Flashing()) << "the game button invites the next deal";

  // The gift bar fills one step, then the buttons show; new game deals again and the
  // flashing stops.
  ASSERT_TRUE(host->RunUntil([&] { return ui->uiGameWin->uiNewGameBtn->node()->ActiveInHierarchy(); }, 600));
  ASSERT_NE(ui->uiGiftProgress, nullptr);
  EXPECT_TRUE(ui->uiGiftProgress->node()->ActiveInHierarchy());
  EXPECT_EQ(game::DataStatistics::Instance()->dataSave.giftProgress, 1);
  Tap(ui->uiGameWin->uiNewGameBtn);
  ASSERT_TRUE(host->RunUntil([&] { return Control().currentRound && !Control().isWin; }, 600));
  EXPECT_FALSE(ui->uiGameWin->IsShow());
  EXPECT_FALSE(bar->Flashing());
}

// The wand button in both orientation copies: its badge follows the stored count and
// its look follows whether the table would take a use.
TEST_F(ShellTest, WandButtonShowsTheCountAndLooksDisabledWhenTheTableRefusesIt) {
  engine::SceneManager::Get().LoadScene(game::kMainScene);
  host->Frame(3);
  for (UIBottom* bar : UIControl::Instance->uiBottom) {
    ASSERT_NE(bar->uiMagicWand, nullptr);
    ASSERT_NE(bar->magicStic, nullptr);
  }
  UIBottom* bar = UIControl::Instance->bottom();
  EXPECT_TRUE(bar->uiMagicWandDisabled->ActiveSelf()) << "no game started yet";
  EXPECT_FALSE(bar->uiMagicWand->interactable());
  host->RunSeconds(4);
  ui = UIControl::Instance;
  table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
  EXPECT_EQ(bar->magicStic->text(), "5") << "a new player's wands";
  EXPECT_TRUE(bar->uiMagicWandEnabled->ActiveSelf());
  EXPECT_TRUE(bar->uiMagicWand->interactable());

  game::DataMagicWand::Instance()->UpdateCount(-3);
  host->Frame(2);
  EXPECT_EQ(bar->magicStic->text(), "2");
  // Automatic play refuses the wand: the button looks disabled for its length.
  Control().autoPlaying = true;
  host->Frame(2);
  EXPECT_TRUE(bar->uiMagicWandDisabled->ActiveSelf());
  EXPECT_FALSE(bar->uiMagicWand->interactable());
  Control().autoPlaying = false;
  host->Frame(2);
  EXPECT_TRUE(bar->uiMagicWandEnabled->ActiveSelf());
}

TEST_F(ShellTest, WandButtonPlaysACardToItsFoundationAndTheMoveUndoes) {
  OpenMainScene();
  UIBottom* bar = ui->bottom();
  ASSERT_TRUE(host->RunUntil([&] { return bar->Expanded(); }));
  game::Table& t = Control().table();
  auto onFoundations = [&] {
    int n = 0;
    for (auto* site : t.cardSiteList()) n += site->Count();
    return n;
  };
  ASSERT_EQ(onFoundations(), 0);
  Tap(bar->uiMagicWand);
  game::MagicWand* wand = table->wand();
  ASSERT_TRUE(wand->Playing());
  EXPECT_EQ(game::DataMagicWand::Instance()->GetCount(), 4);
  // The wand flies over the table while the sequence runs.
  ASSERT_NE(ui->uiMagicWandEffect, nullptr);
  EXPECT_TRUE(ui->uiMagicWandEffect->Playing());
  EXPECT_TRUE(ui->uiMagicWandEffect->node()->ActiveSelf());
  // Input is held while the sequence plays: the undo button does nothing yet.
  Tap(bar->uiUndoBtn);
  EXPECT_TRUE(wand->Playing());
  ASSERT_TRUE(host->RunUntil([&] { return !wand->Playing(); }, 600));
  host->Frame(30);
  EXPECT_EQ(onFoundations(), 1) << "the wand brought one card home";
  EXPECT_FALSE(ui->uiMagicWandEffect->node()->ActiveSelf());
  EXPECT_EQ(bar->magicStic->text(), "4");
  Tap(bar->uiUndoBtn);
  host->Frame(60);
  EXPECT_EQ(onFoundations(), 0);
}

// With no wand left the click opens the fetch dialog; no video is ready without an ad
// service, so watching shows the "not ready" alert, closes the dialog and grants nothing.
TEST_F(ShellTest, WandButtonAtZeroOpensTheFetchDialogAndWithoutAVideoGrantsNothing) {
  OpenMainScene();
  UIBottom* bar = ui->bottom();
  ASSERT_TRUE(host->RunUntil([&] { return bar->Expanded(); }));
  game::DataMagicWand* wands = game::DataMagicWand::Instance();
  wands->UpdateCount(-wands->GetCount());
  host->Frame(2);
  EXPECT_EQ(bar->magicStic->text(), "+");
  const int timesBefore = wands->GetTimes();
  Tap(bar->uiMagicWand);
  UIFetchMagicWand* fetch = ui->uiFetchMagicWand;
  ASSERT_NE(fetch, nullptr);
  ASSERT_TRUE(Settled(fetch));
  ASSERT_TRUE(fetch->IsShow());
  EXPECT_FALSE(table->wand()->Playing());
  EXPECT_TRUE(fetch->uiEnabled->ActiveSelf()) << "fetches are left today";
  // The main scene alone has no localisation table: the texts stay keys here.
  EXPECT_EQ(fetch->uiTimes->text(), game::FetchMagicWandLogic().UpdateView().timesText);
  EXPECT_NE(fetch->uiTimes->text(), game::FetchMagicWandLogic::GET_MORE_TOMORROW);

  Tap(fetch->btnWatch);
  ASSERT_TRUE(Settled(ui->uiAlert));
  EXPECT_TRUE(ui->uiAlert->IsShow());
  ASSERT_TRUE(Settled(fetch));
  EXPECT_FALSE(fetch->IsShow());
  EXPECT_FALSE(ui->uiMagicWandReward->IsShow());
  EXPECT_EQ(wands->GetCount(), 0);
  EXPECT_EQ(wands->GetTimes(), timesBefore);
}

// A fetch that used up the day's videos shows the watch button disabled and the
// "Get more tomorrow" text; a click on it does nothing.
TEST_F(ShellTest, FetchDialogWithNoVideosLeftTodayRefusesTheWatch) {
  OpenMainScene();
  game::DataMagicWand* wands = game::DataMagicWand::Instance();
  wands->dataSave.fetchTimesToday = game::DataMagicWand::MAX_TIMES;
  UIFetchMagicWand* fetch = ui->uiFetchMagicWand;
  ASSERT_TRUE(ShowDialog(fetch));
  ASSERT_TRUE(Settled(fetch));
  EXPECT_TRUE(fetch->uiDisabled->ActiveSelf());
  EXPECT_FALSE(fetch->uiEnabled->ActiveSelf());
  EXPECT_EQ(fetch->uiTimes->text(), TesvoGame::Utils::GetLocalizationValue("Get more tomorrow"));
  fetch->OnWatchClick();
  host->Frame(10);
  EXPECT_TRUE(fetch->IsShow());
  EXPECT_FALSE(ui->uiAlert->IsShow());
}

}  // namespace
}  // namespace UITesvo::testing
