// The wand's effect on the interface canvas: the wand flies from its button to the
// chosen card, then glows over it until the card leaves (the table runs the timing;
// this view only follows its "play at" and "show/hide" calls).
#pragma once

#include <functional>
#include <memory>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"

namespace game {
class MagicWand;
}

namespace UITesvo {

class UIMagicWandEffect : public engine::Behaviour {
 public:
  static constexpr float kFlySeconds = 0.6f;

  // Builds the effect's nodes under `parent` (the interface root) and connects it to
  // `wand`. The flight starts at `button`.
  static UIMagicWandEffect* Create(engine::Node* parent, game::MagicWand& wand);
  // The wand button on screen now (it changes with the orientation).
  std::function<engine::Node*()> button;
  void PlayAt(engine::Vec3 world, bool turned);
  void Show(bool show);
  bool Playing() const { return playing_; }
  // Seconds since the effect began.
  float Clock() const { return clock_; }

 protected:
  void Update() override;
  void OnDestroy() override { *alive_ = false; }

 private:
  engine::Vec2 CanvasOfScreen(engine::Vec2 screen) const;
  engine::Node* wandNode_ = nullptr;
  engine::Node* glowNode_ = nullptr;
  engine::Vec2 from_, to_;
  bool turned_ = false;
  bool playing_ = false;
  float clock_ = 0;
  // The wand's calls hold this: an effect destroyed before the table is never called.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace UITesvo
