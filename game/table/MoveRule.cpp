/*
 * Builds the table's piles and answers questions about them: which pile a dropped or tapped card
 * may join, and which card a foundation or the magic wand wants next. Init fills one list whose
 * positions are the pile numbers, and the getters cast by position, so the lookups depend on the
 * order in which Init adds the piles. The searches ask each pile through CanDropCard, test only
 * the first card of a run, and merely name a target; no card is moved here.
 */
#include "game/table/MoveRule.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/table/CardPiles.h"
#include "game/table/Table.h"

namespace game {

MoveRule::MoveRule() = default;
MoveRule::~MoveRule() = default;

// Clearing the list destroys the piles of an earlier call, so pointers already taken from the
// getters, such as those Table keeps, do not survive a second Init.
void MoveRule::Init(Table* ctrl) {
  allCardSlot.clear();
  auto add = [&](CardSlot::Type t, int index) -> CardSlot* {
    auto slot = CardSlot::Create(static_cast<int>(t));
    slot->Init(ctrl, index);
    allCardSlot.push_back(std::move(slot));
    return allCardSlot.back().get();
  };
  for (int i = 0; i < 4; ++i) add(CardSlot::Type::site, i);
  add(CardSlot::Type::empty, 4);
  add(CardSlot::Type::draw, 5);
  add(CardSlot::Type::deck, 6);
  // Column k gets index 6 + k and capacity k, so index 7 has capacity 1 and index 13 has capacity
  // 7.
  for (int k = 1; k <= 7; ++k) static_cast<CardAnchor*>(add(CardSlot::Type::anchor, 6 + k))->capacity = k;
}

CardSlot* MoveRule::Slot(int index) const {
  if (index < 0 || index >= static_cast<int>(allCardSlot.size())) return nullptr;
  return allCardSlot[index].get();
}

CardDraw* MoveRule::GetCardDraw() const {
  return static_cast<CardDraw*>(Slot(drawIndex));
}
CardDeck* MoveRule::GetCardDeck() const {
  return static_cast<CardDeck*>(Slot(deckIndex));
}

std::vector<CardSite*> MoveRule::GetCardSites() const {
  std::vector<CardSite*> out;
  for (int i = siteIndex; i < siteIndex + 4; ++i) out.push_back(static_cast<CardSite*>(Slot(i)));
  return out;
}

std::vector<CardAnchor*> MoveRule::GetCardAnchor() const {
  std::vector<CardAnchor*> out;
  for (int i = anchorIndex; i < anchorIndex + 7; ++i) out.push_back(static_cast<CardAnchor*>(Slot(i)));
  return out;
}

// Chooses by position: of the piles that overlap the first card and accept it, the nearest wins.
// `targetSlot` is written only on success.
bool MoveRule::Release(const std::vector<CardBase*>& cardList, CardSlot*& targetSlot) const {
  if (cardList.empty()) return false;
  const CardBase* c = cardList.front();
  const CardSlot* s = c->slot;
  std::vector<CardSlot*> candidates;
  auto consider = [&](CardSlot* p) {
    if (p != s && p->IsOverlap(c) && p->CanDropCard(c)) candidates.push_back(p);
  };
  // A run of several cards is never offered to a foundation.
  if (cardList.size() == 1)
    for (CardSite* site : GetCardSites()) consider(site);
  for (CardAnchor* a : GetCardAnchor()) consider(a);
  if (candidates.empty()) return false;
  CardSlot* best = nullptr;
  float bestDist = 0;
  for (CardSlot* p : candidates) {
    float d = (p->GetPosition() - c->GetPosition()).SqrMagnitude();
    // The strict comparison keeps the earlier candidate on a tie, so a foundation beats a column
    // at equal distance.
    if (!best || d < bestDist) {
      best = p;
      bestDist = d;
    }
  }
  targetSlot = best;
  return true;
}

// Unlike Release, this ignores where the card lies on screen: the first accepting foundation wins,
// then the first accepting column in index order.
bool MoveRule::SmartMove(const std::vector<CardBase*>& cardList, const CardSlot* sourceSlot,
                         CardSlot*& targetSlot) const {
  if (cardList.empty()) return false;
  const CardBase* c = cardList.front();
  engine::log::Debug("SmartMove topCard = " + c->ToString());
  if (cardList.size() == 1) {
    for (CardSite* site : GetCardSites()) {
      if (site != sourceSlot && site->CanDropCard(c)) {
        targetSlot = site;
        return true;
      }
    }
  }
  for (CardAnchor* a : GetCardAnchor()) {
    if (a != sourceSlot && a->CanDropCard(c)) {
      engine::log::Debug("anchor got it!");
      targetSlot = a;
      return true;
    }
  }
  return false;
}

bool MoveRule::SmartMoveSite(const CardBase* card, const CardSlot* sourceSlot, CardSlot*& targetSlot) const {
  engine::log::Debug("SmartMoveSite topCard = " + card->ToString());
  for (CardSite* site : GetCardSites()) {
    if (site != sourceSlot && site->CanDropCard(card)) {
      targetSlot = site;
      return true;
    }
  }
  return false;
}

CardBase* MoveRule::FindCard(int rank, int suit) const {
  for (const auto& slot : allCardSlot)
    for (CardBase* c : slot->cardStack)
      if (c->rank == rank && c->suit == suit) return c;
  return nullptr;
}

// Foundations without a top card are skipped, so this never proposes an ace. With a 5 on the first
// foundation it returns the 6 of that suit.
CardBase* MoveRule::FindNextCollectCard(CardSlot*& siteSlot) const {
  for (CardSite* site : GetCardSites()) {
    CardBase* top = site->GetTopCard();
    if (top && top->rank < 13) {
      siteSlot = site;
      return FindCard(top->rank + 1, top->suit);
    }
  }
  return nullptr;
}

CardBase* MoveRule::FindMagicCard(CardSlot*& siteSlot) const {
  std::vector<CardBase*> candidates;
  const int suitOrder[] = {2, 1, 3, 0};  // spades, hearts, clubs, diamonds
  for (int suit : suitOrder) {
    CardBase* ace = FindCard(1, suit);
    // Indices 0..3 are the foundations, so an ace already collected is no candidate.
    if (ace && ace->slot && ace->slot->anchorIndex >= 4) candidates.push_back(ace);
  }
  for (CardSite* site : GetCardSites()) {
    CardBase* top = site->GetTopCard();
    if (top && top->rank <= 12)
      if (CardBase* next = FindCard(top->rank + 1, top->suit)) candidates.push_back(next);
  }
  if (candidates.empty()) return nullptr;
  // The stable sort keeps the order of insertion among equal ranks, so free aces stay in
  // `suitOrder`.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const CardBase* a, const CardBase* b) { return a->rank < b->rank; });
  auto index = [](const CardBase* c) { return c->slot ? c->slot->anchorIndex : -1; };
  CardBase* chosen = nullptr;
  // A face-down column card is preferred even to a lower rank: with a 2 in the waste and a 5 face
  // down in a column, the 5 is chosen. Waste and stock come next, then the lowest rank left.
  for (CardBase* c : candidates)
    if (!chosen && index(c) >= 7 && !c->flip()) chosen = c;
  for (CardBase* c : candidates)
    if (!chosen && (index(c) == 5 || index(c) == 6)) chosen = c;
  if (!chosen) chosen = candidates.front();
  siteSlot = nullptr;
  // The target is the pile holding the next lower card of the suit, or for an ace the first empty
  // foundation.
  if (chosen->rank > 1) {
    if (CardBase* below = FindCard(chosen->rank - 1, chosen->suit)) siteSlot = below->slot;
  } else {
    for (CardSite* site : GetCardSites())
      if (!siteSlot && site->Count() == 0) siteSlot = site;
  }
  return chosen;
}

}  // namespace game
