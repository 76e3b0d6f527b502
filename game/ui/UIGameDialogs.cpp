/*
 * Runs the game menu, the alert, the confirmation box and the deal-type label on parts looked up
 * from their layouts. The first three connect their buttons in a Bind guarded by bound_; Awake and
 * the opening calls share it, so whichever comes first does the work and no listener is added
 * twice. Menu choices go out through UIGameLink before the menu closes, while the alert and the
 * box hand the answer to a callback. Delayed closing needs a running coroutine, so an inactive
 * node is closed at once instead.
 */
#include "game/ui/UIGameDialogs.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/routine/Routine.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/ui/UIFields.h"
#include "game/ui/UIGameLink.h"

namespace UITesvo {

namespace {

// fn is taken by value so that it lives in the coroutine frame after the caller returns; a
// reference would dangle once the temporary lambda is gone.
engine::Routine AfterSeconds(float seconds, std::function<void()> fn) {
  co_await engine::WaitSeconds{seconds};
  fn();
}

}  // namespace

// ---- the game menu ----

void UIGameTipBox::Awake() {
  Bind();
}

void UIGameTipBox::Bind() {
  if (bound_) return;
  bound_ = true;
  uiNewGameBtn = ButtonField(*this, "uiNewGameBtn");
  uiRestartBtn = ButtonField(*this, "uiRestartBtn");
  uiStatsBtn = ButtonField(*this, "uiStatsBtn");
  uiScoreBtn = ButtonField(*this, "uiScoreBtn");
  uiCancelBtn = ButtonField(*this, "uiCancelBtn");
  uiDaily7Btn = ButtonField(*this, "uiDaily7Btn");
  uiDailyBtn = ButtonField(*this, "uiDailyBtn");
  uiRandomlevelBtn = ButtonField(*this, "uiRandomlevelBtn");
  uiReplayDisabled = OptionalNode(*this, "uiReplayDisabled");
  uiReplayEnabled = OptionalNode(*this, "uiReplayEnabled");
  uiBackground = ButtonField(*this, "uiBackground");
  if (uiNewGameBtn) uiNewGameBtn->onClick.AddListener([this] { OnNewGameBtn(); });
  if (uiRandomlevelBtn) uiRandomlevelBtn->onClick.AddListener([this] { OnRandomLevelBtn(); });
  if (uiRestartBtn) uiRestartBtn->onClick.AddListener([this] { OnRestartBtn(); });
  for (engine::Button* b : {uiStatsBtn, uiScoreBtn, uiDaily7Btn, uiDailyBtn, uiCancelBtn})
    if (b) b->onClick.AddListener([this] { HideMenu(); });
  if (uiBackground) uiBackground->onClick.AddListener([this] { OnBackgroundBtn(); });
}

void UIGameTipBox::BeforeShow() {
  Bind();
  // An opening starts with no close pending: a routine ended by deactivation would have left
  // hiding_ true, and HideMenu would then ignore the taps.
  hiding_ = false;
  const UIGameLink& link = UIGameLink::Current();
  // Before the first game gameInit is true, and after a win isWin is true; either one disables
  // restart and swaps the two replay nodes.
  restartEnabled_ = !link.isWin() && !link.gameInit();
  if (uiRestartBtn) uiRestartBtn->SetInteractable(restartEnabled_);
  SetActiveOf(uiReplayEnabled, restartEnabled_);
  SetActiveOf(uiReplayDisabled, !restartEnabled_);
}

void UIGameTipBox::OnNewGameBtn() {
  UIGameLink::Current().startNewGame("menu", true);
  HideMenu();
}

void UIGameTipBox::OnRandomLevelBtn() {
  UIGameLink::Current().startRandomGame();
  HideMenu();
}

void UIGameTipBox::OnRestartBtn() {
  if (UIGameLink::Current().isWin()) return;
  UIGameLink::Current().restartGame();
  HideMenu();
}

void UIGameTipBox::HideMenu() {
  if (!node()->ActiveInHierarchy()) {
    Close(false);
    return;
  }
  if (hiding_) return;
  hiding_ = true;
  UIGameLink::Current().playSound("main_menu_slide_out-wav");
  // Close(true) follows 0.1 s after the sound; until then hiding_ drops repeated calls, so two
  // quick taps give one sound and one close.
  StartCoroutine(AfterSeconds(0.1f, [this] {
    hiding_ = false;
    Close(true);
  }));
}

// ---- the alert ----

void UIAlert::Awake() {
  Bind();
}

void UIAlert::Bind() {
  if (bound_) return;
  bound_ = true;
  title = TextField(*this, "title");
  btnCancel = OptionalNode(*this, "btnCancel");
  WireButton(*this, "uiConfirm", [this] { OnConfirmBtn(); });
  if (btnCancel)
    if (auto* b = btnCancel->GetComponent<engine::Button>())
      b->onClick.AddListener([this] { OnCancelBtn(); });
}

void UIAlert::Init(const std::string& titleText, std::function<void()> cb, bool cancel) {
  Bind();
  SetTextOf(title, core::CommonUtils::GetLocalizationValue(titleText));
  confirmCallback = std::move(cb);
  SetActiveOf(btnCancel, cancel);
  // With the cancel button the two sit side by side; alone, confirm is centred.
  if (engine::Button* confirm = ButtonField(*this, "uiConfirm"); confirm && btnCancel) {
    const engine::Vec2 at = confirm->node()->AnchoredPosition();
    // A cancel button at x = 120 puts confirm at x = -120, its mirror image; without cancel,
    // confirm goes to 0. The y stays as laid out.
    confirm->node()->SetAnchoredPosition({cancel ? -btnCancel->AnchoredPosition().x : 0.0f, at.y});
  }
}

void UIAlert::OnConfirmBtn() {
  // Emptied before the call, so a second tap during the closing animation finds nothing to run.
  std::function<void()> cb = std::move(confirmCallback);
  confirmCallback = nullptr;
  if (cb) cb();
  Close(true);
}

// ---- the confirmation boxes ----

void UIMessageBox::Awake() {
  Bind();
}

void UIMessageBox::Bind() {
  if (bound_) return;
  bound_ = true;
  uiCancel = ButtonField(*this, "uiCancel");
  uiConfirm = ButtonField(*this, "uiConfirm");
  uiText = TextField(*this, "uiText");
  if (engine::Node* n = OptionalNode(*this, "animation")) animation = n->GetComponent<engine::Animation>();
  aniOpenName = Fields().value("aniOpenName", aniOpenName);
  aniCloseName = Fields().value("aniCloseName", aniCloseName);
  if (uiConfirm) uiConfirm->onClick.AddListener([this] { OnConfirmBtn(); });
  if (uiCancel) uiCancel->onClick.AddListener([this] { OnCancelBtn(); });
}

void UIMessageBox::Show(bool show, const std::string& text, std::function<void(bool)> cb) {
  callback = std::move(cb);
  if (!show) {
    Hide();
    return;
  }
  node()->SetActive(true);
  Bind();
  LocalizeTexts(node());
  closing_ = false;
  // Comes after LocalizeTexts, which would otherwise overwrite this text if uiText carries a
  // localisation key.
  SetTextOf(uiText, text);
  if (animation) animation->Play(aniOpenName);
}

void UIMessageBox::Answer(bool yes) {
  // A second tap while the box slides away must not answer twice.
  if (closing_ || !node()->ActiveInHierarchy()) return;
  std::function<void(bool)> cb = callback;
  Hide();
  if (cb) cb(yes);
}

void UIMessageBox::Hide() {
  if (!node()->ActiveInHierarchy()) {
    // The node may still be active itself under an inactive parent; clearing its own flag keeps it
    // from reappearing with the parent.
    node()->SetActive(false);
    return;
  }
  if (closing_) return;
  closing_ = true;
  if (animation) animation->Play(aniCloseName);
  StartCoroutine(AfterSeconds(0.25f, [this] {
    closing_ = false;
    node()->SetActive(false);
  }));
}

// ---- the deal-type label ----

void UIDealinfo::Awake() {
  const nlohmann::json& f = Fields();
  // A path that is not a string still takes a slot as null, so positions keep matching game types:
  // with three entries and a bad second one, type 2 still finds the third.
  if (f.contains("texts") && f["texts"].is_array())
    for (const auto& path : f["texts"])
      texts.push_back(path.is_string() ? node()->Find(path.get<std::string>()) : nullptr);
  Messenger::AddListener(EventDefine::DEAL_INFO, this, &UIDealinfo::OnDealInfo);
}

void UIDealinfo::OnDestroy() {
  Messenger::RemoveListener(EventDefine::DEAL_INFO, this, &UIDealinfo::OnDealInfo);
}

void UIDealinfo::OnDealInfo(int gameType) {
  for (engine::Node* t : texts) SetActiveOf(t, false);
  if (gameType >= 0 && gameType < static_cast<int>(texts.size()))
    SetActiveOf(texts[static_cast<std::size_t>(gameType)], true);
}

}  // namespace UITesvo
