/*
 * Connects the two wand dialogs to their layout fields and to the shared fetch logic. The fetch
 * dialog asks the logic for a view before it shows or refreshes and copies that view onto its
 * controls, while a tap on watch goes to the logic, which answers through the alert, reward and
 * close callbacks installed during binding. The reward dialog closes itself and then broadcasts
 * that a wand was fetched.
 */
#include "game/goals/UIMagicWandDialogs.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/core/Messenger.h"
#include "game/goals/DataMagicWand.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

// ---------------------------------------------------------------- fetch dialog

void UIFetchMagicWand::Awake() {
  Bind();
}

void UIFetchMagicWand::Bind() {
  // Awake, BeforeShow, UpdateView and OnWatchClick all come through here, so whichever runs first
  // binds; a second pass would add the click listeners twice.
  if (bound_) return;
  bound_ = true;
  btnClose = ButtonField(*this, "btnClose");
  btnWatch = ButtonField(*this, "btnWatch");
  uiTimes = TextField(*this, "uiTimes");
  uiEnabled = OptionalNode(*this, "uiEnabled");
  uiDisabled = OptionalNode(*this, "uiDisabled");
  if (btnClose) btnClose->onClick.AddListener([this] { OnCloseClick(); });
  if (btnWatch) btnWatch->onClick.AddListener([this] { OnWatchClick(); });
  // The target is looked up when the logic calls, not now, so showAlert and reward may be set
  // after binding.
  logic_.showAlert = [this](const std::string& text) {
    if (showAlert) showAlert(text);
  };
  logic_.showReward = [this] {
    if (reward) reward->Show(true);
  };
  logic_.close = [this] { Close(true); };
}

void UIFetchMagicWand::BeforeShow() {
  Bind();
  Apply(logic_.BeforeShow());
}

void UIFetchMagicWand::UpdateView() {
  Bind();
  Apply(logic_.UpdateView());
}

void UIFetchMagicWand::Apply(const game::FetchMagicWandLogic::View& view) {
  // One flag drives both looks and the button, so the picture shown matches whether a tap is
  // accepted.
  SetActiveOf(uiEnabled, view.watchEnabled);
  SetActiveOf(uiDisabled, !view.watchEnabled);
  if (btnWatch) btnWatch->SetInteractable(view.watchEnabled);
  if (uiTimes) uiTimes->SetText(view.timesText);
}

void UIFetchMagicWand::OnWatchClick() {
  Bind();
  logic_.OnWatchClick();
}

// ---------------------------------------------------------------- reward dialog

void UIMagicWandReward::Awake() {
  if (bound_) return;
  bound_ = true;
  WireButton(*this, "btnGet", [this] { OnGetClick(); });
  WireButton(*this, "btnClose", [this] { OnGetClick(); });
}

// The wand is already counted; closing tells the bar to show it arrive.
void UIMagicWandReward::OnGetClick() {
  Close(true);
  Messenger::Broadcast(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND);
}

void RegisterMagicWandDialogs() {
  // The static initialiser runs on the first call only, so repeated calls register nothing more.
  static const bool once = [] {
    engine::ComponentRegistry::Add("UIFetchMagicWand",
                                   &engine::ComponentRegistry::AddWithFields<UIFetchMagicWand>);
    engine::ComponentRegistry::Add("UIMagicWandReward",
                                   &engine::ComponentRegistry::AddWithFields<UIMagicWandReward>);
    return true;
  }();
  (void)once;
}

}  // namespace UITesvo
