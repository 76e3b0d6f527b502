/*
 * Fills the win dialog's gift bar by one step per won game and pays a magic wand when it is full.
 * BuildGiftBar finds or makes the bar and box, and ConnectGiftLink hangs them on the game link,
 * whose start hook calls Show and then StartProgress. That order matters, because Show works out
 * the widths between which the fill runs. The step is saved before the bar moves, Update animates
 * it, and Complete settles it whether or not the fill was watched. Payment never waits for the
 * box: UIGiftGet only presents a wand already counted and may add a second for a video.
 */
#include "game/goals/UIGift.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/base/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Layout.h"
#include "engine/time/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/core/Format.h"
#include "game/core/Messenger.h"
#include "game/core/MissionDefine.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/GoalsAnalytics.h"
#include "game/goals/MagicWandUi.h"
#include "game/stats/DataStatistics.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIFields.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIGameWin.h"

namespace UITesvo {

namespace {

// A listener that throws a std::exception is logged here and goes no further, so the caller's
// remaining steps, such as closing the box or reporting the end of the fill, still run.
template <class... Args>
void SafeBroadcast(const char* event, const Args&... args) {
  try {
    Messenger::Broadcast(event, args...);
  } catch (const std::exception& e) {
    engine::log::Error(std::string("UIGift: broadcasting '") + event + "' failed: " + e.what());
  }
}

// Gives null both when the layout has no such node and when the node lacks the component, so
// callers test one pointer for either case.
template <class T>
T* ComponentField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the bar

int UIGiftProgress::TotalProgressFor(int winTimesForGift, int score1, int score2) {
  // Both limits belong to the lower band: with 10 and 25, a count of 10 gives 2 steps, 11 and 25
  // give 3, and 26 gives 7. The result is never 0, so Show can divide by it.
  if (winTimesForGift <= score1) return 2;
  if (winTimesForGift > score2) return 7;
  return 3;
}

void UIGiftProgress::Awake() {
  Bind();
}

void UIGiftProgress::Bind() {
  if (bound_) return;
  bound_ = true;
  uiProgressNumber = TextField(*this, "uiProgressNumber");
  uiBar = OptionalNode(*this, "uiBar");
  anim = ComponentField<engine::Animation>(*this, "anim");
  // A box that BuildGiftBar assigned before the first Bind is kept; the layout field only fills an
  // empty pointer.
  if (!uiGift) uiGift = ComponentField<UIGiftGet>(*this, "uiGift");
  uiCheck = OptionalNode(*this, "uiCheck");
}

int UIGiftProgress::GetTotalProgress() const {
  const game::DataStatistics* data = game::DataStatistics::Instance();
  return TotalProgressFor(data ? data->winTimesForGift() : 0, levelScore1, levelScore2);
}

void UIGiftProgress::UpdateText(int progress, int total) {
  SetTextOf(uiProgressNumber, core::Format("{0}/{1}", progress, total));
}

// The clamp keeps the drawn fill within the bar even if curWidth is set from outside, since the
// width fields are public.
void UIGiftProgress::SetProgress() {
  if (uiBar) uiBar->SetWidth(std::clamp(curWidth, 0.f, totalWidth));
}

void UIGiftProgress::ResetGiftBox() {
  if (!anim) return;
  // The box closed: the opening clip held at its first frame.
  anim->Play(kOpenClip);
  anim->Rewind(kOpenClip);
  anim->Stop();
}

// Prepares the bar at the saved progress without advancing it. Clearing isActive first drops any
// running fill, so Update cannot go on with old widths.
void UIGiftProgress::Show() {
  Bind();
  node()->SetActive(true);
  isActive = false;
  ResetGiftBox();
  SetActiveOf(uiCheck, false);
  if (uiGift) uiGift->node()->SetActive(false);
  const game::DataStatistics* data = game::DataStatistics::Instance();
  const int p = data ? data->GetGiftProgress() : 0;
  const int t = GetTotalProgress();
  // With 3 steps, a totalWidth of 450 and progress 1, a step is 150: the bar stands at 150 and
  // will grow to 300. Both widths are capped, so a saved progress beyond the total still draws as
  // a full bar.
  const float step = totalWidth / static_cast<float>(t);
  curWidth = std::min(step * static_cast<float>(p), totalWidth);
  targetWidth = std::min(step * static_cast<float>(p + 1), totalWidth);
  SetProgress();
  UpdateText(p, t);
}

// isActive goes off before the node does, so the OnDisable that follows finds no running fill and
// completes nothing.
void UIGiftProgress::Hide() {
  isActive = false;
  node()->SetActive(false);
}

// Needs the widths set by Show. The new progress is stored before the animation starts, so closing
// the dialog halfway cannot lose the won game; from here on only the drawing and the payout
// remain.
void UIGiftProgress::StartProgress() {
  Bind();
  game::DataStatistics* data = game::DataStatistics::Instance();
  const int p = data ? data->GetGiftProgress() : 0;
  if (data) data->SetGiftProgress(p + 1);
  UpdateText(p + 1, GetTotalProgress());
  startWidth = curWidth;
  startTime = engine::Time::Elapsed();
  isActive = true;
}

void UIGiftProgress::Update() {
  if (!isActive) return;
  // The end is noticed on the Update after the one that reached the target. A bar that has no
  // distance to grow, as when both widths are capped at totalWidth, ends on its first Update.
  if (targetWidth <= curWidth) {
    curWidth = targetWidth;
    isActive = false;
    SetProgress();
    OnProgressAnimCompleted();
    return;
  }
  // Width follows elapsed time and not frame count, so a slow frame makes a bigger step. A zero or
  // negative duration jumps to the end and avoids the division.
  const double t = animDuration > 0 ? (engine::Time::Elapsed() - startTime) / animDuration : 1.0;
  const float k = static_cast<float>(std::clamp(t, 0.0, 1.0));
  curWidth = startWidth + (targetWidth - startWidth) * k;
  SetProgress();
}

void UIGiftProgress::OnDisable() {
  // Hidden before the fill ended (the win dialog closed): the step is already saved,
  // so it completes now, and a full bar still pays its wand.
  if (!isActive) return;
  isActive = false;
  if (game::DataStatistics::ApplicationIsQuitting()) return;  // the scene is ending
  curWidth = targetWidth;
  Complete(false);
}

void UIGiftProgress::OnProgressAnimCompleted() {
  Complete(true);
}

// Progress returns to 0 before the wand is given, so the same full bar cannot pay twice. The wand
// is counted here in both cases; with a box on screen, the wand button hears of it only when the
// box closes or is hidden. The completion event goes out last, after the payout, and also when the
// bar is not yet full.
void UIGiftProgress::Complete(bool seen) {
  game::DataStatistics* data = game::DataStatistics::Instance();
  if (data && data->GetGiftProgress() >= GetTotalProgress()) {
    data->SetGiftProgress(0);
    if (seen) {
      if (anim && !anim->Play(kOpenClip)) engine::log::Warning("UIGiftProgress: no box-opening clip");
      if (uiGift) uiGift->Show();
    }
    if (game::DataMagicWand* wands = game::DataMagicWand::Instance()) wands->UpdateCount(1);
    game::GoalsAnalytics::Current().GetResource("Wand", 1, "Game", "Gift");
    // Nobody sees the box open: the wand button shows the new count at once.
    if (!seen) SafeBroadcast(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND);
  }
  SafeBroadcast(GIFT_PROGRESS_ANIM_COMPLETED);
}

// Called through the link's giftClaimTick hook. It shows the box closed with its tick on; the next
// Show takes the tick away again.
void UIGiftProgress::SetBoxChecked() {
  Bind();
  ResetGiftBox();
  SetActiveOf(uiCheck, true);
}

// ---------------------------------------------------------------- the box

void UIGiftGet::Awake() {
  Bind();
}

// Runs once, from Awake or from an earlier Show, because a second pass would add the click
// listeners again and handle each tap twice.
void UIGiftGet::Bind() {
  if (bound_) return;
  bound_ = true;
  if (engine::Node* n = OptionalNode(*this, "anim"))
    anim = n->GetComponent<engine::Animator>();
  else
    anim = GetComponent<engine::Animator>();
  uiWatch = OptionalNode(*this, "uiWatch");
  uiNumber = TextField(*this, "uiNumber");
  btnCollect = ButtonField(*this, "btnCollect");
  if (btnCollect) btnCollect->onClick.AddListener([this] { OnCollectClick(); });
  if (uiWatch)
    if (auto* button = uiWatch->GetComponent<engine::Button>())
      button->onClick.AddListener([this] { OnWatchClick(); });
}

void UIGiftGet::OnDisable() {
  // Hidden without a collect (the win dialog closed): the wand is already counted;
  // the wand button is told so that its count catches up.
  if (closing_ || !shown_) return;
  shown_ = false;
  SafeBroadcast(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND);
}

// A missing animator or state is skipped silently, so the box still works without its animations.
void UIGiftGet::Play(const char* state) {
  if (!anim || !anim->HasState(state)) return;
  anim->SetEnabled(true);
  anim->Play(state);
}

// Resets the flags of the previous opening. closing_ must go back to false here, or Close and the
// watch button would ignore taps on a reused box.
void UIGiftGet::Show() {
  Bind();
  engine::Tweens::KillTarget(node());
  node()->SetAsLastSibling();
  node()->SetActive(true);
  LocalizeTexts(node());
  doubled_ = false;
  closing_ = false;
  shown_ = true;
  ++videoSerial_;  // a video of an earlier box pays nothing here
  Play("GetGift");
  SetTextOf(uiNumber, "+1");
  SetActiveOf(uiWatch, false);
  // The chance is drawn only when a video is ready. With watchChance 0.5, about half of those
  // openings show the offer.
  if (game::RewardedVideo::Current().IsVideoReady() && engine::random::Range(0.0f, 1.0f) <= watchChance)
    SetActiveOf(uiWatch, true);
  game::GoalsAnalytics::Current().SendFlow(FLOW_SHOW);
}

// closing_ makes a second tap harmless, and clearing shown_ stops OnDisable from announcing the
// wand again. The node stays active for 0.2 s so that the closing animation can be seen.
void UIGiftGet::Close() {
  if (closing_ || !node()->ActiveSelf()) return;
  closing_ = true;
  shown_ = false;
  SafeBroadcast(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND);
  SafeBroadcast(UIGiftProgress::GIFT_REWARD_CLAIM);
  Play("Close");
  engine::Ref<engine::Node> self(node());
  engine::Tweens::DelayedCall(0.2f, [self] {
    if (self) self->SetActive(false);
  });
}

void UIGiftGet::OnWatchClick() {
  if (doubled_ || closing_) return;
  game::GoalsAnalytics& analytics = game::GoalsAnalytics::Current();
  game::RewardedVideo& video = game::RewardedVideo::Current();
  if (!video.IsVideoReady()) {
    analytics.SendSimple(game::GoalsAnalytics::VIDEO_NOT_LOADED);
    const char* text = game::FetchMagicWandLogic::VIDEO_NOT_READY;
    if (showAlert)
      showAlert(text);
    else
      engine::log::Warning("UIGiftGet: no alert connected for the missing video");
    return;
  }
  analytics.SendFlow(FLOW_OPEN);
  // The serial ties the callback to this request: a later Show or another request raises
  // videoSerial_, and the older callback then no longer matches.
  const int serial = ++videoSerial_;
  engine::Ref<engine::Behaviour> self(this);
  video.ShowRewardedVideo([this, self, serial] {
    // The box may be destroyed while the video plays, so the reference is tested before any member
    // is read.
    if (!self) return;
    if (serial != videoSerial_ || doubled_) {
      engine::log::Warning("UIGiftGet: a video reported its reward again; paid once");
      return;
    }
    OnVideoFinished();
  });
}

// doubled_ is set first, so a repeated report or another tap finds the offer used. The wand is
// counted at once; only the animation and the "+2" text come later, at 0.2 s and 0.3 s.
void UIGiftGet::OnVideoFinished() {
  doubled_ = true;
  if (game::DataStatistics* data = game::DataStatistics::Instance()) data->AddMagicWandViaVideoTimes(true);
  game::GoalsAnalytics& analytics = game::GoalsAnalytics::Current();
  analytics.SendFlow(FLOW_FINISHED);
  if (game::DataMagicWand* wands = game::DataMagicWand::Instance()) wands->UpdateCount(1);
  analytics.GetResource("Wand", 1, "Reward", "Ads");
  engine::Ref<engine::Behaviour> self(this);
  engine::Tweens::DelayedCall(0.2f, [this, self] {
    if (self) Play("ItemAdd");
  });
  engine::Tweens::DelayedCall(0.3f, [this, self] {
    if (self) SetTextOf(uiNumber, "+2");
  });
  SafeBroadcast(MissionDefine::VideoAds);
  SetActiveOf(uiWatch, false);
}

// ---------------------------------------------------------------- the win dialog

UIGiftProgress* BuildGiftBar(UIGameWin& win) {
  engine::Node* root = win.node();
  UIGiftProgress* bar = root->GetComponentInChildren<UIGiftProgress>(true);
  if (!bar) {
    // The dialog carries only a placeholder: the bar goes inside it, in its place.
    engine::Node* holder = win.uiProgress ? win.uiProgress : root->Find("Panel/Gift");
    if (!holder) {
      engine::log::Error("BuildGiftBar: the win dialog has no place for the gift bar");
      return nullptr;
    }
    // The placeholder's own pictures are hidden, not destroyed, before the real bar is placed
    // among them.
    for (const auto& child : holder->Children()) child->SetActive(false);
    engine::Node* n = engine::Layout::Instantiate("Prefabs/UIGiftProgress", holder);
    bar = n ? n->GetComponent<UIGiftProgress>() : nullptr;
    if (!bar) {
      engine::log::Error("BuildGiftBar: Prefabs/UIGiftProgress is missing or has no UIGiftProgress");
      return nullptr;
    }
  }
  // The box hangs from the dialog's root and not from the bar, so that it can cover the whole
  // dialog. It starts hidden until UIGiftGet::Show.
  if (!bar->uiGift) {
    bar->uiGift = root->GetComponentInChildren<UIGiftGet>(true);
    if (!bar->uiGift)
      if (engine::Node* n = engine::Layout::Instantiate("Prefabs/UIGiftGet", root)) {
        n->SetActive(false);
        bar->uiGift = n->GetComponent<UIGiftGet>();
      }
    if (!bar->uiGift) engine::log::Warning("BuildGiftBar: no gift box; a full bar gives its wand unseen");
  }
  return bar;
}

UIGiftProgress* ConnectGiftBar(UIGameWin& win) {
  UIGiftProgress* bar = BuildGiftBar(win);
  ConnectGiftLink(UIGameLink::Current(), bar);
  return bar;
}

void ConnectGiftLink(UIGameLink& link, UIGiftProgress* bar) {
  // Without a bar the hooks are left as they were. The link can outlive the dialog, so the hooks
  // hold a checked reference instead of a bare pointer.
  if (!bar) return;
  engine::Ref<UIGiftProgress> ref(bar);
  link.giftProgressStart = [ref] {
    if (!ref) {
      // The bar is gone: the win dialog's buttons must still appear.
      SafeBroadcast(UIGiftProgress::GIFT_PROGRESS_ANIM_COMPLETED);
      return;
    }
    ref->Show();
    ref->StartProgress();
  };
  link.giftClaimTick = [ref] {
    if (ref) ref->SetBoxChecked();
  };
}

}  // namespace UITesvo
