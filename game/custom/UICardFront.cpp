/*
 * Runs a dialog with two card-face style toggles in one group. Whichever of Awake and BeforeShow
 * comes first binds the layout's fields, and each showing then sets the stored style's toggle
 * silently. After that only uiToggle is listened to: its on or off state goes to
 * CardStyle::ChooseCardFront, and the marker node moves to the chosen toggle.
 */
#include "game/custom/UICardFront.h"

#include <nlohmann/json.hpp>

#include "engine/ui/Controls.h"
#include "game/custom/CardStyle.h"
#include "game/custom/GameSetting.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

namespace {

engine::Toggle* ToggleAt(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  return n ? n->GetComponent<engine::Toggle>() : nullptr;
}

}  // namespace

void UICardFront::Awake() {
  Bind();
}

void UICardFront::Bind() {
  // Both Awake and BeforeShow get here; the guard keeps a second call from adding the listeners
  // twice.
  if (bound_) return;
  bound_ = true;
  uiCardFrontList = OptionalNode(*this, "uiCardFrontList");
  uiSelect = Fields().contains("uiSelect") ? OptionalNode(*this, "uiSelect") : nullptr;
  uiToggle = ToggleAt(*this, "uiToggle");
  uiOtherToggle = ToggleAt(*this, "uiOtherToggle");
  uiDoneBtn = ButtonField(*this, "uiDoneBtn");
  if (uiDoneBtn) uiDoneBtn->onClick.AddListener([this] { Close(true); });
  // The two styles share the list's group (joined here, so the picker also works
  // nested inside another layout).
  if (auto* group = uiCardFrontList ? uiCardFrontList->GetComponent<engine::ToggleGroup>() : nullptr)
    for (engine::Toggle* t : {uiToggle, uiOtherToggle})
      if (t && !t->group()) t->SetGroup(group);
  // One listener is enough: in the shared group, choosing uiOtherToggle switches uiToggle off,
  // which arrives as isOn false.
  if (uiToggle) uiToggle->onValueChanged.AddListener([this](bool isOn) { OnCardFrontChanged(isOn); });
}

// Shows the stored style without raising the switch.
void UICardFront::BeforeShow() {
  Bind();
  const game::GameSetting* setting = game::GameSetting::Instance();
  const bool styleZero = !setting || setting->style == 0;
  if (styleZero && uiToggle) uiToggle->SetIsOn(true, false);
  if (!styleZero && uiOtherToggle) uiOtherToggle->SetIsOn(true, false);
  MoveSelect();
}

void UICardFront::OnCardFrontChanged(bool isOn) {
  game::CardStyle::ChooseCardFront(isOn);
  MoveSelect();
}

void UICardFront::MoveSelect() {
  if (!uiSelect) return;
  engine::Toggle* chosen = uiToggle && uiToggle->isOn() ? uiToggle : uiOtherToggle;
  if (!chosen) return;
  // As a child of the chosen toggle the marker moves with it; the zero position drops any earlier
  // offset.
  uiSelect->SetParent(chosen->node(), false);
  uiSelect->SetAnchoredPosition({0, 0});
}

}  // namespace UITesvo
