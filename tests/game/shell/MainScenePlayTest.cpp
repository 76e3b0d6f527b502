// The main scene played through input alone: what the player's taps, keys and window
// changes lead to, where the bars, dialogs, table and records meet.
#include <gtest/gtest.h>

#include "game/custom/GameSetting.h"
#include "game/custom/UIOption.h"
#include "game/stats/TotalStats.h"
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

}  // namespace
}  // namespace UITesvo::testing
