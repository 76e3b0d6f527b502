/*
 * Brings the card found by the rules to its foundation in timed steps: UseItem pays and starts the
 * effect, TakeCard lifts the card out of its pile, FlyCard records the move and starts the flight,
 * and Finish hands the table back. Once lifted, the card lies in no pile, so EndSequence has to
 * restore it when the sequence breaks off before the move is recorded. The flags playing_, taken_
 * and recorded_ tell how far the sequence got.
 */
#include "game/goals/MagicWand.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/GoalsAnalytics.h"
#include "game/stats/DataStatistics.h"
#include "game/table/CardSlot.h"
#include "game/table/Move.h"
#include "game/table/Table.h"

namespace game {

namespace {
constexpr int kFirstColumn = 7;
}  // namespace

MagicWand::MagicWand(WandTableHost& host) : host_(host) {
  Messenger::ListenOrLog(true, EventDefine::START_GAME, this, &MagicWand::OnStartGame, "MagicWand");
  Messenger::ListenOrLog(true, EventDefine::FINISH_GAME, this, &MagicWand::OnFinishGame, "MagicWand");
  Messenger::ListenOrLog(true, EventDefine::DEAL_INFO, this, &MagicWand::OnDealInfo, "MagicWand");
}

MagicWand::~MagicWand() {
  // The pending timers belong to the host's table, so that table must still exist here while a
  // sequence plays.
  if (playing_) host_.table().CancelScheduled(kTimerTag);
  Messenger::ListenOrLog(false, EventDefine::START_GAME, this, &MagicWand::OnStartGame, "MagicWand");
  Messenger::ListenOrLog(false, EventDefine::FINISH_GAME, this, &MagicWand::OnFinishGame, "MagicWand");
  Messenger::ListenOrLog(false, EventDefine::DEAL_INFO, this, &MagicWand::OnDealInfo, "MagicWand");
}

bool MagicWand::IsEnabled() const {
  return enabled_ && !playing_ && !host_.AutoPlaying() && !host_.Busy() && !host_.IsWin();
}

void MagicWand::OnStartGame() {
  enabled_ = true;
}

void MagicWand::OnFinishGame() {
  if (playing_) {
    engine::log::Warning("MagicWand: the game ended during the wand; the wand sequence ends");
    EndSequence(!recorded_);
  }
  enabled_ = false;
}

void MagicWand::OnDealInfo(int) {
  // A new deal or a resumed game is about to replace the table.
  if (playing_) {
    engine::log::Warning("MagicWand: a new deal starts during the wand; the wand sequence ends");
    Abort();
  }
}

bool MagicWand::UseItem() {
  if (!IsEnabled()) return false;
  DataMagicWand* wands = DataMagicWand::Instance();
  if (!wands || wands->GetCount() <= 0) return false;
  CardSlot* site = nullptr;
  CardBase* card = host_.table().rules().FindMagicCard(site);
  if (!card || !card->slot || !site || card->slot == site) {
    // Every foundation is complete (or no foundation accepts the card): nothing to
    // bring, and no wand is spent.
    engine::log::Warning("MagicWand: no card for the foundations; the wand is not used");
    return false;
  }
  if (showContent) showContent(true);
  enabled_ = false;
  card_ = card;
  source_ = card->slot;
  target_ = site;
  taken_ = recorded_ = false;

  // Paid before the animation starts; EndSequence gives the wand back if the sequence breaks off
  // before the move is recorded.
  wands->UpdateCount(-1);
  GoalsAnalytics& analytics = GoalsAnalytics::Current();
  analytics.CostResource("Wand", 1, "Game", "Level");
  const DataStatistics* data = DataStatistics::Instance();
  if (data && data->GetLastRoundId() != 0) {
    analytics.SendWandUsedEvent();
    analytics.SendCustomLevel(GoalsAnalytics::WAND_USED);
  }

  playing_ = true;
  host_.HoldInput(true);
  // Each callback carries the number of its use. If use 4 is broken off, EndSequence moves
  // useSerial_ to 5 and a late callback holding 4 does nothing.
  const int serial = ++useSerial_;
  if (playEffect) playEffect(card->GetPosition(), source_->anchorIndex == kFirstColumn);
  host_.table().Schedule(
      kOpenSeconds,
      [this, serial, alive = std::weak_ptr<int>(alive_)] {
        // The alive test comes first because the other two conditions read members of an object
        // that may be gone.
        if (!alive.expired() && playing_ && serial == useSerial_) TakeCard();
      },
      kTimerTag);
  return true;
}

void MagicWand::TakeCard() {
  // kOpenSeconds have passed since UseItem chose the card, so its findings are checked again.
  if (host_.Busy() || host_.IsWin() || card_->slot != source_ || !source_->Contains(card_)) {
    engine::log::Warning("MagicWand: the table changed before the card left its pile; the wand ends");
    Abort();
    return;
  }
  auto& stack = source_->cardStack;
  auto it = std::find(stack.begin(), stack.end(), card_);
  // Place and face are noted before they change, both for the move history and for a restore.
  // Taking B from A, B, C notes 1 and leaves A, C.
  stackIndex_ = static_cast<int>(it - stack.begin());
  faceUp_ = card_->flip();
  stack.erase(it);
  taken_ = true;
  source_->SetRefresh();
  if (faceUp_) {
    FlyCard();
    return;
  }
  // A face-down card is turned first and flies only after kFlipSeconds.
  card_->Flip(true, true);
  const int serial = useSerial_;
  host_.table().Schedule(
      kFlipSeconds,
      [this, serial, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired() && playing_ && serial == useSerial_) FlyCard();
      },
      kTimerTag);
}

