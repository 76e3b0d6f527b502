/*
 * Holds a card's face, place and animation state and advances them by the time passed to Step.
 * position_ is where the card is now and myPosition is where it rests; the two differ during a
 * move and meet when it ends. Clips and moves run independently, so a card can flip while it
 * travels.
 */
#include "game/table/CardBase.h"

#include "engine/base/Log.h"
#include "game/table/CardSlot.h"

namespace game {

CardBase::CardBase(int s, int r) : suit(s), rank(r) {}

const char* CardBase::SuitName(int s) {
  switch (s) {
    case 0:
      return "Diamonds";
    case 1:
      return "Hearts";
    case 2:
      return "Spades";
    case 3:
      return "Clubs";
  }
  return "Unknown";
}

std::string CardBase::ToString() const {
  return std::string("Card suit = ") + SuitName(suit) + ", rank = " + std::to_string(rank) +
         ", flip = " + (flip_ ? "True" : "False");
}

void CardBase::Flip(bool f, bool ani) {
  flip_ = f;
  shadows_ = f;
  if (f && ani) {
    state = State::flip;
    clipTime_ = 0;
  }
}

void CardBase::SetPosition(engine::Vec3 p) {
  position_ = p;
  myPosition = p;
}

void CardBase::ShakeCard() {
  state = State::shake;
  clipTime_ = 0;
}

void CardBase::StopShaking() {
  if (state == State::shake) state = State::ide;
  clipTime_ = 0;
  // During a move myPosition still holds the old resting place, so snapping to it would make the
  // card jump back.
  if (!tweenActive_) position_ = myPosition;
}

void CardBase::MoveTo(engine::Vec3 target, float speed, Ease ease, bool refresh) {
  // Starting from the current position lets a new move take over from an unfinished one without a
  // jump.
  tweenFrom_ = position_;
  tweenTo_ = target;
  tweenElapsed_ = 0;
  // A speed of 2 takes 0.1 seconds; a speed of 0 or less gives no duration, and the card lands on
  // the next Step.
  tweenDuration_ = speed > 0 ? 0.2f / speed : 0;
  tweenEase_ = ease;
  tweenRefresh_ = refresh;
  tweenActive_ = true;
}

void CardBase::Step(float dt) {
  if (state == State::shake || state == State::flip) {
    clipTime_ += dt;
    float length = state == State::shake ? kShakeClipSeconds : kFlipClipSeconds;
    if (clipTime_ >= length) {
      state = State::ide;
      clipTime_ = 0;
    }
  }
  if (!tweenActive_) return;
  tweenElapsed_ += dt;
  float t = tweenDuration_ > 0 ? tweenElapsed_ / tweenDuration_ : 1;
  float k = Evaluate(tweenEase_, t);
  position_ = tweenFrom_ + (tweenTo_ - tweenFrom_) * k;
  if (t >= 1) {
    tweenActive_ = false;
    // The last step can overshoot, so the exact target is set before the slot is told to refresh.
    position_ = tweenTo_;
    myPosition = tweenTo_;
    if (tweenRefresh_ && slot) slot->SetRefresh();
  }
}

void CardBase::Reset() {
  // A move left active would carry the reset card away from the origin on the next Step.
  tweenActive_ = false;
  SetPosition({});
  Flip(false, false);
  clickable_ = false;
  slot = nullptr;
  state = State::ide;
  clipTime_ = 0;
}

}  // namespace game
