// The hint frame and the animator of the gliding card copies a hint shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "game/table/CardBase.h"

namespace game {

class CardSlot;

// The highlight frame over the cards a hint suggests.
class UIHint {
 public:
  bool playAni = false;  // shining
  bool show = false;
  std::int64_t shiningTime = 0;
  engine::Vec2 size;      // table units
  engine::Vec3 position;  // world units

  void Show(bool s) {
    show = s;
    PlayShiningAni(false, 0);
  }
  // The frame image is 20 x 30 units larger than the cards it marks.
  void SetSize(int width, int height) { size = {width + 20.f, height + 30.f}; }
  void SetPosition(engine::Vec3 p) { position = p; }
  void PlayShiningAni(bool on, std::int64_t now) {
    playAni = on;
    shiningTime = on ? now : 0;
  }
  bool IsShowing() const { return show; }
};

class HintMoveCtrl {
 public:
  enum class State { none = 0, delay = 1, show_frame = 2, hint_move = 3, hide_all = 4 };
  using Callback = std::function<void(State)>;

  std::vector<std::unique_ptr<CardBase>> cardList;  // the copies
  std::vector<engine::Vec3> movePosition;
  float speed = 0;
  int depth = 1000;
  State state = State::none;
  State delayState = State::none;
  CardSlot* sourceSlot = nullptr;
  Callback finCallback;
  UIHint* hintGo = nullptr;
  engine::Vec3 hintMovePosition;
  std::int64_t tickCount = 0;

  void HintMove(std::vector<std::unique_ptr<CardBase>> cards, UIHint* frame, Callback callback);
  void Set(std::vector<std::unique_ptr<CardBase>> cards);
  // Drops the copies and the callback.
  void Clear();
  void SetState(State s, std::int64_t delayMs);
  // Milliseconds of the animator's own clock (advanced by OnUpdate).
  std::int64_t GetTickCount() const { return static_cast<std::int64_t>(clock_ * 1000); }
  void OnUpdate(float dt);

 private:
  double clock_ = 0;
};

}  // namespace game
