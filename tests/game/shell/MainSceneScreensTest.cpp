// Screens reached through the real main scene by input alone: what the bars and dialogs
// open, and what the table shows around them.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/LineReader.h"
#include "game/custom/GameSetting.h"
#include "game/custom/SpriteCache.h"
#include "game/custom/UICardBack.h"
#include "game/custom/UIOption.h"
#include "game/custom/UITheme.h"
#include "game/daily/UIDaily.h"
#include "game/daily/UIDailyBoards.h"
#include "game/daily/UIDailyDialogs.h"
#include "game/goals/MissionControl.h"
#include "game/goals/MissionManager.h"
#include "game/goals/UIGoals.h"
#include "game/shell/GameWiring.h"
#include "game/stats/DataStatistics.h"
#include "game/ui/UIGameWin.h"
#include "tests/game/shell/MainSceneFixture.h"
#include "tests/game/shell/FinishedTable.h"

namespace UITesvo::testing {
namespace {

class ScreensTest : public MainSceneTest {
 protected:
  // Cards the player can see on the table.
  int ShownCards() {
    int shown = 0;
    for (const game::CardBase* card : Control().deck())
      if (engine::Node* n = table->NodeOf(card); n && n->ActiveInHierarchy()) ++shown;
    return shown;
  }
  // The main scene up to the table's first frame, before any deal.
  void OpenUntilTheTable() {
    engine::SceneManager::Get().LoadScene(game::kLoadingScene);
    ASSERT_TRUE(host->RunUntil([] { return UIControl::Instance != nullptr; }, 240));
    ui = UIControl::Instance;
    table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
    ASSERT_NE(table, nullptr);
    host->Frame(2);
  }
  // The game menu's "Daily Challenge", then each board of the calendar in turn.
  void ReachTheDailyBoards() {
    const int o = ui->currentOrientation();
    ASSERT_TRUE(Tap(Bar()->uiGameBtn));
    ASSERT_TRUE(Settled(Bar()->uiGameTipBox));
    ASSERT_TRUE(Tap(Bar()->uiGameTipBox->uiDailyBtn));
    UIDaily* calendar = ui->daily.uiDaily[o];
    ASSERT_TRUE(host->RunUntil([&] { return calendar->IsShow(); }, 60));
    ASSERT_TRUE(Settled(calendar));

    ASSERT_TRUE(Tap(calendar->ui7DayButton));
    UIDaily3* sevenDays = ui->daily.ui7Day[o];
    ASSERT_TRUE(host->RunUntil([&] { return sevenDays->IsShow(); }, 60));
    ASSERT_TRUE(Settled(sevenDays));
    ASSERT_TRUE(Tap(sevenDays->uiConfirmBtn));
    ASSERT_TRUE(Closed(sevenDays));
    EXPECT_TRUE(calendar->IsShow()) << "the calendar waits under the seven-day screen";

    ASSERT_TRUE(Tap(calendar->uiScoreBoardButton));
    UIDaily2* scores = ui->daily.uiDaily2[o];
    ASSERT_TRUE(host->RunUntil([&] { return scores->IsShow(); }, 60));
    ASSERT_TRUE(Settled(scores));
    EXPECT_TRUE(Closed(calendar)) << "the score board takes the calendar's place";
    ASSERT_TRUE(Tap(scores->uiConfirmBtn));
    EXPECT_TRUE(Closed(scores));
  }
  // Lays every card face up, kings and queens in four columns and the rest in the
  // stock, and wins it through the bar's play-out button.
  void WinThroughThePlayOut() {
    LayOutAFinishedTable(Control().table());
    host->Frame(2);
    ASSERT_TRUE(Control().CheckGamePoint());
    host->Frame(2);
    ASSERT_TRUE(Tap(Bar()->uiAutoPlayBtn)) << "the bar offers the play-out";
    ASSERT_TRUE(host->RunUntil([&] { return Control().isWin; }, 3000));
    ASSERT_TRUE(host->RunUntil([&] { return ui->uiGameWin->IsShow(); }, 240));
  }
};

class LandscapeScreensTest : public ScreensTest {
 protected:
  engine::TestHostOptions Options() const override {
    engine::TestHostOptions o;
    o.screenSize = {1280, 720};
    return o;
  }
};

// Until a deal lays them out the 52 cards are not shown as a stack in mid-table; the
// deal shows them all, and the win hides them behind its dialog.
TEST_F(ScreensTest, CardsShowOnlyOnceADealLaysThemOut) {
  OpenUntilTheTable();
  for (int frame = 0; !Control().Busy() && frame < 600; ++frame) {
    ASSERT_EQ(ShownCards(), 0) << "frame " << frame << " before the deal";
    host->Frame();
  }
  ASSERT_TRUE(host->RunUntil([&] { return Control().currentRound && !Control().Busy(); }, 600));
  EXPECT_EQ(ShownCards(), 52);

  WinThroughThePlayOut();
  host->Frame(2);
  EXPECT_EQ(ShownCards(), 0) << "the won table hides behind the win dialog";
  ASSERT_TRUE(host->RunUntil([&] { return ui->uiGameWin->uiNewGameBtn->node()->ActiveInHierarchy(); }, 600));
  ASSERT_TRUE(Tap(ui->uiGameWin->uiNewGameBtn));
  ASSERT_TRUE(host->RunUntil([&] { return !Control().isWin && !Control().Busy(); }, 600));
  EXPECT_EQ(ShownCards(), 52) << "the next deal shows them again";
}

// A game resumed at the next start lays its cards out at once, and the scene made
// afresh is joined afresh.
TEST_F(ScreensTest, AResumedGameShowsItsCardsInAMainSceneJoinedAfresh) {
  OpenGame();
  TapStock();
  host->Pause();
  host->Resume();
  engine::SceneManager::Get().LoadScene(game::kMainScene);
  EXPECT_EQ(game::GameWiring::Unconnected(), std::vector<std::string>{});
  table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(host->RunUntil([&] { return ShownCards() == 52; }, 30));
  EXPECT_FALSE(Control().currentRound) << "resumed, not dealt";
}

// "Later" on the daily notice starts no game: the table stays empty, not a face-down deck.
TEST_F(ScreensTest, LaterOnTheDailyNoticeLeavesAnEmptyTable) {
  engine::KeyValueStore::Default().SetString("lastDailyNotice", "12/31/2025");
  OpenUntilTheTable();
  UIDailyNotice* notice = ui->daily.uiDailyNotice[0];
  ASSERT_TRUE(host->RunUntil([&] { return notice->IsShow(); }, 120));
  ASSERT_TRUE(Settled(notice));
  ASSERT_TRUE(Tap(notice->uiCloseBtn));
  ASSERT_TRUE(Closed(notice));
  host->RunSeconds(3);
  EXPECT_FALSE(Control().currentRound);
  EXPECT_EQ(ShownCards(), 0);
}

// One goal of each kind the "Go" button handles: a normal game and a daily challenge.
constexpr const char* kMissions =
    "id,typeId,baseNum,expectNum,codeNum,difficulty,rewardValue,description,category\n"
    "101,0,2,0,1,1,10,Win {0} games,0\n"
    "102,2,1,0,1,2,25,Win a daily challenge,1\n"
    "103,0,3,0,1,3,30,Win {0} games,0\n";

// On a landscape window that follows its shape, the daily goal's "Go" opens the
// landscape calendar (the goals screen's first opening used to drop the connection).
TEST_F(LandscapeScreensTest, GoOnADailyGoalOpensTheCalendarOfTheCurrentOrientation) {
  OpenGame();
  ASSERT_EQ(ui->currentOrientation(), 1);
  core::LineReader missions(kMissions);
  game::MissionControl::Instance()->LoadFrom(missions);
  game::MissionControl::Instance()->UpdateUserCode();
  game::MissionManager::Instance()->userMissions().clear();
  game::MissionManager::Instance()->Init();

  ASSERT_TRUE(Tap(Bar()->uiGoalsBtn));
  UIGoals* goals = ui->uIGoals[1];
  ASSERT_TRUE(host->RunUntil([&] { return goals->IsShow(); }, 60));
  ASSERT_TRUE(Settled(goals));
  GoalsItem* daily = nullptr;
  for (GoalsItem* row : goals->items)
    if (row->missionSetting.data.gameType == game::MissionGameType::daily) daily = row;
  ASSERT_NE(daily, nullptr);
  ASSERT_TRUE(Tap(daily->btnGo));
  ASSERT_TRUE(host->RunUntil([&] { return ui->daily.uiDaily[1]->IsShow(); }, 120));
  EXPECT_FALSE(ui->daily.uiDaily[0]->IsShow());
  EXPECT_TRUE(Closed(goals));
}

// The win that reaches a theme's unlock count (the second theme opens at five) lights
// the bar's theme tip; opening the theme picker puts it out.
TEST_F(ScreensTest, TheWinThatUnlocksAThemeShowsTheThemeTip) {
  OpenGame();
  EXPECT_FALSE(Bar()->uiThemeTipGo->ActiveSelf());
  game::DataStatistics::Instance()->dataSave.winTimes = 4;
  WinThroughThePlayOut();
  EXPECT_TRUE(Bar()->uiThemeTipGo->ActiveSelf());
  ASSERT_TRUE(host->RunUntil([&] { return ui->uiGameWin->uiNewGameBtn->node()->ActiveInHierarchy(); }, 600));
  ASSERT_TRUE(Tap(ui->uiGameWin->uiNewGameBtn));
  ASSERT_TRUE(host->RunUntil([&] { return !Control().Busy() && Bar()->Expanded(); }, 600));
  ASSERT_TRUE(Tap(Bar()->uiThemeBtn));
  ASSERT_TRUE(host->RunUntil([&] { return ui->uithemes[0]->IsShow(); }, 60));
  EXPECT_FALSE(Bar()->uiThemeTipGo->ActiveSelf());
}

// The table's cards wear the back picked in the options, and a theme picked later
// brings its own back and backdrop.
TEST_F(ScreensTest, TheChosenCardBackReachesTheTableAndAThemeSetsBackAndBackdrop) {
  OpenGame();
  const game::SpriteCache& sprites = *game::SpriteCache::Instance();
  ASSERT_TRUE(Tap(ui->uiTop[0]->uiOptionBtn));
  UIOption* options = ui->uiOption[0];
  ASSERT_TRUE(Settled(options));
  ASSERT_TRUE(Tap(options->uiCardBackBtn));
  auto* picker = static_cast<UICardBack*>(options->uiCardBack);
  ASSERT_TRUE(host->RunUntil([&] { return picker->IsShow(); }, 60));
  ASSERT_TRUE(Settled(picker));
  host->Frame(2);
  UICardBackItem* third = picker->itemList.at(2);
  ASSERT_TRUE(Tap(third->toggle));
  ASSERT_EQ(game::GameSetting::Instance()->cardback, third->textureName);
  EXPECT_EQ(table->skin().back, sprites.GetSprite(third->textureName)) << "the table shows the picked back";
  ASSERT_TRUE(Tap(picker->uiDoneBtn));
  ASSERT_TRUE(Closed(picker));
  ASSERT_TRUE(Tap(options->uiConfirm));
  ASSERT_TRUE(Closed(options));

  game::DataStatistics::Instance()->dataSave.winTimes = 10;  // the royal theme is won
  ASSERT_TRUE(Tap(Bar()->uiThemeBtn));
  UITheme* themes = ui->uithemes[0];
  ASSERT_TRUE(Settled(themes));
  UIThemeItem* royal = nullptr;
  for (UIThemeItem* item : themes->itemList)
    if (item->themeId == 3) royal = item;
  ASSERT_NE(royal, nullptr);
  ASSERT_TRUE(Tap(royal->toggle));
  ASSERT_TRUE(Closed(themes));
  EXPECT_EQ(table->skin().back, sprites.GetSprite("royal_back"));
  EXPECT_EQ(game::GameSetting::Instance()->cardback, "royal_back");
  EXPECT_EQ(game::GameSetting::Instance()->backdrop, "BG03");
}

// A goal completed in play makes the goals button call for attention, dot and all;
// collecting it and closing the goals screen settles the button.
TEST_F(ScreensTest, TheGoalsButtonSignalsACompletedGoalUntilItIsCollected) {
  OpenGame();
  core::LineReader missions(
      "id,typeId,baseNum,expectNum,codeNum,difficulty,rewardValue,description,category\n"
      "101,0,1,0,1,1,10,Win {0} games,0\n"
      "102,0,5,0,1,2,25,Win {0} games,0\n"
      "103,0,9,0,1,3,30,Win {0} games,0\n");
  game::MissionControl::Instance()->LoadFrom(missions);
  game::MissionControl::Instance()->UpdateUserCode();
  game::MissionManager::Instance()->userMissions().clear();
  game::MissionManager::Instance()->Init();
  engine::Animator* anim = Bar()->goalsAnim;
  ASSERT_NE(anim, nullptr);
  engine::Node* dot = Bar()->uiGoalsBtn->node()->Find("GoalsTip");
  ASSERT_NE(dot, nullptr);
  host->Frame(2);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo().name, "Idle1");
  EXPECT_FALSE(dot->ActiveSelf());

