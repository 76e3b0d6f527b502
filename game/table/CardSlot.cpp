/*
 * Carries out taps, drags, drops and undo for a pile, and turns piles into saved text and back. A
 * tap or a drop asks the table's rules for a target, adds the cards there, removes them from this
 * pile and then records the move. Undo runs on the pile that received the cards, which hands them
 * back to the pile they came from. Layout is put off: changes request a refresh, and LateUpdate
 * carries it out and advances the move controller. Init must run before play, since it sets the
 * table and creates that controller.
 */
#include "game/table/CardSlot.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/table/CardPiles.h"
#include "game/table/Move.h"
#include "game/table/Table.h"

namespace game {

CardSlot::CardSlot() = default;
CardSlot::~CardSlot() = default;

// An unknown number gives null, so the caller has to check. The new pile still needs Init before
// it can be used.
std::unique_ptr<CardSlot> CardSlot::Create(int t) {
  switch (static_cast<Type>(t)) {
    case Type::empty:
      return std::make_unique<CardSlot>();
    case Type::deck:
      return std::make_unique<CardDeck>();
    case Type::draw:
      return std::make_unique<CardDraw>();
    case Type::site:
      return std::make_unique<CardSite>();
    case Type::anchor:
      return std::make_unique<CardAnchor>();
  }
  return nullptr;
}

void CardSlot::Init(Table* ctrl, int index) {
  type = "CardSlot";
  gameCtrl = ctrl;
  anchorIndex = index;
  placeCardSound = "place_card-wav";
  dropCardSound = "place_card-wav";
  moveCtrl = std::make_unique<MoveCardCtrl>(this);
}

std::string SlotDataToJson(const CardSlot::CardSlotData& data) {
  // The ordered variant writes the keys in the order they are assigned here; the plain one would
  // sort them by name.
  nlohmann::ordered_json j;
  j["anchorIndex"] = data.anchorIndex;
  // Creating the array up front makes an empty pile save as [] and not as null, which
  // ParseSlotData would reject.
  j["cards"] = nlohmann::ordered_json::array();
  for (const auto& c : data.cards) {
    nlohmann::ordered_json cj;
    cj["suit"] = c.suit;
    cj["rank"] = c.rank;
    cj["flip"] = c.flip;
    j["cards"].push_back(cj);
  }
  return j.dump();
}

// Checks the shape and the value ranges of a record; whether the cards can lie that way is for
// ImpossiblePileReason to say. One bad card rejects the whole pile.
std::optional<CardSlot::CardSlotData> ParseSlotData(const std::string& text) {
  // With exceptions switched off, a syntax error yields a discarded value, which the next test
  // catches.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("anchorIndex") ||
      !j["anchorIndex"].is_number_integer() || !j.contains("cards") || !j["cards"].is_array()) {
    engine::log::Warning("marrowby: pile record is not readable: " + text.substr(0, 80));
    return std::nullopt;
  }
  CardSlot::CardSlotData data;
  data.anchorIndex = j["anchorIndex"].get<int>();
  for (const auto& cj : j["cards"]) {
    if (!cj.is_object() || !cj.contains("suit") || !cj["suit"].is_number_integer() || !cj.contains("rank") ||
        !cj["rank"].is_number_integer() || !cj.contains("flip") || !cj["flip"].is_boolean()) {
      engine::log::Warning("marrowby: pile record holds a malformed card: " + text.substr(0, 80));
      return std::nullopt;
    }
    CardBase::CardData c{cj["suit"].get<int>(), cj["rank"].get<int>(), cj["flip"].get<bool>()};
    if (c.suit < 0 || c.suit > 3 || c.rank < 1 || c.rank > 13) {
      engine::log::Warning("marrowby: pile record names a card the deck does not hold: suit " +
                           std::to_string(c.suit) + ", rank " + std::to_string(c.rank));
      return std::nullopt;
    }
    data.cards.push_back(c);
  }
  return data;
}

