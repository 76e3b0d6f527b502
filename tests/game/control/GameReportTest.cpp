// What the table tells the SDK side: each game's helper counts and playing time in its
// reports (zero again at every deal and restart, kept across a resume), and the banner
// request when the rate prompt finishes.
#include <stdexcept>

#include "ControlFixture.h"

namespace game::testing {
namespace {

class GameReportTest : public ControlTest {
 public:
  void SetUp() override {
    ControlTest::SetUp();
    GameSdkLink& link = GameControl::sdkLink;
    link.gameStarted = [this](const GamePlayFacts& f) { started.push_back(f); };
    link.gameFailed = [this](const GamePlayFacts& f) { failed.push_back(f); };
    link.gameWon = [this](const GamePlayFacts& f) { won.push_back(f); };
  }
  void TearDown() override { GameControl::sdkLink = {}; }

  // A hint from the button, played out (a touch first, as the bar does).
  void AskHint() {
    control->OnPointerDown();
    control->ShowHint();
    Seconds(2.5f);
  }
  // One draw from the stock, recorded.
  void Draw() {
    T().TapCard(T().cardDeck()->GetTopCard());
    Seconds(0.3f);
  }
  static void ExpectHelpers(const GamePlayFacts& f, int hints, int undos, int wands) {
    EXPECT_EQ(f.helpers.hints, hints);
    EXPECT_EQ(f.helpers.undos, undos);
    EXPECT_EQ(f.helpers.wands, wands);
  }

  std::vector<GamePlayFacts> started, failed, won;
};

TEST_F(GameReportTest, AGameLeftWithTwoHintsAndOneUndoReportsThemAndTheNextDealStartsFromZero) {
  StartFirstGame();
  ASSERT_EQ(started.size(), 1u);
  ExpectHelpers(started[0], 0, 0, 0);
  control->UndoMove();  // nothing to take back: not an undo
  Draw();
  const std::int64_t clockStarted = now;
  control->UndoMove();
  AskHint();
  AskHint();
  control->OnWandUsed();
  Seconds(10);
  const std::int64_t left = now;
  ASSERT_TRUE(control->StartNewGame("menu", false));
  Settle();

  ASSERT_EQ(failed.size(), 1u);
  ExpectHelpers(failed[0], 2, 1, 1);
  EXPECT_EQ(failed[0].duration, left - clockStarted) << "the running stretch counts";
  ASSERT_EQ(started.size(), 2u);
  ExpectHelpers(started[1], 0, 0, 0);
  EXPECT_EQ(started[1].duration, 0);
}

TEST_F(GameReportTest, AutomaticHintsAndRefusedHelpersAreNotCounted) {
  StartFirstGame();
  Draw();
  control->OnPointerDown();
  Seconds(7);
  ASSERT_TRUE(control->uiHint.IsShowing()) << "an automatic hint showed";
  control->isWin = true;  // after the win every helper is refused
  control->ShowHint();
  control->UndoMove();
  control->OnWandUsed();
  control->isWin = false;
  ASSERT_TRUE(control->RestartGame());
  Settle();
  ASSERT_EQ(failed.size(), 1u);
  ExpectHelpers(failed[0], 0, 0, 0);
}

TEST_F(GameReportTest, CountsSurviveAResumeAndARestartClearsThem) {
  StartFirstGame();
  Draw();
  AskHint();
  control->UndoMove();
  control->OnWandUsed();
  control->OnApplicationPause(true);
  Make();
  control->Start();
  Settle();
  control->OnWandUsed();
  ExpectHelpers(control->PlayFacts(), 1, 1, 2);
  ASSERT_TRUE(control->RestartGame());
  Settle();
  ASSERT_FALSE(started.empty());
  EXPECT_TRUE(started.back().isReplay);
  ExpectHelpers(started.back(), 0, 0, 0);
}

TEST_F(GameReportTest, AWonGameReportsItsCounts) {
  StartFirstGame();
  AskHint();
  std::vector<Placed> sites;
  for (int s = 0; s < 4; ++s) {
    Placed p{Site(s), {}};
    for (int r = 1; r <= 13; ++r) p.cards.emplace_back(s, r, true);
    sites.push_back(p);
  }
  Arrange(sites);
  ASSERT_TRUE(control->CheckGameWin());
  ASSERT_EQ(won.size(), 1u);
  ExpectHelpers(won[0], 1, 0, 0);
}

TEST_F(GameReportTest, TheFinishedRatePromptAsksForTheBannerAndAFailingRequestIsContained) {
  int banners = 0;
  GameControl::sdkLink.showBanner = [&] { ++banners; };
  EXPECT_FALSE(control->showRateFinish);
  control->OnShowFinishRateMessage();
  EXPECT_TRUE(control->showRateFinish);
  EXPECT_EQ(banners, 1);

  GameControl::sdkLink.showBanner = [] { throw std::runtime_error("no banner"); };
  EXPECT_NO_THROW(control->OnShowFinishRateMessage());
  GameControl::sdkLink.showBanner = nullptr;
  EXPECT_NO_THROW(control->OnShowFinishRateMessage());
}

}  // namespace
}  // namespace game::testing
