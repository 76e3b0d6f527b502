// The table as a player meets it on the engine: pointer events on the rendered cards.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/control/TableScene.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/table/CardPiles.h"

namespace game::testing {
namespace {

class TableSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    host = std::make_unique<engine::TestHost>();
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    core::ResetSingletonsForTesting();
    RegisterTableScenes();
    engine::SceneManager::Get().LoadScene("Main");
    host->RunSeconds(4);  // 1.2 s to the deal, then the deal animation
    table = engine::SceneManager::Get().FindObjectOfType<TableBehaviour>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->control().currentRound) << "dealt 1.2 s after the first frame";
  }
  void TearDown() override {
    host.reset();
    core::ResetSingletonsForTesting();
  }

  engine::Vec2 ScreenOf(engine::Vec3 world) { return host->ScreenOfWorld(world); }
  void Click(engine::Vec2 at) {
    host->Tap(at);
    host->Frame(20);
  }
  Table& T() { return table->control().table(); }

  std::unique_ptr<engine::TestHost> host;
  TableBehaviour* table = nullptr;
};

TEST_F(TableSceneTest, ClickingTheStockDrawsAndClickingItsEmptyPlaceRecycles) {
  CardDeck* stock = T().cardDeck();
  engine::Vec2 at = ScreenOf(stock->GetPosition());
  Click(at);
  EXPECT_EQ(T().cardDraw()->Count(), 1);
  while (stock->Count() > 0) Click(at);
  EXPECT_EQ(T().cardDraw()->Count(), 24);
  Click(at);
  EXPECT_EQ(stock->Count(), 24);
  EXPECT_EQ(T().cardDraw()->Count(), 0);
}

TEST_F(TableSceneTest, DraggingACardToAPileThatRefusesItGlidesItBack) {
  CardAnchor* first = T().cardAnchorList()[0];
  CardBase* card = first->GetTopCard();
  engine::Vec3 home = card->GetPosition();
  // Drag the first column's card to the empty middle of the table: no pile takes it
  // unless a column accepts it, and then it lands there.
  engine::Vec2 from = ScreenOf(home);
  engine::Vec2 to = from + engine::Vec2{200, 600};
  host->PointerDown(from);
  host->Frame();
  for (int i = 1; i <= 10; ++i) {
    host->PointerMove(from + (to - from) * (i / 10.0f));
    host->Frame();
  }
  EXPECT_NE(card->GetPosition(), home) << "the card follows the pointer";
  host->PointerUp(to);
  host->Frame(30);
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
  if (card->slot == first) {
    EXPECT_LT((card->GetPosition() - home).SqrMagnitude(), 1e-6);
  } else {
    EXPECT_EQ(T().history().Count(), 1);
  }
}

TEST_F(TableSceneTest, TappingAFaceUpCardMovesItOrShakesIt) {
  int moves = T().history().Count();
  CardBase* card = T().cardAnchorList()[6]->GetTopCard();
  CardSlot* target = nullptr;
  bool legal = T().rules().SmartMove({card}, card->slot, target);
  Click(ScreenOf(card->GetPosition()));
  EXPECT_EQ(T().history().Count(), moves + (legal ? 1 : 0));
  if (legal) {
    EXPECT_EQ(card->slot, target);
  }
}

TEST_F(TableSceneTest, CtrlZUndoesTheLastMove) {
  CardDeck* stock = T().cardDeck();
  Click(ScreenOf(stock->GetPosition()));
  ASSERT_EQ(T().cardDraw()->Count(), 1);
  engine::KeyModifiers ctrl;
  ctrl.ctrl = true;
  host->PressKey(engine::Key::Z, ctrl);
  host->Frame(20);
  EXPECT_EQ(T().cardDraw()->Count(), 0);
  EXPECT_EQ(stock->Count(), 24);
}

