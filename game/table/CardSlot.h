// A pile of cards: the base of the stock, the waste, the foundations and the tableau
// columns. It holds its cards bottom first, lays them out, answers taps and drags on
// them, and takes cards back during undo.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "game/table/CardBase.h"
#include "game/table/MoveCardCtrl.h"

namespace game {

class Table;
struct Move;

class CardSlot {
 public:
  enum class Type { empty = 0, deck = 1, draw = 2, site = 3, anchor = 4 };

  struct CardSlotData {
    int anchorIndex = 0;
    std::vector<CardBase::CardData> cards;
  };

  using Callback = std::function<void()>;

  CardSlot();
  virtual ~CardSlot();
  CardSlot(const CardSlot&) = delete;
  CardSlot& operator=(const CardSlot&) = delete;

  // Creates the pile class of a `Type`; none for any other value.
  static std::unique_ptr<CardSlot> Create(int type);

  float flipCardSpace = 0;
  float unflipCardSpace = 0;
  std::string type;
  int anchorIndex = 0;
  std::vector<CardBase*> cardStack;
  bool needRefresh = false;
  std::unique_ptr<MoveCardCtrl> moveCtrl;
  int baseDepth = 0;
  Table* gameCtrl = nullptr;
  std::string placeCardSound;
  std::string dropCardSound;

  virtual void Init(Table* ctrl, int index);
  std::string ToJsonString() const;
  // Rebuilds the pile from a record, taking the named cards out of `deck`. The caller
  // validated the record (ParseSlotData); a card the deck does not hold is skipped.
  virtual void FromJsonString(const CardSlotData& data, const std::vector<CardBase*>& deck);
  // Moves the pile to a new world position (its layout anchor) and lays it out again.
  virtual void SetParent(engine::Vec3 anchorPosition);
  virtual void AddCards(const std::vector<CardBase*>& cards, int index);
  virtual void Refresh();
  virtual CardBase* GetTopCard() const;
  CardBase* GetLastCard() const;
  virtual void FlipTopCard(bool flip);
  void OnDenySmartMove(const std::vector<CardBase*>& cards);
  virtual void OnReverseMove(std::vector<CardBase*> cards, bool flip, int index, bool cardFlip);
  virtual void ReverseMove(const Move& move);
  virtual void SmartMove(const std::vector<CardBase*>& cards, CardSlot* source, Callback onMoveComplete);
  virtual void OnPrepareSmartMove(const std::vector<CardBase*>& cards, CardSlot* target);
  virtual bool OnTapCard(CardBase* card);
  virtual void OnDragCard(CardBase* card);
  virtual void OnDraging(CardBase* card, engine::Vec2 delta);
  virtual void DropCard(const std::vector<CardBase*>& cardList);
  virtual bool OnDropCard(CardBase* card);
  bool IsOverlap(const CardBase* card) const;
  virtual bool CanDropCard(const CardBase* card) const;
  virtual std::vector<engine::Vec3> GetEmptyPosition(int num) const;
  CardBase* PopTopCard(bool remove);
  std::vector<CardBase*> PopTapCards(const CardBase* card, bool removeCard);

  engine::Vec3 GetPosition() const { return position_; }
  void SetRefresh() { needRefresh = true; }
  bool EqualTo(const CardSlot& s) const { return anchorIndex == s.anchorIndex; }
  int Count() const { return static_cast<int>(cardStack.size()); }
  void Clear() { cardStack.clear(); }
  // The top `num` cards removed, bottom first; nullopt (and nothing changes) when the
  // pile holds fewer.
  std::optional<std::vector<CardBase*>> PopCards(int num);
  void ResetCards(const std::vector<CardBase*>& cards);
  bool Contains(const CardBase* card) const;

  // Frame steps: the ordinary step (only the waste uses it) and the late step that lays
  // the pile out when marked and advances its motion controller.
  virtual void Update() {}
  virtual void LateUpdate();

 protected:
  // A point `delta` table units from the pile's position, in world units.
  engine::Vec3 Offset(engine::Vec2 delta) const;
  // Records a tap move or a drop that left this pile, turning up the new top card.
  void RecordMoveTo(CardSlot* target, int count);

  engine::Vec3 position_;
};

}  // namespace game

namespace game {

// The compact JSON of a pile record: {"anchorIndex":7,"cards":[{"suit":2,"rank":5,"flip":false}]}.
std::string SlotDataToJson(const CardSlot::CardSlotData& data);
// Parses a pile record; nullopt (with a log line) when the text is not a well-formed record
// or names a card outside suits 0..3 and ranks 1..13.
std::optional<CardSlot::CardSlotData> ParseSlotData(const std::string& text);

// Why a saved pile cannot be part of a position the rules reach ("" when it can). `role`
// is the pile's kind: the stock (deck) holds its cards face down, the waste (draw) face
// up, a foundation (site) face up from the ace upwards in one suit, and a tableau column
// (anchor) keeps its face-down cards under its face-up ones.
std::string ImpossiblePileReason(CardSlot::Type role, const CardSlot::CardSlotData& pile);

}  // namespace game
