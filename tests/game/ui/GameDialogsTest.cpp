// The game menu, the win dialog, the statistics dialog, the alert, the confirmation
// boxes and the deal-type label.
#include "game/core/EventDefine.h"
#include "game/custom/GameSetting.h"
#include "game/stats/ScoreStats.h"
#include "game/stats/Stats.h"
#include "game/stats/TotalStats.h"
#include "game/ui/UIConstantString.h"
#include "game/ui/UIGameDialogs.h"
#include "game/ui/UIGameWin.h"
#include "game/ui/UIShell.h"
#include "game/ui/UIStatistics.h"
#include "tests/game/ui/UiTestSupport.h"

namespace UITesvo::testing {
namespace {

// ---------------- the game menu ----------------

class GameMenuTest : public UiFixture {
 protected:
  // Loads a fresh menu and waits until it has slid in, so that taps meet the buttons at rest. It
  // uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
  UIGameTipBox* OpenMenu() {
    auto* menu = Load<UIGameTipBox>("UIGameTipBox");
    menu->Show(true);
    EXPECT_TRUE(Settle(menu));
    return menu;
  }
};

TEST_F(GameMenuTest, RestartLooksDisabledBeforeTheFirstGameAndAfterAWin) {
  struct Case {
    bool gameInit, isWin, enabled;
  };
  // Restart needs both flags to be false. Either one alone is enough to disable it, as the first
  // and third cases show.
  for (const Case c : {Case{true, false, false}, Case{false, false, true}, Case{false, true, false}}) {
    // The flags are set before the menu opens, so that opening it gives the buttons their look.
    game.gameInit = c.gameInit;
    game.isWin = c.isWin;
    game.calls.clear();
    UIGameTipBox* menu = OpenMenu();
    SCOPED_TRACE(::testing::Message() << "gameInit " << c.gameInit << ", isWin " << c.isWin);
    EXPECT_EQ(menu->RestartEnabled(), c.enabled);
    EXPECT_EQ(menu->uiRestartBtn->interactable(), c.enabled);
    EXPECT_EQ(menu->uiReplayEnabled->ActiveSelf(), c.enabled);
    EXPECT_EQ(menu->uiReplayDisabled->ActiveSelf(), !c.enabled);
    // The disabled button is clicked as well, to show that it is not merely drawn grey but also
    // sends no restart to the game.
    menu->uiRestartBtn->Click();
    EXPECT_EQ(Has(game.calls, "restart"), c.enabled);
    // The menu is destroyed, and the frame frees it, before the next case loads another.
    engine::Node::Destroy(menu->node());
    host->Frame();
  }
}

TEST_F(GameMenuTest, EntriesActThenTheMenuSlidesAway) {
  struct Case {
    const char* button;
    const char* call;
  };
  // The second field is the call that the game should receive. An empty string means that the
  // entry makes none, though the menu still closes.
  for (const Case c : {Case{"NewGame", "new:menu+ad"}, Case{"Random", "random"}, Case{"Stats", ""},
                       Case{"Daily", ""}, Case{"Cancel", ""}}) {
    SCOPED_TRACE(c.button);
    game.calls.clear();
    game.sounds.clear();
    UIGameTipBox* menu = OpenMenu();
    ASSERT_TRUE(host->TapNode(menu->node()->Find(std::string("Panel/Grid/") + c.button)));
    // The first character decides: an empty string yields an empty list, anything else a list with
    // exactly that one call.
    EXPECT_EQ(game.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    EXPECT_TRUE(Has(game.sounds, "main_menu_slide_out-wav"));
    EXPECT_TRUE(menu->IsShow()) << "the menu waits a moment before it closes";
    // Nothing else is pressed here; the menu closes by itself after its short delay.
    ASSERT_TRUE(host->RunUntil([&] { return !menu->IsShow(); }, 60));
    EXPECT_EQ(UIDialogHost::Instance().Count(), 0);
    engine::Node::Destroy(menu->node());
    host->Frame();
  }
}

TEST_F(GameMenuTest, TheBackgroundClosesTheMenuAtOnce) {
  UIGameTipBox* menu = OpenMenu();
  menu->uiBackground->Click();
  // Unlike the entries, the background has no delay, so the close clip is already playing when
  // Click returns.
  EXPECT_EQ(menu->state(), UIDialog::ReadyState::CLOSE_ANIM_PLAYING);
  ASSERT_TRUE(Settle(menu));
  EXPECT_FALSE(menu->IsShow());
}

// ---------------- the win dialog ----------------

class GameWinTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    win = Load<UIGameWin>("UIGameWin");
  }
  // The running game's figures at the win.
  static void Played(int score, int moves, int seconds) {
    // SetData reads these figures from the shared Stats object, so Played has to be called before
    // Win.
    game::Stats* s = game::Stats::Instance();
    s->score = score;
    s->moves = moves;
    s->timeElapse = seconds;
  }
  // An earlier win that the next one cannot beat in any figure.
  static void UnbeatableRecord() { game::TotalStats::Instance()->SetGameStats(1, true, 100000, 1, 1); }
  // Shows the dialog and then hands it the result. SetData also records the win in the statistics,
  // so every call counts as another game won.
  void Win() {
    win->Show(true);
    win->SetData();
  }
  bool ButtonsShown() const { return win->uiBtnParent->ActiveSelf(); }