void MagicWand::FlyCard() {
  // TakeCard left the card in no pile, so finding it in one means the table has changed since.
  if (host_.Busy() || host_.IsWin() || CardInAnyPile()) {
    engine::log::Warning("MagicWand: the table changed while the card was lifted; the wand ends");
    Abort();
    return;
  }
  bool turned = false;
  // Lifting the top card of a column can bare a face-down one. Turning it here and noting it in
  // turned puts both changes into one recorded move.
  if (source_->anchorIndex >= kFirstColumn) {
    CardBase* top = source_->GetTopCard();
    if (top && !top->flip()) {
      source_->FlipTopCard(true);
      turned = true;
    }
  }
  // Recorded before the flight begins. From here on the move counts as made, so an interruption
  // neither puts the card back nor refunds the wand.
  host_.table().history().Add(Move::CreateMove(source_->anchorIndex, target_->anchorIndex, 1, turned, 0,
                                               false, stackIndex_, faceUp_));
  recorded_ = true;
  const int serial = useSerial_;
  target_->SmartMove({card_}, target_, [this, serial, alive = std::weak_ptr<int>(alive_)] {
    if (!alive.expired() && playing_ && serial == useSerial_) Finish();
  });
  // Acts only if the callback given to SmartMove stays away; otherwise Finish cancels it through
  // the shared tag.
  host_.table().Schedule(
      kFlightGuardSeconds,
      [this, serial, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired() && playing_ && serial == useSerial_) {
          engine::log::Warning("MagicWand: the card's flight never ended; the wand ends");
          EndSequence(false);
        }
      },
      kTimerTag);
}

void MagicWand::Finish() {
  source_->SetRefresh();
  target_->SetRefresh();
  host_.table().CancelScheduled(kTimerTag);
  playing_ = false;
  // Let go before the win check, because GameControlWandHost keeps autoPlaying set when isWin is
  // already true.
  host_.HoldInput(false);
  enabled_ = true;
  if (showContent) showContent(false);
  if (!host_.CheckGameWin()) host_.CheckGamePoint();
}

bool MagicWand::CardInAnyPile() const {
  for (const auto& slot : host_.table().rules().allCardSlot)
    if (slot->Contains(card_)) return true;
  return false;
}

void MagicWand::Abort() {
  if (!playing_) return;
  EndSequence(!recorded_);
  // Unlike the end of a game, an abort leaves the wand usable again.
  enabled_ = true;
}

void MagicWand::EndSequence(bool refund) {
  host_.table().CancelScheduled(kTimerTag);
  // A card that is found in some pile is not inserted, as it would then be on the table twice.
  if (taken_ && !recorded_ && !CardInAnyPile()) {
    // Back to its place and face, as if the wand had not touched it.
    auto& stack = source_->cardStack;
    // The pile may have shrunk meanwhile: place 5 in a pile of 3 becomes 3, the top.
    const int at = std::clamp(stackIndex_, 0, static_cast<int>(stack.size()));
    stack.insert(stack.begin() + at, card_);
    card_->slot = source_;
    card_->Flip(faceUp_, false);
    source_->SetRefresh();
  }
  playing_ = false;
  host_.HoldInput(false);
  if (showContent) showContent(false);
  if (refund) {
    if (DataMagicWand* wands = DataMagicWand::Instance()) wands->UpdateCount(1);
  }
  // Outdates callbacks that still hold the old number, such as the one given to SmartMove rather
  // than to Schedule.
  ++useSerial_;
}

}  // namespace game
