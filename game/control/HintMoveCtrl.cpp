/*
 * Glides copies of the hinted cards, together with their frame, to a slot and then removes them.
 * HintMove takes ownership of the copies and works out the targets. OnUpdate then steps the state
 * machine frame by frame: show_frame, a 500 ms delay, hint_move, another 500 ms delay, hide_all.
 * The delays run on the animator's own clock, so they pass only while OnUpdate is called.
 */
#include "game/control/HintMoveCtrl.h"

#include <cmath>

#include "engine/base/Log.h"
#include "game/table/CardSlot.h"

namespace game {

void HintMoveCtrl::Set(std::vector<std::unique_ptr<CardBase>> cards) {
  Clear();
  for (size_t i = 0; i < cards.size(); ++i) cards[i]->SetDepth(depth + static_cast<int>(i));
  cardList = std::move(cards);
}

void HintMoveCtrl::Clear() {
  cardList.clear();
  movePosition.clear();
  speed = 0;
  state = State::none;
  finCallback = nullptr;
}

void HintMoveCtrl::HintMove(std::vector<std::unique_ptr<CardBase>> cards, UIHint* frame, Callback callback) {
  // Set must come first: it calls Clear, which would drop the callback and targets assigned below.
  Set(std::move(cards));
  finCallback = std::move(callback);
  hintGo = frame;
  movePosition = sourceSlot ? sourceSlot->GetEmptyPosition(static_cast<int>(cardList.size()))
                            : std::vector<engine::Vec3>(cardList.size());
  if (!movePosition.empty()) {
    engine::Vec3 first = movePosition.front(), last = movePosition.back();
    // The frame's goal lies halfway down the fan: with first.y 4 and last.y 2 it is 4 - 1 = 3.
    hintMovePosition = {first.x, first.y + std::abs(last.y - first.y) * -0.5f, first.z};
  }
  state = State::show_frame;
}

void HintMoveCtrl::SetState(State s, std::int64_t delayMs) {
  if (delayMs <= 0) {
    state = s;
    return;
  }
  tickCount = GetTickCount() + delayMs;
  state = State::delay;
  delayState = s;
}

void HintMoveCtrl::OnUpdate(float dt) {
  clock_ += dt;
  switch (state) {
    case State::none:
      return;
    case State::delay:
      if (GetTickCount() >= tickCount) state = delayState;
      return;
    case State::show_frame:
      SetState(State::hint_move, 500);
      return;
    case State::hint_move: {
      if (cardList.empty() || movePosition.empty()) return;
      if (speed == 0) {
        // Set once per glide from the first card's distance: 300 * 0.0078125 = 2.34375 times it
        // per second, so that card needs about 0.43 s however far it goes. Zero means not computed
        // yet, hence the floor below.
        speed = (movePosition[0] - cardList[0]->GetPosition()).Length() * 300 * 0.0078125f;
        if (speed <= 0) speed = 1e-3f;
      }
      float step = speed * dt;
      bool arrived = true;
      for (size_t i = 0; i < cardList.size(); ++i) {
        engine::Vec3 to = movePosition[i] - cardList[i]->GetPosition();
        float len = to.Length();
        if (len <= step) {
          cardList[i]->SetPosition(movePosition[i]);
        } else {
          cardList[i]->SetPosition(cardList[i]->GetPosition() + to * (step / len));
        }
        if ((movePosition[i] - cardList[i]->GetPosition()).SqrMagnitude() >= 0.001f) arrived = false;
      }
      if (hintGo) {
        engine::Vec3 to = hintMovePosition - hintGo->position;
        float len = to.Length();
        hintGo->position = len <= step ? hintMovePosition : hintGo->position + to * (step / len);
      }
      if (arrived) SetState(State::hide_all, 500);
      return;
    }
    case State::hide_all: {
      // The callback runs while the copies still exist; Clear destroys them afterwards.
      Callback cb = std::move(finCallback);
      if (cb) cb(State::hint_move);
      Clear();
      return;
    }
  }
}

}  // namespace game