  UIGameWin* win = nullptr;
};

TEST_F(GameWinTest, ButtonsFollowTheGameType) {
  struct Case {
    int type;
    bool confirm, newGame;
    const char* call;
  };
  // Types 0 and 2 offer a new game and types 1 and 3 only a confirmation. The call differs too:
  // type 0 starts a normal new deal and type 2 a random one.
  for (const Case c : {Case{0, false, true, "new:continue+ad"}, Case{1, true, false, ""},
                       Case{2, false, true, "random"}, Case{3, true, false, ""}}) {
    SCOPED_TRACE(c.type);
    game.gameType = c.type;
    game.calls.clear();
    // Keeps the new-record animation out of this test, so only the ordinary wait delays the
    // buttons.
    UnbeatableRecord();
    Played(300, 120, 200);
    Win();
    EXPECT_FALSE(ButtonsShown());
    // The buttons appear only after the wait; the extra 0.1 s carries the clock safely past its
    // end.
    host->RunSeconds(UIGameWin::kWaitSeconds + 0.1);
    ASSERT_TRUE(ButtonsShown());
    EXPECT_EQ(win->uiConformBtn->node()->ActiveSelf(), c.confirm);
    EXPECT_EQ(win->uiNewGameBtn->node()->ActiveSelf(), c.newGame);
    // Win itself has already made calls to the game, so they are cleared to leave only what the
    // button does.
    game.calls.clear();
    ASSERT_TRUE(host->TapNode((c.newGame ? win->uiNewGameBtn : win->uiConformBtn)->node()));
    EXPECT_FALSE(win->IsShow());
    EXPECT_EQ(game.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
  }
}

TEST_F(GameWinTest, ANewRecordHoldsBothButtonsForTheFirstTwoSeconds) {
  // The earlier win has 100 points, 200 moves and 600 s. The new one, with 500 points, 90 moves
  // and 120 s, beats it in all three.
  game::TotalStats::Instance()->SetGameStats(1, true, 100, 200, 600);
  Played(500, 90, 120);
  Win();
  EXPECT_TRUE(win->playingAni);
  EXPECT_TRUE(win->uiNewRecord->ActiveSelf());
  host->RunSeconds(1.0);
  // The handlers are called directly, so it is their own check that has to hold them back and not
  // just the hidden buttons.
  win->OnConfirmBtn();
  win->OnNewGameBtn();
  EXPECT_TRUE(win->IsShow());
  // Those two calls come from SetData. A third would mean that OnNewGameBtn had started a game too
  // early.
  EXPECT_TRUE(game.calls.size() == 2) << "only the history and the reminder were touched";
  // Passes if the key was refused or if the dialog is still showing; only a handled key together
  // with a hidden dialog fails.
  EXPECT_FALSE(HandleBackKey() && !win->IsShow()) << "the back key waits too";

  // Together with the first second this makes 2.1 s, just past the two seconds of the hold.
  host->RunSeconds(1.1);
  EXPECT_FALSE(win->playingAni);
  EXPECT_TRUE(ButtonsShown());
  EXPECT_TRUE(win->uiProgress->ActiveSelf());
  win->OnNewGameBtn();
  EXPECT_FALSE(win->IsShow());
  EXPECT_TRUE(Has(game.calls, "new:continue+ad"));
}

TEST_F(GameWinTest, HiddenByTheBackKeyEarlyLeavesNothingStalledForTheNextWin) {
  UnbeatableRecord();
  Played(300, 120, 200);
  Win();
  // Half a second is well inside the wait, so the dialog is hidden while its timer is still
  // pending.
  host->RunSeconds(0.5);
  ASSERT_TRUE(HandleBackKey());
  EXPECT_FALSE(win->IsShow());
  // Hiding has to finish the wait and clear playingAni. A leftover flag would keep the buttons of
  // the next win blocked.
  EXPECT_TRUE(win->WaitDone());
  EXPECT_FALSE(win->playingAni);
  // Runs beyond the point where the abandoned wait would have ended, so anything left over from it
  // would act now and show up in the second win.
  host->RunSeconds(3);

  game::TotalStats::Instance()->ResetData();  // the next win is a record
  Played(400, 100, 150);
  Win();
  EXPECT_TRUE(win->playingAni);
  host->RunSeconds(UIGameWin::kWaitSeconds + 0.1);
  EXPECT_FALSE(win->playingAni);
  EXPECT_TRUE(ButtonsShown());
  EXPECT_TRUE(win->uiProgress->ActiveSelf());
  ASSERT_TRUE(host->TapNode(win->uiNewGameBtn->node()));
  EXPECT_FALSE(win->IsShow());
}

TEST_F(GameWinTest, SetDataRecordsTheWinEverywhere) {
  // Draw-three mode sends the win to the draw3 figures, which is why draw1 is expected to stay at
  // 0.
  game::GameSetting::Instance()->cardMode = 3;
  // The -1 values tell a message that never came from one that carried 0.
  int ordinary = 0, drawThree = 0, seconds = -1, moves = -1;
  Messenger::AddListener("OrdinaryCumulativeVictory", [&] { ++ordinary; });
  Messenger::AddListener("3CardTotalVictory", [&] { ++drawThree; });
  Messenger::AddListener("TimeLimitAccumulatesVictories", [&](int s) { seconds = s; });
  Messenger::AddListener("LimitingStepTotalVictory", [&](int m) { moves = m; });
  Played(300, 120, 200);
  Win();
  EXPECT_TRUE(game::Stats::Instance()->pause);
  // Read back after Win, because SetData adds the bonus to the stored score and the labels show
  // the raised value.
  const int score = game::Stats::Instance()->score;
  EXPECT_GT(score, 300) << "the win bonus was added";
  EXPECT_EQ(win->uiScore->text(), std::to_string(score));
  // 200 seconds are 3 full minutes and 20 seconds, each padded to two digits.
  EXPECT_EQ(win->uiTime->text(), "03:20");
  EXPECT_EQ(win->uiMoves->text(), "120");
  EXPECT_EQ(game::TotalStats::Instance()->draw3().gameWon, 1);
  EXPECT_EQ(game::TotalStats::Instance()->draw1().gameWon, 0);
  ASSERT_EQ(game::ScoreStats::Instance()->GetTodayTopScore().size(), 1u);
  EXPECT_EQ(win->uiTodayBest->text(), std::to_string(score));
  // The list is compared whole, so both the order of the two calls and the absence of others are
  // checked.
  EXPECT_EQ(game.calls, (std::vector<std::string>{"cancel:10001", "emptyHistory"}));
  EXPECT_EQ(ordinary, 1);
  EXPECT_EQ(drawThree, 1);
  // The messages carry the plain figures, 200 seconds and 120 moves, not the formatted label
  // texts.
  EXPECT_EQ(seconds, 200);
  EXPECT_EQ(moves, 120);
}

TEST_F(GameWinTest, ADailyWinHandsTheCrownOrMedalToTheBottomBar) {
  struct Case {
    int completeDays;
    bool solvedBefore;
    int medal;  // 0 = a crown, -1 = nothing
  };
  game.gameType = 1;  // 7 March 2026; March has 31 days
  // The stored day count leaves out today's win, so 9 becomes medal 10 and 19 becomes 20. With 30
  // it becomes 31, the whole month, which also earns a medal. 6 becomes 7, which is no medal step
  // and gives a crown. A day solved before gives nothing, even where the count would fit.
  for (const Case c :
       {Case{9, false, 10}, Case{6, false, 0}, Case{19, false, 20}, Case{30, false, 31}, Case{9, true, -1}}) {
    SCOPED_TRACE(::testing::Message() << c.completeDays << " days, solved " << c.solvedBefore);
    UIGameLink::Current().dailyCompleteDays = [&](const engine::DateTime&) { return c.completeDays; };
    UIGameLink::Current().dailyIsSolved = [&](const engine::DateTime&) { return c.solvedBefore; };
    UIGameLink::Current().dailyIsMonthTopScore = [](const engine::DateTime&, int) { return true; };
    int medal = -1;
    engine::DateTime crownDate;
    bool crownTop = false;
    // Removes the listeners of the previous pass, which refer to local variables that no longer
    // exist.
    Messenger::Bus().Clear();
    Messenger::AddListener(EventDefine::ShowDailyWinMedalAniMessage, [&](int days) { medal = days; });
    Messenger::AddListener(EventDefine::ShowDailyWinCrownAniMessage, [&](engine::DateTime d, bool top) {
      // A crown message carries no day count, so 0 stands for it here and the same variable can be
      // checked against the table.
      medal = 0;
      crownDate = d;
      crownTop = top;
    });
    UnbeatableRecord();
    Played(300, 120, 200);
    Win();
    host->RunSeconds(UIGameWin::kWaitSeconds + 0.1);
    // Types with a confirm button leave through it; by then the wait is over, so the press is
    // accepted.
    win->OnConfirmBtn();
    EXPECT_FALSE(win->IsShow());
    EXPECT_EQ(medal, c.medal);
    if (c.medal == 0) {
      EXPECT_EQ(crownDate, game.date);
      EXPECT_TRUE(crownTop);
    }
  }
}

// ---------------- statistics ----------------

class StatisticsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // The alert is loaded as well because the reset button asks for confirmation through it.
    alert = Load<UIAlert>("UIAlert");
    stats = Load<UIStatistics>("UIStatistics");
  }
  // Finds a label by its column and figure names among the 3 by 8 grid. A missing label or a
  // misspelt name gives a marker text, so the test fails with a readable difference instead of
  // following a null pointer.
  std::string Figure(const char* column, const char* figure) const {
    for (int c = 0; c < 3; ++c)
      for (int f = 0; f < 8; ++f)
        if (std::string(UIStatistics::kColumns[c]) == column &&
            std::string(UIStatistics::kFigures[f]) == figure)
          return stats->Figure(c, f) ? stats->Figure(c, f)->text() : "<no text>";
    return "<unknown>";
  }
  UIAlert* alert = nullptr;
  UIStatistics* stats = nullptr;
};

