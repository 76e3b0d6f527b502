/*
 * Plays a deal as a coroutine over data that StartDeal stores in the members. DoDeal2 uses up deck
 * and round_ as cards land, so a second StartDeal before finish turns true would overwrite the
 * deal still running.
 */
#include "game/control/DealCardsAni.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/table/CardPiles.h"

namespace game {

engine::Routine DealCardsAni::StartDeal(std::vector<CardBase*> cards, CardDeck* stock,
                                        std::vector<CardAnchor*> columns, const CardSolvableRound& layout) {
  finish = false;
  deck = std::move(cards);
  cardDeck = stock;
  cardAnchorList = std::move(columns);
  round_ = layout.cardList;
  return DoDeal2();
}

void DealCardsAni::MoveCard(CardAnchor* column, CardBase* card, const std::function<void()>& cb) {
  card->MoveTo(column->GetDealPosition(), 1, Ease::Linear, false);
  column->AddCards({card}, -1);
  if (cb) cb();
}

engine::Routine DealCardsAni::DoDeal2() {
  int times = 0;
  for (CardBase* c : deck) c->SetPosition(cardDeck->GetPosition());
  bool playingAni = true;
  while (playingAni) {
    playingAni = false;
    ++times;
    if (times <= 4 && playSound) playSound("new_deal-wav");
    // Each pass takes the front card of every group. With groups of 1 to 7 cards, seven passes
    // deal 28 and an eighth finds nothing and ends the loop.
    for (size_t i = 0; i < cardAnchorList.size() && i < round_.size(); ++i) {
      auto& group = round_[i];
      if (group.empty()) continue;
      playingAni = true;
      CardSolvableItem want = group.front();
      auto it = std::find_if(deck.begin(), deck.end(),
                             [&](CardBase* c) { return c->suit == want.suit && c->rank == want.rank; });
      if (it == deck.end()) {
        // The tables are validated on load; a card already dealt is skipped, never looped on.
        engine::log::Error("marrowby: deal names a card that is no longer in the deal list");
        group.erase(group.begin());
        continue;
      }
      CardBase* card = *it;
      card->SetHighestDepth();
      // MoveCard calls this before it returns, so the captured references are still valid and both
      // lists have shrunk before the next wait.
      MoveCard(cardAnchorList[i], card, [&] {
        deck.erase(std::find(deck.begin(), deck.end(), card));
        group.erase(group.begin());
      });
      co_await engine::WaitFrame{};
    }
    co_await engine::WaitFrame{};
  }
  // Whatever the columns did not take is still in deck, in its incoming order.
  cardDeck->AddCards(deck, -1);
  cardDeck->SetRefresh();
  deck.clear();
  for (CardAnchor* column : cardAnchorList) {
    column->FlipTopCard(true);
    co_await engine::WaitFrame{};
  }
  finish = true;
}

}  // namespace game
