// Lays a new deal out with motion: from the stock, one card per column per pass, then
// the rest into the stock face down and each column's top card turned up.
#pragma once

#include <functional>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/control/SolvableData.h"

namespace game {

class CardBase;
class CardDeck;
class CardAnchor;

class DealCardsAni {
 public:
  std::vector<CardBase*> deck;
  CardDeck* cardDeck = nullptr;
  std::vector<CardAnchor*> cardAnchorList;
  std::vector<std::vector<CardSolvableItem>> round_;
  bool finish = true;
  std::function<void(const std::string&)> playSound;

  // Stores the deal and returns the routine that plays it (the caller runs it).
  engine::Routine StartDeal(std::vector<CardBase*> cards, CardDeck* stock, std::vector<CardAnchor*> columns,
                            const CardSolvableRound& layout);
  void MoveCard(CardAnchor* column, CardBase* card, const std::function<void()>& cb);

 private:
  engine::Routine DoDeal2();
};

}  // namespace game
