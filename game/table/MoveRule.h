// The pile set and the table's questions about it: where dropped or tapped cards go,
// which card a foundation needs next, where a card lies, what the magic wand pulls.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Math.h"

namespace game {

class CardBase;
class CardSlot;
class CardDeck;
class CardDraw;
class CardSite;
class CardAnchor;
class Table;

class MoveRule {
 public:
  MoveRule();
  ~MoveRule();

  std::vector<std::unique_ptr<CardSlot>> allCardSlot;
  int siteIndex = 0;
  int drawIndex = 5;
  int deckIndex = 6;
  int anchorIndex = 7;

  // Builds the 14 piles: foundations 0..3, the spare pile 4, waste 5, stock 6, columns 7..13.
  void Init(Table* ctrl);

  CardSlot* Slot(int index) const;
  CardDraw* GetCardDraw() const;
  CardDeck* GetCardDeck() const;
  std::vector<CardSite*> GetCardSites() const;
  std::vector<CardAnchor*> GetCardAnchor() const;

  bool Release(const std::vector<CardBase*>& cardList, CardSlot*& targetSlot) const;
  bool SmartMove(const std::vector<CardBase*>& cardList, const CardSlot* sourceSlot,
                 CardSlot*& targetSlot) const;
  bool SmartMoveSite(const CardBase* card, const CardSlot* sourceSlot, CardSlot*& targetSlot) const;
  CardBase* FindNextCollectCard(CardSlot*& siteSlot) const;
  CardBase* FindCard(int rank, int suit) const;
  CardBase* FindMagicCard(CardSlot*& siteSlot) const;
};

}  // namespace game
