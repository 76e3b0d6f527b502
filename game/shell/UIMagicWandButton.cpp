/*
 * Drives a button with a count badge and a reminder animation that pauses when the player has been
 * idle. Count messages and the badge's pulse both go through UpdateCount, which passes the change
 * to logic_ and refreshes the label only for zero or less. Each LateUpdate notes input and then
 * asks logic_ for a clip to play, while a wake source lets an otherwise idle engine draw the frame
 * on which that clip falls due.
 */
#include "game/shell/UIMagicWandButton.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/input/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/Registry.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/Messenger.h"
#include "game/goals/DataMagicWand.h"

namespace UITesvo {

namespace {

double Now() {
  return engine::Time::Elapsed();
}

template <class T>
T* Optional(const engine::Behaviour& b, const char* field) {
  // Checked before the lookup, so a layout without this field simply gives null and callers go
  // without that part.
  if (!b.Fields().contains(field)) return nullptr;
  engine::Node* n = b.FieldNode(field);
  return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace

void UIMagicWandButton::Awake() {
  uiCountText = Optional<engine::Text>(*this, "uiCountText");
  if (Fields().contains("uiCount")) uiCount = FieldNode("uiCount");
  anim = Optional<engine::Animation>(*this, "anim");
  if (!anim) anim = node()->GetComponent<engine::Animation>();
  Messenger::AddListener(game::DataMagicWand::MAGIC_WAND_COUNT_UPDATED, this,
                         &UIMagicWandButton::UpdateCount);
  Messenger::AddListener(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND, this, &UIMagicWandButton::AfterFetch);
  lastInput_ = Now();
  logic_.resetCounter(lastInput_);
  // The clip is due 10 s after the last change even when nothing else draws, unless
  // the reminder will have paused by then.
  wakeSource_ = engine::Idle::AddWakeSource([this] {
    // Seconds left until the clip is due; the huge value returned below stands for no wake-up
    // needed.
    const double due = logic_.startTime + logic_.animDuration;
    if (!node()->ActiveInHierarchy() || due > lastInput_ + kQuietAfter) return 1e9;
    return due - Now();
  });
}

void UIMagicWandButton::Start() {
  UpdateCount(0);
}

void UIMagicWandButton::OnDestroy() {
  Messenger::RemoveListener(game::DataMagicWand::MAGIC_WAND_COUNT_UPDATED, this,
                            &UIMagicWandButton::UpdateCount);
  Messenger::RemoveListener(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND, this,
                            &UIMagicWandButton::AfterFetch);
  // The wake callback captures this, so it must not outlive the button; the same goes for the
  // badge tweens killed below.
  if (wakeSource_ >= 0) engine::Idle::RemoveWakeSource(wakeSource_);
  wakeSource_ = -1;
  if (uiCount) engine::Tweens::KillTarget(uiCount);
}

void UIMagicWandButton::UpdateCount(int num) {
  logic_.UpdateCount(num, Now());
  // A positive num leaves the old label standing until a later call with 0, such as the one ending
  // PlayNumberEffect.
  if (num <= 0) ShowText();
}

void UIMagicWandButton::resetCounter() {
  logic_.resetCounter(Now());
}

void UIMagicWandButton::ShowText() {
  if (uiCountText && uiCountText->text() != logic_.countText) uiCountText->SetText(logic_.countText);
}

void UIMagicWandButton::PlayNumberEffect() {
  if (!node()->ActiveInHierarchy()) return;
  if (!uiCount) {
    UpdateCount(0);
    return;
  }
  engine::Tweens::KillTarget(uiCount);
  engine::Node* badge = uiCount;
  // The new number appears about 0.5 s after the call: 0.2 delay, 0.2 growing, 0.1 shrinking back.
  engine::Tweens::Scale(badge, 1.2f, 0.2f).SetDelay(0.2f).OnComplete([this, badge] {
    engine::Tweens::Scale(badge, 1.0f, 0.1f).OnComplete([this] { UpdateCount(0); });
  });
}

// After the animations of the frame, so a clip started here is sampled from its
// first key next frame rather than fighting this frame's pose.
void UIMagicWandButton::LateUpdate() {
  const double now = Now();
  if (engine::Input::PointerPressedThisFrame() || engine::Input::BackPressed()) {
    // Must run before lastInput_ is updated, or the pause just ended would go unnoticed.
    if (Quiet(now)) logic_.resetCounter(now);  // back after a pause: a full 10 s first
    lastInput_ = now;
  }
  if (Quiet(now)) return;
  const std::string clip = logic_.Tick(now);
  if (clip.empty() || !anim) return;
  if (!anim->Play(clip)) return;
  engine::Idle::RequestFrame();
}

REGISTER_BEHAVIOUR_AS(UIMagicWandButton, "UIMagicWandButton");

}  // namespace UITesvo