// Returns an empty string when the pile is possible. Cards are read from bottom to top.
std::string ImpossiblePileReason(CardSlot::Type role, const CardSlot::CardSlotData& pile) {
  const auto& cards = pile.cards;
  switch (role) {
    case CardSlot::Type::deck:
      for (const auto& c : cards)
        if (c.flip) return "the stock holds a face-up card";
      return {};
    case CardSlot::Type::draw:
      for (const auto& c : cards)
        if (!c.flip) return "the waste holds a face-down card";
      return {};
    case CardSlot::Type::site:
      for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i].flip) return "a foundation holds a face-down card";
        // The card at index i must have rank i + 1, so the ace is at 0 and a king at 12.
        if (cards[i].rank != static_cast<int>(i) + 1 || cards[i].suit != cards.front().suit)
          return "a foundation is not built up in one suit from the ace";
      }
      return {};
    case CardSlot::Type::anchor:
      // Starting at 1 gives each card a neighbour below it, so piles of zero or one card pass.
      // Only the order of faces is tested here, not ranks or colours.
      for (std::size_t i = 1; i < cards.size(); ++i)
        if (cards[i - 1].flip && !cards[i].flip) return "a column holds a face-down card on a face-up one";
      return {};
    default:
      return "the pile is of no known kind";
  }
}

std::string CardSlot::ToJsonString() const {
  CardSlotData data;
  data.anchorIndex = anchorIndex;
  for (const CardBase* c : cardStack) data.cards.push_back(c->ToCardData());
  return SlotDataToJson(data);
}

// Reuses the card objects of `deck`, matched by suit and rank, and skips a saved card that has no
// match. The cards are appended, so the pile should be empty beforehand.
void CardSlot::FromJsonString(const CardSlotData& data, const std::vector<CardBase*>& deck) {
  std::vector<CardBase*> collected;
  for (const auto& saved : data.cards) {
    auto it = std::find_if(deck.begin(), deck.end(),
                           [&](CardBase* c) { return c->suit == saved.suit && c->rank == saved.rank; });
    if (it == deck.end()) continue;
    (*it)->Flip(saved.flip, false);
    collected.push_back(*it);
  }
  // AddCards is virtual and may overrule the saved face: the stock turns its cards down, the waste
  // turns them up.
  AddCards(collected, -1);
  SetRefresh();
}

void CardSlot::SetParent(engine::Vec3 anchorPosition) {
  position_ = anchorPosition;
  SetRefresh();
}

// Takes ownership of the `slot` pointer but does not remove the cards from their former pile; the
// caller does that. A valid index is reused for each card, so A, B inserted at 0 end as B, A.
void CardSlot::AddCards(const std::vector<CardBase*>& cards, int index) {
  for (CardBase* c : cards) {
    c->slot = this;
    if (index < 0 || index > Count()) {
      cardStack.push_back(c);
    } else {
      cardStack.insert(cardStack.begin() + index, c);
    }
  }
}

void CardSlot::Refresh() {
  for (int i = 0; i < Count(); ++i) {
    CardBase* c = cardStack[i];
    if (!c->moving()) c->SetPosition(position_);
    c->SetIdle();
    c->SetDepth(i + baseDepth);
  }
}

CardBase* CardSlot::GetTopCard() const {
  return cardStack.empty() ? nullptr : cardStack.back();
}
CardBase* CardSlot::GetLastCard() const {
  return cardStack.empty() ? nullptr : cardStack.front();
}
void CardSlot::FlipTopCard(bool) {}

void CardSlot::OnDenySmartMove(const std::vector<CardBase*>& cards) {
  gameCtrl->host().PlaySound("card_error-wav");
  for (CardBase* c : cards) {
    engine::log::Info("shake card myposition = " + std::to_string(c->myPosition.x) + "," +
                      std::to_string(c->myPosition.y));
    c->ShakeCard();
  }
}

void CardSlot::OnReverseMove(std::vector<CardBase*> cards, bool flip, int index, bool cardFlip) {
  // The card that the move had uncovered is turned back first, while it is still the top; after
  // AddCards the returning cards would be on top.
  if (flip) FlipTopCard(false);
  if (!cardFlip)
    for (CardBase* c : cards) c->Flip(false, false);
  moveCtrl->SmartMove(cards, nullptr, 0.65f, Ease::OutCirc);
  AddCards(cards, index);
  gameCtrl->host().CheckGamePoint();
}

