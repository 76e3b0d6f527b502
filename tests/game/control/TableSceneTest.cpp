// The table as a player meets it on the engine: pointer events on the rendered cards.
#include <gtest/gtest.h>

#include "bench/table/HeadlessTable.h"
#include "engine/base/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/table/CardPiles.h"

namespace game::testing {
namespace {

class TableSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    host = std::make_unique<bench::HeadlessTable>(720, 1280, false);
    host->Frames(60 * 4);
    table = host->Table();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->control().currentRound) << "dealt 1.2 s after the first frame";
  }
  void TearDown() override { host.reset(); }

  engine::Vec2 ScreenOf(engine::Vec3 world) { return engine::Camera::Main().WorldToScreenPoint(world); }
  void Pointer(engine::InputEvent::Type type, engine::Vec2 at) {
    engine::InputEvent e;
    e.type = type;
    e.position = at;
    host->Event(e);
  }
  void Click(engine::Vec2 at) {
    Pointer(engine::InputEvent::Type::PointerDown, at);
    host->Frame();
    Pointer(engine::InputEvent::Type::PointerUp, at);
    host->Frames(20);
  }
  Table& T() { return table->control().table(); }

  std::unique_ptr<bench::HeadlessTable> host;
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
  Pointer(engine::InputEvent::Type::PointerDown, from);
  host->Frame();
  for (int i = 1; i <= 10; ++i) {
    Pointer(engine::InputEvent::Type::PointerMove, from + (to - from) * (i / 10.0f));
    host->Frame();
  }
  EXPECT_NE(card->GetPosition(), home) << "the card follows the pointer";
  Pointer(engine::InputEvent::Type::PointerUp, to);
  host->Frames(30);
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
  engine::InputEvent key;
  key.type = engine::InputEvent::Type::KeyDown;
  key.key = engine::Key::Z;
  key.modifiers.ctrl = true;
  host->Event(key);
  host->Frames(20);
  EXPECT_EQ(T().cardDraw()->Count(), 0);
  EXPECT_EQ(stock->Count(), 24);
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
  host->Frames(2);
  ASSERT_TRUE(gc.CheckGamePoint());
  host->Frames(2);
  engine::Node* offer = engine::SceneManager::Get().FindNode("GameTable/UIAutoComplete");
  ASSERT_NE(offer, nullptr);
  Click(ScreenOf(offer->Position()));
  EXPECT_TRUE(gc.autoPlaying || gc.isWin);
  for (int i = 0; i < 3000 && !gc.isWin; ++i) host->Frame();
  EXPECT_TRUE(gc.isWin);
}

}  // namespace
}  // namespace game::testing
