// The main scene played through input alone: what the player's taps, keys and window
// changes lead to, where the bars, dialogs, table and records meet.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/store/KeyValueStore.h"
#include "game/custom/GameSetting.h"
#include "game/custom/UIOption.h"
#include "game/stats/TotalStats.h"
#include "game/ui/UIGameWin.h"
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

// Lays every card face up, kings and queens in four columns and the rest in the stock,
// so the bar offers to play the game out.
void LayOutAFinishedTable(game::Table& t) {
  t.ResetAll();
  std::vector<game::CardBase*> stock;
  for (int r = 11; r >= 1; --r)
    for (int s = 0; s < 4; ++s) stock.push_back(t.Card(s, r));
  t.cardDeck()->AddCards(stock, -1);
  t.cardDeck()->SetRefresh();
  for (int s = 0; s < 4; ++s) {
    game::CardBase* k = t.Card(s, 13);
    game::CardBase* q = t.Card((s + 2) % 4, 12);
    k->Flip(true, false);
    q->Flip(true, false);
    t.cardAnchorList()[s]->AddCards({k, q}, -1);
    t.cardAnchorList()[s]->SetRefresh();
  }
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

}  // namespace
}  // namespace UITesvo::testing
