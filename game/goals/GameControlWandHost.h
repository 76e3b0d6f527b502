// The magic wand on the game's table controller. Input is held through the
// controller's `autoPlaying` flag, which already gates card input, undo, hints and the
// auto-complete offer; it is released only when the wand set it and no deal has taken
// the table over meanwhile (a deal manages the flag itself).
#pragma once

#include "game/control/GameControl.h"
#include "game/goals/MagicWand.h"

namespace game {

class GameControlWandHost final : public WandTableHost {
 public:
  explicit GameControlWandHost(GameControl& control) : control_(control) {}

  Table& table() override { return control_.table(); }
  bool AutoPlaying() const override { return control_.autoPlaying; }
  bool Busy() const override { return control_.Busy() || control_.gameInit; }
  bool IsWin() const override { return control_.isWin; }
  void HoldInput(bool hold) override {
    if (hold) {
      held_ = !control_.autoPlaying;
      control_.autoPlaying = true;
      return;
    }
    if (held_ && !control_.Busy() && !control_.isWin) control_.autoPlaying = false;
    held_ = false;
  }
  bool CheckGameWin() override { return control_.CheckGameWin(); }
  bool CheckGamePoint() override { return control_.CheckGamePoint(); }

 private:
  GameControl& control_;
  bool held_ = false;
};

}  // namespace game
