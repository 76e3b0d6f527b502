/*
 * Ties cards, piles, rules and undo history together: player input goes to the pile that holds the
 * card, and each frame advances timers and motion. `cards_` owns the cards and `rules_` the piles;
 * the other card and pile members are raw pointers into them, taken once in the constructor. A
 * drag runs through BeginDrag, Drag and EndDrag, and the card's own state, not a flag here, tells
 * whether one is in progress. SecondsUntilDue tells the caller how long it may wait before the
 * next Update.
 */
#include "game/table/Table.h"

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "game/table/CardPiles.h"

namespace game {

Table::Table(TableHost& host) : host_(host), history_(host) {
  // The piles must exist before the getters below run, as these pointers are not fetched again.
  rules_.Init(this);
  cardDeck_ = rules_.GetCardDeck();
  cardDraw_ = rules_.GetCardDraw();
  cardSiteList_ = rules_.GetCardSites();
  cardAnchorList_ = rules_.GetCardAnchor();
  for (int s = 0; s < 4; ++s) {
    for (int r = 1; r <= 13; ++r) {
      // Card() computes its index from this push order: suit 2, rank 5 lands at 13 * 2 + 5 - 1 =
      // 30.
      cards_.push_back(std::make_unique<CardBase>(s, r));
      deck_.push_back(cards_.back().get());
    }
  }
  SetScreenHeight(screenHeight_);
}

Table::~Table() = default;

// Leaves out the spare pile 4, which makes 2 + 4 + 7 = 13 piles.
std::vector<CardSlot*> Table::PlayPiles() const {
  std::vector<CardSlot*> out{cardDeck_, cardDraw_};
  for (CardSite* s : cardSiteList_) out.push_back(s);
  for (CardAnchor* a : cardAnchorList_) out.push_back(a);
  return out;
}

void Table::SetScreenHeight(float pixels) {
  // A height of zero or less falls back to 1280, which keeps the division below valid.
  screenHeight_ = pixels > 0 ? pixels : 1280;
  scaleDiff_ = 720.0f / screenHeight_;
  for (CardBase* c : deck_) c->scaleDiff = scaleDiff_;
}

void Table::TapCard(CardBase* card) {
  if (!card || !card->Clickable() || !host_.Clickable() || !card->slot) return;
  engine::log::Debug("==== CardBase OnClick " + card->ToString());
  card->state = CardBase::State::click;
  // Only a refused tap that left the card in `click` is reset; a state the pile set meanwhile is
  // kept.
  if (!card->slot->OnTapCard(card) && card->state == CardBase::State::click)
    card->state = CardBase::State::ide;
}

void Table::BeginDrag(CardBase* card, std::optional<engine::Vec3> grabWorld) {
  if (!card || !card->Clickable() || !host_.Clickable() || !card->slot) return;
  grabOffset_ = grabWorld ? *grabWorld - card->GetPosition() : engine::Vec3{};
  grabOffset_.z = 0;
  card->slot->OnDragCard(card);
}

void Table::Drag(CardBase* card, engine::Vec3 pointerWorld) {
  if (!card || card->state != CardBase::State::drag || !card->slot) return;
  // The pointer's offset from the card in screen pixels, scaled by 720 / screen height
  // (the card's drag scale) into units of a 720-unit-tall screen, of which the 2-unit
  // world holds 720: one step puts the card under the pointer, at any window size, and
  // the engine gives at most one step per frame, so it never overshoots.
  engine::Vec3 offsetPixels = (pointerWorld - grabOffset_ - card->GetPosition()) * (screenHeight_ / 2);
  // The factors cancel: at height 1440 an offset of 0.5 world units is 360 pixels, times 0.5 is
  // 180, times 2 / 720 is 0.5 again.
  engine::Vec3 step = offsetPixels * card->scaleDiff * (2.0f / 720.0f);
  card->slot->OnDraging(card, {step.x, step.y});
}

void Table::EndDrag(CardBase* card) {
  if (!card || card->state != CardBase::State::drag || !card->slot) return;
  card->slot->OnDropCard(card);
  // A card whose pile changed under the drag (the game was replaced) is released too.
  if (card->state == CardBase::State::drag) card->state = CardBase::State::ide;
}

bool Table::Dragging() const {
  for (const CardBase* c : deck_)
    if (c->state == CardBase::State::drag) return true;
  return false;
}

void Table::PressStock() {
  if (!host_.Clickable()) return;
  cardDeck_->OnPress();
}

// Timers run first, so cards they set in motion already move in this frame. All piles finish their
// ordinary step before the first late step.
void Table::Update(float dt) {
  time_ += dt;
  // Timers due now, in due order; a timer may schedule more.
  for (;;) {
    auto due = std::min_element(timers_.begin(), timers_.end(),
                                [](const Timer& a, const Timer& b) { return a.at < b.at; });
    if (due == timers_.end() || due->at > time_) break;
    // The callback is moved out and its entry erased before the call, because the callback may
    // change `timers_` and invalidate `due`. A zero-delay timer it adds still runs in this frame.
    auto fn = std::move(due->fn);
    timers_.erase(due);
    if (fn) fn();
  }
  for (CardBase* c : deck_) c->Step(dt);
  for (const auto& slot : rules_.allCardSlot) slot->Update();
  for (const auto& slot : rules_.allCardSlot) slot->LateUpdate();
}

double Table::SecondsUntilDue() const {
  for (const CardBase* c : deck_)
    if (c->moving() || c->state == CardBase::State::shake || c->state == CardBase::State::flip ||
        c->state == CardBase::State::drag)
      return 0;
  for (const auto& slot : rules_.allCardSlot)
    if (slot->needRefresh || (slot->moveCtrl && slot->moveCtrl->state != MoveCardCtrl::State::none)) return 0;
  double next = 1e9;
  // An overdue timer counts as 0 rather than a negative wait. At time 10, timers due at 10.5 and
  // 12 give 0.5.
  for (const Timer& t : timers_) next = std::min(next, std::max(0.0, t.at - time_));
  return next;
}

void Table::Schedule(float delay, std::function<void()> fn, std::string tag) {
  timers_.push_back({time_ + delay, std::move(fn), std::move(tag)});
}

void Table::CancelScheduled(const std::string& tag) {
  // Removes all timers with this tag; an empty tag matches those scheduled without one.
  std::erase_if(timers_, [&](const Timer& t) { return t.tag == tag; });
}

bool Table::UndoMove() {
  // Undo waits for a running drag to end: it would move the held cards under the pointer.
  if (Dragging()) return false;
  auto move = history_.Pop();
  if (!move) return false;
  host_.PlaySound("undo");
  CardSlot* p = rules_.Slot(move->to);
  if (!p) return false;
  // The receiving pile does the reversing, since the moved cards now lie there.
  p->ReverseMove(*move);
  // Only gains are taken back: a move recorded with 10 costs 10, while one recorded with -10
  // leaves the score as it is.
  if (move->score >= 1) host_.Score().MinusScore(move->score);
  // Piles 0..3 are foundations, so undoing a move into one lowers the count of collected cards.
  if (move->to >= 0 && move->to <= 3) host_.Broadcast("CollectingCard", -1);
  return true;
}

void Table::ResetAll() {
  for (const auto& slot : rules_.allCardSlot) {
    slot->Clear();
    // Motion controllers keep their own card lists, so emptying the pile alone would not end a
    // running flight. The waste has a second controller, cleared below.
    if (slot->moveCtrl) slot->moveCtrl->Clear();
  }
  if (cardDraw_->stackMove) cardDraw_->stackMove->Clear();
  for (CardBase* c : deck_) c->Reset();
  CancelScheduled("stock_refresh");
}

// Stops at the first broken rule; `why` is written only on failure.
bool Table::CheckConsistent(std::string* why) const {
  auto fail = [&](const std::string& w) {
    if (why) *why = w;
    return false;
  };
  std::set<const CardBase*> seen;
  for (const auto& slot : rules_.allCardSlot) {
    for (const CardBase* c : slot->cardStack) {
      if (!seen.insert(c).second) return fail(c->ToString() + " lies in two piles");
      if (c->slot != slot.get()) return fail(c->ToString() + " names another pile");
    }
  }
  // Duplicates have already failed above, so a count other than 52 means that cards are missing
  // from the piles.
  if (seen.size() != 52) return fail(std::to_string(seen.size()) + " cards on the table");
  for (const CardBase* c : cardDeck_->cardStack)
    if (c->flip()) return fail("face-up card in the stock");
  for (const CardBase* c : cardDraw_->cardStack)
    if (!c->flip()) return fail("face-down card in the waste");
  for (const CardAnchor* a : cardAnchorList_) {
    bool up = false;
    for (const CardBase* c : a->cardStack) {
      if (up && !c->flip()) return fail("face-down card above a face-up one in " + a->type);
      // Once a face-up card is seen going upwards, `up` stays set: down, down, up passes, while
      // down, up, down fails at the third card.
      up = up || c->flip();
    }
  }
  return true;
}

}  // namespace game