TEST_F(StatisticsTest, ShowsTheThreeColumnsWhenOpened) {
  game::TotalStats* t = game::TotalStats::Instance();
  t->SetGameStats(1, true, 500, 100, 200);
  // A lost game with zeros for its figures. It counts as played but must not become the best
  // result, so the best moves below stay 90 and not 0.
  t->SetGameStats(1, false, 0, 0, 0);
  t->SetGameStats(3, true, 700, 90, 185);
  stats->Show(true);
  ASSERT_TRUE(Settle(stats));
  EXPECT_EQ(Figure("Total", "GamesPlayed"), "3");
  EXPECT_EQ(Figure("Total", "GamesWon"), "2");
  EXPECT_EQ(Figure("Total", "BestMoves"), "90");
  // The lower time wins: 185 s beats 200 s, and 185 s is 3 minutes and 5 seconds.
  EXPECT_EQ(Figure("Total", "BestTime"), "03:05");
  EXPECT_EQ(Figure("Total", "BestScore"), "700");
  // The sum over both modes: 500 from draw one and 700 from draw three.
  EXPECT_EQ(Figure("Total", "CumulativeScore"), "1200");
  // One win in two games. The loss came last, so the winning streak beside it is back to 0.
  EXPECT_EQ(Figure("Draw1", "WinPercentage"), "50%");
  EXPECT_EQ(Figure("Draw1", "WiningStreak"), "0");
  EXPECT_EQ(Figure("Draw3", "BestTime"), "03:05");
}

