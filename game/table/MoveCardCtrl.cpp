/*
 * Steers a group of cards for one pile, either under the pointer during a drag or on a flight to
 * computed targets. A flight stores the cards, targets and callback, starts each card with MoveTo
 * and then sets the state; OnUpdate polls the positions until all are close enough, and Finish
 * hands the ended state to the callback. A drag needs Set followed by SetState(normal_move),
 * because Set leaves the state at none.
 */
#include "game/table/MoveCardCtrl.h"

#include "engine/base/Log.h"
#include "game/table/CardBase.h"
#include "game/table/CardSlot.h"

namespace game {

void MoveCardCtrl::Set(const std::vector<CardBase*>& cards) {
  Clear();
  for (size_t i = 0; i < cards.size(); ++i) cards[i]->SetDepth(depth + static_cast<int>(i));
  cardList = cards;
}

void MoveCardCtrl::Clear() {
  cardList.clear();
  movePosition.clear();
  state = State::none;
  finCallback = nullptr;
  moveDelta = {};
}

void MoveCardCtrl::Move(engine::Vec3 offset) {
  if (cardList.empty()) return;
  moveDelta = offset;
}

void MoveCardCtrl::SmartMove(const std::vector<CardBase*>& cards, Callback callback, float value, Ease ease) {
  Set(cards);
  finCallback = std::move(callback);
  movePosition = sourceSlot->GetEmptyPosition(static_cast<int>(cards.size()));
  float speed = speedRate / value;
  for (size_t i = 0; i < cardList.size(); ++i) cardList[i]->MoveTo(movePosition[i], speed, ease, true);
  state = State::smart_move;
}

void MoveCardCtrl::MoveCards(const std::vector<CardBase*>& cards, const std::vector<engine::Vec3>& positions,
                             Callback callback, float value, Ease ease) {
  Clear();
  finCallback = std::move(callback);
  cardList = cards;
  movePosition = positions;
  // Missing targets become the pile's own position and surplus ones are cut, so both lists match
  // index for index.
  movePosition.resize(cardList.size(), sourceSlot->GetPosition());
  float speed = speedRate / value;
  for (size_t i = 0; i < cardList.size(); ++i) cardList[i]->MoveTo(movePosition[i], speed, ease, true);
  state = State::smart_move;
}

void MoveCardCtrl::ReverseMove(Callback callback) {
  // Copied first because Clear empties cardList.
  std::vector<CardBase*> cards = cardList;
  Clear();
  finCallback = std::move(callback);
  if (!sourceSlot->PopCards(static_cast<int>(cards.size()))) {
    engine::log::Error("marrowby: a returning drag no longer matches its pile");
    return;
  }
  cardList = cards;
  // The cards have just been popped, so the free positions begin where they lay before. AddCards
  // below returns them to the pile while they are still flying.
  movePosition = sourceSlot->GetEmptyPosition(static_cast<int>(cards.size()));
  for (size_t i = 0; i < cardList.size(); ++i)
    cardList[i]->MoveTo(movePosition[i], 0.8f, Ease::OutCirc, true);
  sourceSlot->AddCards(cards, -1);
  state = State::reverse_move;
}

// The limit applies to the squared distance, so 0.001 means about 0.032 units.
bool MoveCardCtrl::AllArrived() const {
  for (size_t i = 0; i < cardList.size(); ++i)
    if ((cardList[i]->GetPosition() - movePosition[i]).SqrMagnitude() >= kArrived) return false;
  return true;
}

void MoveCardCtrl::Finish(State finished) {
  // Moved out before Clear nulls it, and called last so that a new flight started by the callback
  // is not wiped.
  Callback cb = std::move(finCallback);
  Clear();
  if (cb) cb(finished);
}

void MoveCardCtrl::OnUpdate() {
  switch (state) {
    case State::none:
    case State::hint_move:
      return;
    case State::normal_move:
      if (moveDelta.SqrMagnitude() > 0) {
        for (CardBase* c : cardList) c->Translate(moveDelta);
        moveDelta = {};
      }
      return;
    case State::smart_move:
    case State::reverse_move:
      if (cardList.empty() || movePosition.empty()) return;
      if (AllArrived()) Finish(state);
      return;
  }
}

}  // namespace game