// Called on the pile the cards went to. If it holds fewer cards than recorded, the undo stops
// before changing anything.
void CardSlot::ReverseMove(const Move& move) {
  auto popped = PopCards(move.count);
  if (!popped) {
    engine::log::Error("marrowby: undo found fewer cards than the move recorded on " + type);
    return;
  }
  std::vector<CardBase*> cards = *popped;
  // A draw is recorded with this flag because the stock puts its cards back one by one at the
  // front.
  if (move.reverse) std::reverse(cards.begin(), cards.end());
  CardSlot* from = gameCtrl->rules().Slot(move.from);
  if (from) from->OnReverseMove(cards, move.flip, move.stackIndex, move.cardFlip);
}

void CardSlot::SmartMove(const std::vector<CardBase*>& cards, CardSlot* source, Callback onMoveComplete) {
  // Cards that come from the stock get a slightly different value from all others.
  float value = (source && source == static_cast<CardSlot*>(gameCtrl->cardDeck())) ? 0.6f : 0.65f;
  moveCtrl->SmartMove(
      cards,
      [cb = std::move(onMoveComplete)](MoveCardCtrl::State) {
        if (cb) cb();
      },
      value, Ease::OutCirc);
  // The cards belong to the pile from here on, although they may still be flying; Refresh leaves
  // the position of moving cards alone.
  AddCards(cards, -1);
}

// Must run after the cards have left, since it looks at the new top card. If that card is face
// down it is turned up, and the record remembers it so that undo can turn it back.
void CardSlot::RecordMoveTo(CardSlot* target, int count) {
  bool turned = false;
  CardBase* top = GetTopCard();
  if (top && !top->flip()) {
    FlipTopCard(true);
    turned = true;
  }
  gameCtrl->history().Add(
      Move::CreateMove(anchorIndex, target->anchorIndex, count, turned, 0, false, -1, true));
}

void CardSlot::OnPrepareSmartMove(const std::vector<CardBase*>& cards, CardSlot* target) {
  target->SmartMove(cards, target, nullptr);
  // Removing by count works because the moved cards are the tail of this pile, as PopTapCards
  // returned them.
  PopCards(static_cast<int>(cards.size()));
  RecordMoveTo(target, static_cast<int>(cards.size()));
}

bool CardSlot::OnTapCard(CardBase* card) {
  if (!card->flip()) return false;
  // Takes the tapped card and everything above it without removing them, so a refused move leaves
  // the pile as it was.
  auto cards = PopTapCards(card, false);
  ResetCards(cards);
  if (cards.empty()) return false;
  CardSlot* target = nullptr;
  if (gameCtrl->rules().SmartMove(cards, this, target)) {
    OnPrepareSmartMove(cards, target);
    gameCtrl->host().PlaySound(placeCardSound);
    // The point check is skipped once the game is won.
    if (!gameCtrl->host().CheckGameWin()) gameCtrl->host().CheckGamePoint();
  } else {
    OnDenySmartMove(cards);
  }
  return false;
}

void CardSlot::OnDragCard(CardBase* card) {
  if (!card->Dragable()) return;
  auto cards = PopTapCards(card, false);
  ResetCards(cards);
  if (cards.empty()) return;
  // The dragged cards stay in `cardStack` for the whole drag; only the controller's list says that
  // they are held.
  moveCtrl->Set(cards);
  moveCtrl->SetState(MoveCardCtrl::State::normal_move);
  card->state = CardBase::State::drag;
}

void CardSlot::OnDraging(CardBase*, engine::Vec2 delta) {
  moveCtrl->Move({delta.x, delta.y, 0});
}

void CardSlot::DropCard(const std::vector<CardBase*>& cardList) {
  AddCards(cardList, -1);
  SetRefresh();
}