TEST_F(StatisticsTest, ResetAfterConfirmationClearsEveryFigure) {
  game::TotalStats::Instance()->SetGameStats(1, true, 500, 100, 200);
  game::TotalStats::Instance()->SetGameStats(3, true, 700, 90, 185);
  stats->Show(true);
  ASSERT_TRUE(Settle(stats));
  // Reset clears nothing yet; it only opens the alert, and the Ok tap further down does the work.
  ASSERT_TRUE(host->TapNode(stats->node()->Find("Panel/Reset")));
  ASSERT_TRUE(Settle(alert));
  ASSERT_TRUE(alert->IsShow());
  EXPECT_EQ(alert->title->text(), UIConstantString::STATS_RESET_TIP);
  EXPECT_FALSE(alert->btnCancel->ActiveSelf()) << "a one-button confirmation";
  ASSERT_TRUE(host->TapNode(alert->node()->Find("Panel/Buttons/Ok")));
  ASSERT_TRUE(Settle(alert));
  EXPECT_FALSE(alert->IsShow());
  // Confirming closes the alert alone, and the statistics beneath it stay open to show the cleared
  // figures.
  EXPECT_TRUE(stats->IsShow());
  for (const char* column : UIStatistics::kColumns) {
    SCOPED_TRACE(column);
    for (const char* figure :
         {"GamesPlayed", "GamesWon", "WiningStreak", "BestMoves", "BestScore", "CumulativeScore"})
      EXPECT_EQ(Figure(column, figure), "0") << figure;
    EXPECT_EQ(Figure(column, "WinPercentage"), "0%");
    // No game has been won, so there is no best time, and dashes are shown instead of a misleading
    // 00:00.
    EXPECT_EQ(Figure(column, "BestTime"), "--:--");
  }
}

