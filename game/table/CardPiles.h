// The four kinds of pile in play: stock, waste, foundation and tableau column.
#pragma once

#include "game/table/CardSlot.h"

namespace game {

// The stock. Its order is inverted: the next card to draw is element 0.
class CardDeck : public CardSlot {
 public:
  void Init(Table* ctrl, int index) override;
  void AddCards(const std::vector<CardBase*>& cards, int index) override;
  void Refresh() override;
  CardBase* GetTopCard() const override;
  std::vector<engine::Vec3> GetEmptyPosition(int num) const override;
  bool OnTapCard(CardBase* card) override;
  void OnDragCard(CardBase*) override {}
  void OnDraging(CardBase*, engine::Vec2) override {}
  bool OnDropCard(CardBase*) override { return false; }
  void OnReverseMove(std::vector<CardBase*> cards, bool flip, int index, bool cardFlip) override;
  void InitAnchor(const std::vector<CardBase*>& cards);
  // A click on the stock itself: with no card left, the waste turns over.
  void OnPress();

  // Seconds after a draw before the stock's next card takes taps.
  static constexpr float kRefreshDelay = 0.2f;
};

// The waste: its top three cards fanned from left to right; only the top one plays.
class CardDraw : public CardSlot {
 public:
  std::unique_ptr<MoveCardCtrl> stackMove;
  engine::Vec3 leftSlot, centerSlot, rightSlot;

  void Init(Table* ctrl, int index) override;
  void FromJsonString(const CardSlotData& data, const std::vector<CardBase*>& deck) override;
  void SetParent(engine::Vec3 anchorPosition) override;
  void AddCards(const std::vector<CardBase*>& cards, int index) override;
  void Refresh() override;
  void SmartMove(const std::vector<CardBase*>& cards, CardSlot* source, Callback onMoveComplete) override;
  std::vector<engine::Vec3> GetEmptyPosition(int num) const override;
  bool OnTapCard(CardBase* card) override;
  void OnPrepareSmartMove(const std::vector<CardBase*>& cards, CardSlot* target) override;
  bool OnDropCard(CardBase* card) override;
  void ReverseMove(const Move& move) override;
  void OnReverseMove(std::vector<CardBase*> cards, bool flip, int index, bool cardFlip) override;
  void Update() override;
  void LateUpdate() override;

  void CollapseCards(int num);
  void ExpandCards(int num);
  void RecycleCards();

 private:
  void ComputeSlots();
};

// A foundation: any ace first, then that suit upward.
class CardSite : public CardSlot {
 public:
  void Init(Table* ctrl, int index) override;
  bool CanDropCard(const CardBase* card) const override;
  void DropCard(const std::vector<CardBase*>& cardList) override;
  void SmartMove(const std::vector<CardBase*>& cards, CardSlot* source, Callback onMoveComplete) override;
  std::vector<engine::Vec3> GetEmptyPosition(int num) const override;
  void Refresh() override;
  // The arrival effect: its sound 0.2 s after the card lands.
  void PlayOnSiteAnimation(int suit);
  int effectsStarted = 0;  // arrival effects started (the view shows them)
  int effectSuit = -1;     // the suit of the latest one
};

// A tableau column: fans its cards downward, squeezing face-up gaps to stay on screen.
class CardAnchor : public CardSlot {
 public:
  static constexpr float defaultflipCardSpace = 50;
  static constexpr float defaultUnflipCardSpace = 15;
  // The tightest face-up gap: the strip of a covered card still shows its whole rank
  // glyph (the rank box's ink reaches about 40 units below the card's top edge).
  static constexpr float readableFlipCardSpace = 42;
  static constexpr float minUnflipCardSpace = 4;
  int capacity = 0;

  void Init(Table* ctrl, int index) override;
  bool CanDropCard(const CardBase* card) const override;
  void FlipTopCard(bool flip) override;
  void Refresh() override;
  void Refactory();
  std::vector<engine::Vec3> GetEmptyPosition(int num) const override;
  engine::Vec3 GetDealPosition() const;
  void InitAnchor(const std::vector<CardBase*>& cards);
  bool HaveUnflipCard() const;
  std::vector<CardBase*> GetFlippedCards() const;
};

}  // namespace game