TEST_F(TableSceneTest, HShowsAHintAndF2DealsANewGame) {
  GameControl& gc = table->control();
  host->PressKey(engine::Key::H);
  host->Frame();
  EXPECT_TRUE(gc.uiHint.IsShowing());
  // A glide ends after about 1.5 s; a shine over the stock (no move found) after 7 s.
  EXPECT_TRUE(host->RunUntil([&] { return !gc.uiHint.IsShowing(); }, 60 * 9))
      << "a button hint ends by itself";
  host->PressKey(engine::Key::F2);
  host->Frame();
  EXPECT_TRUE(gc.Busy()) << "the new deal runs";
  EXPECT_TRUE(host->RunUntil([&] { return !gc.Busy(); }, 600));
  std::string why;
  EXPECT_TRUE(T().CheckConsistent(&why)) << why;
}

TEST_F(TableSceneTest, QuitEventSavesTheGame) {
  Click(ScreenOf(T().cardDeck()->GetPosition()));
  Messenger::Broadcast("quit_game");
  EXPECT_EQ(core::LoadText("SaveHistory_CardDraw"), T().cardDraw()->ToJsonString());
}

TEST_F(TableSceneTest, AutoCompleteOfferButtonPlaysTheGameOut) {
  GameControl& gc = table->control();
  // Every card face up: kings and queens in four columns, the rest in the stock.
  T().ResetAll();
  std::vector<CardBase*> stock;
  for (int r = 11; r >= 1; --r)
    for (int s = 0; s < 4; ++s) stock.push_back(T().Card(s, r));
  T().cardDeck()->AddCards(stock, -1);
  T().cardDeck()->SetRefresh();
  for (int s = 0; s < 4; ++s) {
    CardBase* k = T().Card(s, 13);
    CardBase* q = T().Card((s + 2) % 4, 12);
    k->Flip(true, false);
    q->Flip(true, false);
    T().cardAnchorList()[s]->AddCards({k, q}, -1);
    T().cardAnchorList()[s]->SetRefresh();
  }
  host->Frame(2);
  ASSERT_TRUE(gc.CheckGamePoint());
  host->Frame(2);
  engine::Node* offer = engine::SceneManager::Get().FindNode("GameTable/UIAutoComplete");
  ASSERT_NE(offer, nullptr);
  Click(ScreenOf(offer->Position()));
  EXPECT_TRUE(gc.autoPlaying || gc.isWin);
  EXPECT_TRUE(host->RunUntil([&] { return gc.isWin; }, 3000));
  EXPECT_TRUE(gc.isWin);
}

TEST_F(TableSceneTest, ResizingAcrossTheSquareTurnsTheTable) {
  GameControl& gc = table->control();
  EXPECT_EQ(gc.currentOrientation, 0);
  host->Resize({1280, 720});
  host->Frame(2);
  EXPECT_EQ(gc.currentOrientation, 1);
  // Landscape, right hand: the stock on the right, the foundations on the left.
  EXPECT_GT(T().cardDeck()->GetPosition().x, 0);
  EXPECT_LT(T().cardSiteList()[0]->GetPosition().x, 0);
  for (CardAnchor* a : T().cardAnchorList()) {
    if (a->Count()) {
      EXPECT_EQ(a->cardStack.front()->GetPosition(), a->GetPosition());
    }
  }
  host->Resize({720, 1280});
  host->Frame(2);
  EXPECT_EQ(gc.currentOrientation, 0);
}

TEST_F(TableSceneTest, PauseSavesAndTheNextStartResumesTheSameGame) {
  Click(ScreenOf(T().cardDeck()->GetPosition()));
  host->Pause();
  host->Frame();
  std::string waste = core::LoadText("SaveHistory_CardDraw");
  EXPECT_EQ(waste, T().cardDraw()->ToJsonString());
  // A new run on the same store.
  engine::SceneManager::Get().LoadScene("Main");
  host->Frame(5);
  table = engine::SceneManager::Get().FindObjectOfType<TableBehaviour>();
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->control().gameInit);
  EXPECT_EQ(T().cardDraw()->ToJsonString(), waste);
}

}  // namespace
}  // namespace game::testing