TEST_F(StatisticsTest, TheBackKeyDismissesTheResetConfirmationWithoutResetting) {
  game::TotalStats::Instance()->SetGameStats(1, true, 500, 100, 200);
  stats->Show(true);
  ASSERT_TRUE(Settle(stats));
  stats->OnResetBtn();
  ASSERT_TRUE(Settle(alert));
  // The alert opened after the statistics, so it is the newest dialog and the one that the key
  // closes.
  ASSERT_TRUE(HandleBackKey());
  ASSERT_TRUE(Settle(alert));
  EXPECT_FALSE(alert->IsShow());
  EXPECT_TRUE(stats->IsShow()) << "only the newest dialog closed";
  EXPECT_EQ(game::TotalStats::Instance()->draw1().gameWon, 1);
  EXPECT_EQ(alert->confirmCallback, nullptr) << "the dismissed confirmation forgot its action";
  // Works only because closing has cleared the stored action. Otherwise this call would wipe the
  // statistics long after the player had declined.
  alert->OnConfirmBtn();  // a stray confirm later resets nothing
  EXPECT_EQ(game::TotalStats::Instance()->draw1().gameWon, 1);
  EXPECT_EQ(Figure("Draw1", "GamesWon"), "1");
}

// ---------------- alert, boxes, labels, texts ----------------

TEST_F(UiFixture, AnAlertConfirmsOnceAndCloses) {
  auto* alert = Load<UIAlert>("UIAlert");
  int confirmed = 0;
  // The final true asks for the Cancel button. The text has no entry in the string table, so it is
  // shown as it is.
  alert->Init(
      "some text without an entry", [&] { ++confirmed; }, true);
  alert->Show(true);
  ASSERT_TRUE(Settle(alert));
  EXPECT_EQ(alert->title->text(), "some text without an entry");
  EXPECT_TRUE(alert->btnCancel->ActiveSelf());
  alert->OnConfirmBtn();
  // The second call comes while the alert is still closing. The action was used up by the first,
  // so a double press counts once.
  alert->OnConfirmBtn();
  EXPECT_EQ(confirmed, 1);
  ASSERT_TRUE(Settle(alert));
  EXPECT_FALSE(alert->IsShow());
}