bool CardSlot::OnDropCard(CardBase* card) {
  engine::log::Info("OnDropCard card = " + card->ToString());
  // A copy is needed, because the controller's own list is cleared before the drop is finished.
  std::vector<CardBase*> held = moveCtrl->cardList;
  for (CardBase* c : held) c->state = CardBase::State::ide;
  CardSlot* target = nullptr;
  if (!held.empty() && gameCtrl->rules().Release(held, target)) {
    target->DropCard(held);
    // The target already has the cards, so they now leave this pile, and only then can
    // RecordMoveTo see the uncovered card.
    PopCards(static_cast<int>(held.size()));
    gameCtrl->host().PlaySound(dropCardSound);
    RecordMoveTo(target, static_cast<int>(held.size()));
    moveCtrl->Clear();
    if (!gameCtrl->host().CheckGameWin()) gameCtrl->host().CheckGamePoint();
    SetRefresh();
    return true;
  }
  // No list was changed for a refused drop, so it is enough to send the cards back.
  moveCtrl->ReverseMove([](MoveCardCtrl::State) {});
  return false;
}

bool CardSlot::IsOverlap(const CardBase* card) const {
  CardBase* top = GetTopCard();
  // In a column the top card lies well below the pile's own position, so the distance is measured
  // from that card when there is one.
  engine::Vec3 ref = top ? top->GetPosition() : position_;
  engine::Vec3 p = card->GetPosition();
  return std::abs(p.x - ref.x) < 10 && std::abs(p.y - ref.y) < 20;
}

bool CardSlot::CanDropCard(const CardBase*) const {
  return false;
}

engine::Vec3 CardSlot::Offset(engine::Vec2 delta) const {
  return position_ + engine::Vec3{delta.x, delta.y, 0} * gameCtrl->unit;
}

std::vector<engine::Vec3> CardSlot::GetEmptyPosition(int num) const {
  float down = 0;
  // Walks past the gaps of all present cards to the first free place. With gaps of 15 and 50, two
  // face-down cards and one face-up card put it 80 table units down.
  for (const CardBase* c : cardStack) down += c->flip() ? flipCardSpace : unflipCardSpace;
  std::vector<engine::Vec3> out;
  for (int i = 0; i < num; ++i) {
    out.push_back(Offset({0, -down}));
    down += flipCardSpace;
  }
  return out;
}

CardBase* CardSlot::PopTopCard(bool remove) {
  CardBase* top = GetTopCard();
  // The top card is looked up by value because it is not the last element in every pile: the stock
  // has it at the front.
  if (top && remove) cardStack.erase(std::find(cardStack.begin(), cardStack.end(), top));
  return top;
}

// In a pile K, Q, J a tap on Q gives Q, J in that order. A card that is not in this pile gives an
// empty list.
std::vector<CardBase*> CardSlot::PopTapCards(const CardBase* card, bool removeCard) {
  auto it = std::find(cardStack.begin(), cardStack.end(), card);
  if (it == cardStack.end()) return {};
  std::vector<CardBase*> out(it, cardStack.end());
  if (removeCard) cardStack.erase(it, cardStack.end());
  return out;
}

std::optional<std::vector<CardBase*>> CardSlot::PopCards(int num) {
  // All or nothing: too large or negative a count leaves the pile untouched. A count of 0 succeeds
  // with an empty list.
  if (num < 0 || Count() < num) return std::nullopt;
  std::vector<CardBase*> out(cardStack.end() - num, cardStack.end());
  cardStack.erase(cardStack.end() - num, cardStack.end());
  return out;
}

void CardSlot::ResetCards(const std::vector<CardBase*>& cards) {
  for (CardBase* c : cards) c->StopShaking();
}

bool CardSlot::Contains(const CardBase* card) const {
  return std::find(cardStack.begin(), cardStack.end(), card) != cardStack.end();
}

void CardSlot::LateUpdate() {
  if (needRefresh) {
    // The flag is cleared first so that a refresh requested during the layout is kept for the next
    // call.
    needRefresh = false;
    Refresh();
  }
  // The controller does not exist until Init has run.
  if (moveCtrl) moveCtrl->OnUpdate();
}

}  // namespace game
