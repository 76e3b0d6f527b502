// Moves a group of cards to their places, one step per frame, and reports once when all
// have arrived. Every pile owns one; drags, tap moves, undo flights and the waste's fan
// all go through it.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "game/table/Easing.h"

namespace game {

class CardBase;
class CardSlot;

class MoveCardCtrl {
 public:
  enum class State { none = 0, normal_move = 1, smart_move = 2, reverse_move = 3, hint_move = 4 };
  using Callback = std::function<void(State)>;

  // A card has arrived when its squared distance to the target is below this.
  static constexpr float kArrived = 0.001f;

  explicit MoveCardCtrl(CardSlot* slot) : sourceSlot(slot) {}

  std::vector<CardBase*> cardList;
  std::vector<engine::Vec3> movePosition;
  float speedRate = 0.55f;
  int depth = 1000;
  engine::Vec3 moveDelta;
  State state = State::none;
  CardSlot* sourceSlot = nullptr;
  Callback finCallback;

  int Count() const { return static_cast<int>(cardList.size()); }
  // Holds the cards, drawn above everything else (card i at depth + i).
  void Set(const std::vector<CardBase*>& cards);
  void Clear();
  void SetState(State s) { state = s; }
  // One drag step: the offset of this frame's pointer from the card. Several pointer
  // events in one frame replace each other, so the cards move once per frame and never
  // overshoot the pointer.
  void Move(engine::Vec3 offset);

  void SmartMove(const std::vector<CardBase*>& cards, Callback callback, float value, Ease ease);
  void PutawayMove(const std::vector<CardBase*>& cards, Callback callback, float value, Ease ease) {
    SmartMove(cards, std::move(callback), value, ease);
  }
  void MoveCards(const std::vector<CardBase*>& cards, const std::vector<engine::Vec3>& positions,
                 Callback callback, float value, Ease ease);
  void ReverseMove(Callback callback);

  void OnUpdate();

 private:
  bool AllArrived() const;
  void Finish(State finished);
};

}  // namespace game
