// The wand button's own view: the count badge, its pop when a received wand is shown,
// and the call-to-action clip played after 10 seconds without a change. The click
// itself belongs to the bottom bar (it also decides the usable look).
//
// The reminder pauses once nobody has touched the game for a minute: a game left open
// must not keep drawing frames for an animation no one watches. The next tap resumes it.
//
// Layout fields (child paths of the button node): "uiCountText" (badge text),
// "uiCount" (the badge, scaled by the pop), "anim" (node with an Animation holding
// the clips "animTips" and "animAdd"; without it the button's own node).
#pragma once

#include "engine/scene/Behaviour.h"
#include "game/goals/MagicWandUi.h"

namespace engine {
class Animation;
class Text;
}  // namespace engine

namespace UITesvo {

class UIMagicWandButton : public engine::Behaviour {
 public:
  engine::Text* uiCountText = nullptr;
  engine::Node* uiCount = nullptr;
  engine::Animation* anim = nullptr;

  // The count changed by `num`: a gain waits for the number effect, anything else
  // shows the count ("+" with none left) at once. Restarts the idle timer.
  void UpdateCount(int num);
  void resetCounter();
  // After 0.2 s the badge grows to 1.2 in 0.2 s, back to 1 in 0.1 s, then shows the count.
  void PlayNumberEffect();
  const game::MagicWandButtonLogic& logic() const { return logic_; }

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ShowText();
  void AfterFetch() { PlayNumberEffect(); }
  static constexpr double kQuietAfter = 60;  // seconds without input that pause the reminder
  bool Quiet(double now) const { return now - lastInput_ > kQuietAfter; }
  game::MagicWandButtonLogic logic_;
  double lastInput_ = 0;
  int wakeSource_ = -1;
};

}  // namespace UITesvo