TEST_F(UiFixture, AConfirmationBoxAnswersOnceThenHidesAQuarterSecondLater) {
  // The three layouts share one class and must behave alike, whatever the arrangement of their
  // buttons.
  for (const char* layout : {"UIMessageBox", "UIMessageBoxNY", "UIMessageBoxYN"}) {
    SCOPED_TRACE(layout);
    auto* box = Load<UIMessageBox>(layout);
    std::vector<bool> answers;
    box->Show(true, "Sure?", [&](bool yes) { answers.push_back(yes); });
    EXPECT_EQ(box->uiText->text(), "Sure?");
    host->Frame(20);
    ASSERT_TRUE(host->TapNode(box->uiCancel->node()));
    // The box has been answered but is still visible, so both handlers can be reached. Neither may
    // add a second answer or change the first.
    box->OnCancelBtn();
    box->OnConfirmBtn();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(box->IsShow());
    // After 0.2 s the quarter second is not over yet; the further 0.1 s below passes it.
    host->RunSeconds(0.2);
    EXPECT_TRUE(box->IsShow());
    host->RunSeconds(0.1);
    EXPECT_FALSE(box->IsShow());
    // Showing the box again makes it ready for one more answer, so the same object can be reused.
    box->Show(true, "Again?", [&](bool yes) { answers.push_back(yes); });
    box->OnConfirmBtn();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  }
}

TEST_F(UiFixture, TheDealLabelShowsTheGameType) {
  engine::Node* label = engine::Layout::Instantiate("Prefabs/UIDealinfo", host->Canvas());
  ASSERT_NE(label, nullptr);
  // The label listens for the message and picks its child by the number: type 2 shows Random and
  // hides Normal.
  Messenger::Broadcast(EventDefine::DEAL_INFO, 2);
  EXPECT_FALSE(label->Find("Normal")->ActiveSelf());
  EXPECT_TRUE(label->Find("Random")->ActiveSelf());
  Messenger::Broadcast(EventDefine::DEAL_INFO, 9);  // no such type: every label hidden
  EXPECT_FALSE(label->Find("Random")->ActiveSelf());
}

TEST_F(UiFixture, LanguagesAreNamedInTheirOwnWords) {
  EXPECT_EQ(UIConstantString::GetCountyLanguage("English"), "English");
  const std::string japanese = UIConstantString::GetCountyLanguage("Japanese");
  EXPECT_FALSE(japanese.empty());
  EXPECT_NE(japanese, "Japanese");
  // An unknown name gives an empty string and not the name itself, so callers must be ready for an
  // empty label.
  EXPECT_EQ(UIConstantString::GetCountyLanguage("Klingon"), "");
}

}  // namespace
}  // namespace UITesvo::testing

namespace UITesvo::testing {
namespace {

TEST_F(UiFixture, TheShellOpensNothingWhileTheTableFinishesByItself) {
  auto* menu = Load<UIGameTipBox>("UIGameTipBox");
  bool autoPlaying = true;
  // The link reads the flag by reference, so changing the local variable below is enough to end
  // the automatic play.
  UIGameLink::Current().autoPlaying = [&] { return autoPlaying; };
  ToggleGameMenu(menu);
  EXPECT_FALSE(menu->IsShow());
  autoPlaying = false;
  ToggleGameMenu(menu);
  EXPECT_TRUE(menu->IsShow());
  EXPECT_TRUE(Has(game.sounds, "main_menu_slide_in-wav"));
  ASSERT_TRUE(Settle(menu));
  // The same call closes a menu that is open, so the result depends on whether the menu is
  // showing.
  ToggleGameMenu(menu);
  ASSERT_TRUE(Settle(menu));
  EXPECT_FALSE(menu->IsShow());

  auto* alert = Load<UIAlert>("UIAlert");
  // The false leaves out Cancel, and no action is attached, so this alert only informs and Ok does
  // nothing but close it.
  ShowMessageBox(alert, "nonet", false);
  EXPECT_TRUE(alert->IsShow());
  EXPECT_FALSE(alert->btnCancel->ActiveSelf());
  EXPECT_EQ(alert->confirmCallback, nullptr);
}

}  // namespace
}  // namespace UITesvo::testing