  WinThroughThePlayOut();
  ASSERT_TRUE(host->RunUntil([&] { return anim->GetCurrentAnimatorStateInfo().IsName("GoalsShake"); }, 120));
  EXPECT_TRUE(dot->ActiveSelf());

  ASSERT_TRUE(host->RunUntil([&] { return ui->uiGameWin->uiNewGameBtn->node()->ActiveInHierarchy(); }, 600));
  ASSERT_TRUE(Tap(ui->uiGameWin->uiNewGameBtn));
  ASSERT_TRUE(host->RunUntil([&] { return !Control().Busy() && Bar()->Expanded(); }, 600));
  ASSERT_TRUE(Tap(Bar()->uiGoalsBtn));
  UIGoals* goals = ui->uIGoals[0];
  ASSERT_TRUE(Settled(goals));
  ASSERT_TRUE(Tap(goals->items.at(0)->btnCompent));
  host->RunSeconds(2);
  ASSERT_TRUE(Tap(goals->btnClos));
  ASSERT_TRUE(Closed(goals));
  ASSERT_TRUE(host->RunUntil([&] { return anim->GetCurrentAnimatorStateInfo().IsName("Idle1"); }, 60));
  EXPECT_FALSE(dot->ActiveSelf());
}

TEST_F(ScreensTest, TheSevenDayScreenAndTheScoreBoardOpenFromTheCalendar) {
  OpenGame();
  ReachTheDailyBoards();
}

TEST_F(LandscapeScreensTest, TheSevenDayScreenAndTheScoreBoardOpenFromTheCalendar) {
  OpenGame();
  ASSERT_EQ(ui->currentOrientation(), 1);
  ReachTheDailyBoards();
}

}  // namespace
}  // namespace UITesvo::testing
