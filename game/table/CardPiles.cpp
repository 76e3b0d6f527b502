/*
 * Gives the stock, the waste, the foundations and the columns their own rules for accepting,
 * laying out and returning cards, on top of the shared CardSlot behaviour. A tap on the stock
 * moves cards from its front to the end of the waste, and a press on the empty stock sends the
 * waste back in the same order. The card lists change at once while the flights run on, so a
 * Refresh repositions just the cards that are not moving. Init has to come first, because it
 * supplies the table and the move controllers.
 */
#include "game/table/CardPiles.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "game/table/Move.h"
#include "game/table/Table.h"

namespace game {

// ---- stock ----

void CardDeck::Init(Table* ctrl, int index) {
  CardSlot::Init(ctrl, index);
  type = "CardDeck";
}

// Turns each card face down and out of play as it enters. Index -1 appends, so the new cards are
// drawn after those already here. A valid index puts each card at that same place, which reverses
// the group: A, B at 0 ends as B, A.
void CardDeck::AddCards(const std::vector<CardBase*>& cards, int index) {
  for (CardBase* c : cards) {
    c->slot = this;
    c->Flip(false, false);
    c->set_clickable(false);
    if (index < 0 || index > Count()) {
      cardStack.push_back(c);
    } else {
      cardStack.insert(cardStack.begin() + index, c);
    }
  }
}

void CardDeck::Refresh() {
  for (CardBase* c : cardStack) {
    // A card in flight keeps its position, otherwise it would jump to the pile before arriving.
    if (!c->moving()) c->SetPosition(position_);
    c->SetDepth(0);
    c->set_clickable(false);
    c->HideShadows();
    c->SetIdle();
  }
  if (!cardStack.empty()) {
    // The next card to draw is the front one, so it needs a depth above the zeros given in the
    // loop, and it alone takes taps.
    cardStack.front()->SetDepth(Count());
    cardStack.front()->set_clickable(true);
  }
}

CardBase* CardDeck::GetTopCard() const {
  return cardStack.empty() ? nullptr : cardStack.front();
}

std::vector<engine::Vec3> CardDeck::GetEmptyPosition(int num) const {
  // The max keeps a negative count from turning into a huge vector size.
  return std::vector<engine::Vec3>(std::max(0, num), position_);
}

bool CardDeck::OnTapCard(CardBase*) {
  if (cardStack.empty()) return false;
  int mode = gameCtrl->host().CardMode() == 3 ? 3 : 1;
  int n = std::min(Count(), mode);
  gameCtrl->host().PlaySound(n == 1 ? "draw_card1-wav" : "draw_card3-wav");
  std::vector<CardBase*> drawn(cardStack.begin(), cardStack.begin() + n);
  for (CardBase* c : drawn) c->SetHighestDepth();
  // The drawn cards leave the front here and the waste appends them in the same order, so the last
  // card drawn becomes its playable top.
  cardStack.erase(cardStack.begin(), cardStack.begin() + n);
  gameCtrl->cardDraw()->SmartMove(drawn, this, nullptr);
  // The draw is recorded in the same step that moves the cards, so the history always
  // agrees with the piles (an undo, tap or recycle in the next instant works on the
  // real table). Only the stock's refresh waits, which keeps its next card untappable
  // until the drawn cards have left.
  gameCtrl->history().Add(Move::CreateMove(6, 5, n, false, 0, true, -1, true));
  gameCtrl->host().CheckGamePoint();
  gameCtrl->Schedule(
      kRefreshDelay, [this] { SetRefresh(); }, "stock_refresh");
  return false;
}

void CardDeck::OnReverseMove(std::vector<CardBase*> cards, bool flip, int index, bool) {
  engine::log::Info("Card Deck OnReverseMove cards.Count = " + std::to_string(cards.size()) +
                    ", flip = " + (flip ? "True" : "False"));
  moveCtrl->SmartMove(cards, nullptr, 0.65f, Ease::OutCirc);
  // An undone draw of A, B, C arrives as C, B, A. Inserting each of them at index 0 puts A, B, C
  // back at the front in their old order.
  int at = index < 0 ? 0 : index;
  for (CardBase* c : cards) {
    c->slot = this;
    at = std::min(at, Count());
    cardStack.insert(cardStack.begin() + at, c);
    c->Flip(false, false);
    c->set_clickable(false);
  }
  SetRefresh();
  gameCtrl->host().CheckGamePoint();
}

// Replaces the content of the stock; the first element of `cards` will be the first card drawn.
void CardDeck::InitAnchor(const std::vector<CardBase*>& cards) {
  cardStack.clear();
  AddCards(cards, -1);
  SetRefresh();
}

void CardDeck::OnPress() {
  // The waste may turn over only onto an empty stock, so recycled cards never mix with undrawn
  // ones.
  if (!cardStack.empty()) return;
  gameCtrl->cardDraw()->RecycleCards();
  SetRefresh();
}

// ---- waste ----

void CardDraw::Init(Table* ctrl, int index) {
  CardSlot::Init(ctrl, index);
  type = "CardDraw";
  // A second controller lets the remaining fan slide while `moveCtrl` carries the cards that fly
  // in or out.
  stackMove = std::make_unique<MoveCardCtrl>(this);
  baseDepth = 100;
}

// The slots are derived from the pile's position and the table's unit, so they go stale when
// either changes. Refresh and ExpandCards therefore recompute them before use.
void CardDraw::ComputeSlots() {
  rightSlot = position_;
  centerSlot = Offset({-35, 0});
  leftSlot = Offset({-70, 0});
}

void CardDraw::FromJsonString(const CardSlotData& data, const std::vector<CardBase*>& deck) {
  CardSlot::FromJsonString(data, deck);
  ComputeSlots();
  // Restored cards are placed now instead of waiting for the refresh. With four cards, two stay on
  // the left slot, one goes to the centre and the last to the right.
  for (CardBase* c : cardStack) c->SetPosition(leftSlot);
  if (Count() >= 1) cardStack.back()->SetPosition(rightSlot);
  if (Count() >= 2) cardStack[Count() - 2]->SetPosition(centerSlot);
}

void CardDraw::SetParent(engine::Vec3 anchorPosition) {
  CardSlot::SetParent(anchorPosition);
  ComputeSlots();
  SetRefresh();
}

void CardDraw::AddCards(const std::vector<CardBase*>& cards, int index) {
  for (CardBase* c : cards) {
    c->Flip(true, false);
    c->slot = this;
    c->set_clickable(false);
    if (index < 0 || index > Count()) {
      cardStack.push_back(c);
    } else {
      cardStack.insert(cardStack.begin() + index, c);
    }
  }
}

void CardDraw::Refresh() {
  ComputeSlots();
  int n = Count();
  for (int i = 0; i < n; ++i) {
    CardBase* c = cardStack[i];
    c->SetDepth(i + baseDepth);
    // With five cards, the first two lose their shadows, since they lie under the three that form
    // the fan.
    if (n > 3 && i < n - 3) c->HideShadows();
    if (!c->moving()) c->SetPosition(leftSlot);
    c->SetIdle();
    c->set_clickable(false);
  }
  // A lone card belongs on the right slot, not on the left one where the loop put it.
  if (n == 1 && !cardStack[0]->moving()) cardStack[0]->SetPosition(rightSlot);
  if (n >= 2) {
    if (!cardStack[n - 2]->moving()) cardStack[n - 2]->SetPosition(centerSlot);
    if (!cardStack[n - 1]->moving()) cardStack[n - 1]->SetPosition(rightSlot);
  }
  if (n > 0) {
    cardStack.back()->set_clickable(true);
    cardStack.front()->Flip(true, false);
  }
}

void CardDraw::SmartMove(const std::vector<CardBase*>& cards, CardSlot* source, Callback onMoveComplete) {
  // The old fan has to make room before the new cards join, because CollapseCards picks the top
  // two cards of the current stack.
  CollapseCards(static_cast<int>(cards.size()));
  CardSlot::SmartMove(cards, source, std::move(onMoveComplete));
  for (CardBase* c : cards) c->Flip(true, false);
}

std::vector<engine::Vec3> CardDraw::GetEmptyPosition(int num) const {
  engine::Vec3 right = position_, center = Offset({-35, 0}), left = Offset({-70, 0});
  std::vector<engine::Vec3> out;
  if (num == 1) return {right};
  if (num == 2) return {center, right};
  // Whatever exceeds two cards piles up on the left: five cards give left, left, left, centre,
  // right. Zero gives an empty list.
  for (int i = 0; i < num - 2; ++i) out.push_back(left);
  if (num >= 3) {
    out.push_back(center);
    out.push_back(right);
  }
  return out;
}

bool CardDraw::OnTapCard(CardBase* card) {
  // The base version would take the tapped card together with all cards above it, which must not
  // happen in the waste.
  if (card != GetTopCard()) return false;
  return CardSlot::OnTapCard(card);
}

void CardDraw::OnPrepareSmartMove(const std::vector<CardBase*>& cards, CardSlot* target) {
  CardSlot::OnPrepareSmartMove(cards, target);
  // The base call has already removed the played card, so the two cards now on top slide to the
  // right and centre slots.
  ExpandCards(0);
}

bool CardDraw::OnDropCard(CardBase* card) {
  bool ok = CardSlot::OnDropCard(card);
  if (ok) ExpandCards(0);
  return ok;
}

void CardDraw::ReverseMove(const Move& move) {
  CardSlot::ReverseMove(move);
  // After an undone draw the drawn cards are gone from the stack, and the earlier ones spread out
  // again.
  ExpandCards(0);
}

void CardDraw::OnReverseMove(std::vector<CardBase*> cards, bool, int index, bool) {
  CollapseCards(static_cast<int>(cards.size()));
  moveCtrl->SmartMove(cards, nullptr, 0.65f, Ease::OutCirc);
  AddCards(cards, index);
  gameCtrl->host().CheckGamePoint();
}

// Shifts the top two cards left from wherever they stand. One incoming card pushes right to centre
// and centre to left, 35 table units each. More incoming cards push the top one 70 units, so both
// end on the left slot and the centre and right are free.
void CardDraw::CollapseCards(int num) {
  std::vector<CardBase*> cards;
  std::vector<engine::Vec3> targets;
  int n = Count();
  if (n >= 1) {
    CardBase* top = cardStack[n - 1];
    cards.push_back(top);
    targets.push_back(top->GetPosition() + engine::Vec3{num == 1 ? -35.f : -70.f, 0, 0} * gameCtrl->unit);
  }
  if (n >= 2) {
    CardBase* below = cardStack[n - 2];
    cards.push_back(below);
    targets.push_back(below->GetPosition() + engine::Vec3{-35.f, 0, 0} * gameCtrl->unit);
  }
  if (!cards.empty()) stackMove->MoveCards(cards, targets, nullptr, 0.6f, Ease::OutCirc);
}

// Aims at fixed slots, unlike the relative shift of CollapseCards, so the result does not depend
// on where an earlier slide had got to. The argument is not used.
void CardDraw::ExpandCards(int) {
  ComputeSlots();
  std::vector<CardBase*> cards;
  std::vector<engine::Vec3> targets;
  int n = Count();
  if (n >= 1) {
    cards.push_back(cardStack[n - 1]);
    targets.push_back(rightSlot);
  }
  if (n >= 2) {
    cards.push_back(cardStack[n - 2]);
    targets.push_back(centerSlot);
  }
  if (!cards.empty()) stackMove->MoveCards(cards, targets, nullptr, 0.6f, Ease::OutCirc);
}

// Appends the waste to the stock in its own order, so the card drawn first is drawn first again.
// With zero or one card both piles stay as they are.
void CardDraw::RecycleCards() {
  if (Count() <= 1) return;
  int count = Count();
  std::vector<CardBase*> cards = cardStack;
  gameCtrl->cardDeck()->AddCards(cards, -1);
  // A recycle keeps the card order, so its record, unlike that of a draw, asks for no reversal on
  // undo.
  gameCtrl->history().Add(Move::CreateMove(5, 6, count, false, 0, false, -1, true));
  cardStack.clear();
}

void CardDraw::Update() {
  if (needRefresh) {
    // Clearing the flag before the layout keeps a request made during Refresh alive for the next
    // pass.
    needRefresh = false;
    Refresh();
  }
  moveCtrl->OnUpdate();
  stackMove->OnUpdate();
}

void CardDraw::LateUpdate() {
  if (needRefresh) {
    needRefresh = false;
    Refresh();
  }
  moveCtrl->OnUpdate();
}

// ---- foundation ----

void CardSite::Init(Table* ctrl, int index) {
  CardSlot::Init(ctrl, index);
  type = "CardSite_" + std::to_string(index);
}

bool CardSite::CanDropCard(const CardBase* card) const {
  const CardBase* t = GetTopCard();
  if (!t) return card->rank == 1;
  return card->rank - t->rank == 1 && card->suit == t->suit;
}

void CardSite::DropCard(const std::vector<CardBase*>& cardList) {
  AddCards(cardList, -1);
  SetRefresh();
  if (!cardList.empty()) PlayOnSiteAnimation(cardList.front()->suit);
}

void CardSite::SmartMove(const std::vector<CardBase*>& cards, CardSlot*, Callback onMoveComplete) {
  int suit = cards.empty() ? 0 : cards.front()->suit;
  moveCtrl->SmartMove(
      cards,
      [this, suit, cb = std::move(onMoveComplete)](MoveCardCtrl::State) {
        if (cb) cb();
        PlayOnSiteAnimation(suit);
      },
      0.65f, Ease::OutCirc);
  AddCards(cards, -1);
}

std::vector<engine::Vec3> CardSite::GetEmptyPosition(int num) const {
  return std::vector<engine::Vec3>(std::max(0, num), position_);
}

void CardSite::Refresh() {
  for (int i = 0; i < Count(); ++i) {
    CardBase* c = cardStack[i];
    if (!c->moving()) c->SetPosition(position_);
    c->SetIdle();
    c->SetDepth(i + baseDepth);
    c->HideShadows();
    c->set_clickable(false);  // only the top card takes input
  }
  if (CardBase* top = GetTopCard()) {
    top->Flip(true, false);
    top->HideShadows();
    top->set_clickable(true);
  }
}

void CardSite::PlayOnSiteAnimation(int suit) {
  // A counter, unlike a flag, lets the view tell two arrivals of the same suit apart.
  ++effectsStarted;
  effectSuit = suit;
  gameCtrl->Schedule(0.2f, [this] { gameCtrl->host().PlaySound("cardbacksite-wav"); });
}

// ---- column ----

void CardAnchor::Init(Table* ctrl, int index) {
  CardSlot::Init(ctrl, index);
  type = "CardAnchor_" + std::to_string(index);
  flipCardSpace = defaultflipCardSpace;
  unflipCardSpace = defaultUnflipCardSpace;
}

// An empty column takes only a king. Otherwise the card must be one rank lower and of the other
// colour: a red 6 fits on a black 7.
bool CardAnchor::CanDropCard(const CardBase* card) const {
  const CardBase* t = GetTopCard();
  if (!t) return card->rank == 13;
  return t->rank - card->rank == 1 && !t->IsSameColor(*card);
}

void CardAnchor::FlipTopCard(bool flip) {
  CardBase* top = GetTopCard();
  if (!top || top->flip() == flip) return;
  // The clip plays only when the card turns face up, and input follows the face.
  top->Flip(flip, flip);
  top->set_clickable(flip);
}

// Chooses the gaps so that the column fits above the floor, face-up gaps first. Take a card 140
// high, 3 cards down and 8 up: h is 140 + 45 + 400 = 585. A budget of 550 leaves 35 to save over 7
// gaps, giving a gap of 45.
void CardAnchor::Refactory() {
  unflipCardSpace = defaultUnflipCardSpace;
  float h = cardStack.empty() ? 0 : std::trunc(gameCtrl->cardSize.y);
  int up = 0;
  for (const CardBase* c : cardStack) {
    if (c->flip()) {
      h += defaultflipCardSpace;
      ++up;
    } else {
      h += unflipCardSpace;
    }
  }
  const int down = Count() - up;
  // From the top edge of the column's first card down to the floor the table allows.
  const int orientation = gameCtrl->host().CurrentOrientation() == 0 ? 0 : 1;
  // Positions are card centres in world units, so this converts to table units and adds half a
  // card to reach the top edge.
  const float cardTop = position_.y / gameCtrl->unit + gameCtrl->cardSize.y / 2;
  const float budget = cardTop - gameCtrl->columnFloor[orientation];
  flipCardSpace =
      (h > budget && up >= 2) ? defaultflipCardSpace - (h - budget) / (up - 1) : defaultflipCardSpace;
  if (flipCardSpace >= readableFlipCardSpace) return;
  // Below that the ranks crop (Q reads as O): the face-down cards close up instead.
  const float excess = (readableFlipCardSpace - flipCardSpace) * (up - 1);
  flipCardSpace = readableFlipCardSpace;
  if (down > 0) unflipCardSpace = std::max(minUnflipCardSpace, unflipCardSpace - excess / down);
}

void CardAnchor::Refresh() {
  Refactory();
  float offset = 0;
  for (int i = 0; i < Count(); ++i) {
    CardBase* c = cardStack[i];
    if (!c->moving()) c->SetPosition(Offset({0, -offset}));
    c->SetIdle();
    c->SetDepth(i + baseDepth);
    if (c->flip()) c->set_clickable(true);
    // Each card is placed before its own gap is added, so two face-down cards and two face-up ones
    // at default gaps sit at 0, 15, 30 and 80. Cards in flight still count.
    offset += c->flip() ? flipCardSpace : unflipCardSpace;
  }
}

std::vector<engine::Vec3> CardAnchor::GetEmptyPosition(int num) const {
  std::vector<engine::Vec3> out;
  engine::Vec3 p;
  const CardBase* top = GetTopCard();
  if (top) {
    // The first free place depends on the face of the card it follows; places after that assume
    // face-up cards.
    float gap = top->flip() ? flipCardSpace : unflipCardSpace;
    p = top->GetPosition() + engine::Vec3{0, -gap, 0} * gameCtrl->unit;
  } else {
    p = position_;
  }
  for (int i = 0; i < num; ++i) {
    out.push_back(p);
    p = p + engine::Vec3{0, -flipCardSpace, 0} * gameCtrl->unit;
  }
  return out;
}

engine::Vec3 CardAnchor::GetDealPosition() const {
  // Treats the cards dealt so far as face down: with three cards and a gap of 15, the next one
  // goes 45 table units below the first.
  return Offset({0, -unflipCardSpace * Count()});
}

void CardAnchor::InitAnchor(const std::vector<CardBase*>& cards) {
  cardStack.clear();
  AddCards(cards, -1);
  FlipTopCard(true);
  SetRefresh();
}

bool CardAnchor::HaveUnflipCard() const {
  return std::any_of(cardStack.begin(), cardStack.end(), [](const CardBase* c) { return !c->flip(); });
}

std::vector<CardBase*> CardAnchor::GetFlippedCards() const {
  std::vector<CardBase*> out;
  for (CardBase* c : cardStack)
    if (c->flip()) out.push_back(c);
  return out;
}

}  // namespace game
