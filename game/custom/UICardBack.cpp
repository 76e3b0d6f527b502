/*
 * Offers the card backs as a grid of toggle items and stores the one the player switches on
 * through CardStyle. The list is built in one go from CardStyle's names, when the dialog binds or,
 * if it was still empty, at the next refresh. RefreshCardBack then waits a frame before
 * SelectStored matches the saved name against each item's textureName. The items stay for later
 * refreshes, where only the selection is brought up to date.
 */
#include "game/custom/UICardBack.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/custom/CardStyle.h"
#include "game/custom/CustomUiSupport.h"
#include "game/custom/GameSetting.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

// ---------------------------------------------------------------- item

UICardBackItem* UICardBackItem::Create(engine::Node* parent) {
  UICardBackItem* item = InstantiatePickerItem<UICardBackItem>(parent, kLayout, "UICardBackItem");
  if (!item) return nullptr;
  // Under a parent that is still waking up, the item's own Awake may come later.
  item->Bind();
  // Joined before the listener is added, so a toggle change made by joining cannot store a card
  // back before SetData has given the item its name.
  JoinParentToggleGroup(item->toggle, parent);
  if (item->toggle) item->toggle->onValueChanged.AddListener([item](bool isOn) { item->OnItemClick(isOn); });
  return item;
}

void UICardBackItem::Awake() {
  Bind();
}

void UICardBackItem::Bind() {
  if (bound_) return;
  bound_ = true;
  if (engine::Node* n = OptionalNode(*this, "uiTexture")) uiTexture = n->GetComponent<engine::Image>();
  toggle = GetComponent<engine::Toggle>();
}

void UICardBackItem::SetData(const std::string& name) {
  // Looks up uiTexture if that has not happened yet, since the sprite is shown on it below.
  Bind();
  textureName = name;
  ShowCachedSprite(uiTexture, name);
}

void UICardBackItem::OnItemClick(bool isOn) {
  // The item being switched off also reports a change, which must not store its name.
  if (isOn) game::CardStyle::ChooseCardBack(textureName);
}

// ---------------------------------------------------------------- dialog

void UICardBack::Awake() {
  Bind();
}

void UICardBack::Bind() {
  if (bound_) return;
  bound_ = true;
  uiScrollView = Fields().contains("uiScrollView") ? OptionalNode(*this, "uiScrollView") : nullptr;
  uiGrid = OptionalNode(*this, "uiGrid");
  uiDoneBtn = ButtonField(*this, "uiDoneBtn");
  if (uiDoneBtn) uiDoneBtn->onClick.AddListener([this] { Close(true); });
  // Has to follow the uiGrid lookup, because the items are created under that node.
  BuildItems();
}

// Built when the picker is created; a picker made before the sprite cache was filled
// builds its list when it is first shown.
void UICardBack::BuildItems() {
  // An empty list counts as not built, so a build that found no names is tried again; once there
  // is one item, nothing is added.
  if (!itemList.empty()) return;
  if (!uiGrid) {
    engine::log::Warning("UICardBack: no uiGrid; the list stays empty");
    return;
  }
  const int columns = std::max(1, IntField(Fields(), "columns", 4));
  const engine::Vec2 cell = Vec2Field(Fields(), "cellSize", {150, 200});
  const float margin = 10;
  for (const std::string& name : game::CardStyle::CardBackNames()) {
    UICardBackItem* item = UICardBackItem::Create(uiGrid);
    // A failed item leaves no gap, because the next position comes from the list size and not from
    // a loop counter.
    if (!item) continue;
    item->SetData(name);
    PlaceInGrid(item->node(), static_cast<int>(itemList.size()), columns, cell, {margin, margin});
    itemList.push_back(item);
  }
  FitGridContent(uiGrid, static_cast<int>(itemList.size()), columns, cell.y, margin);
}

void UICardBack::RefreshCardBack() {
  // A refresh may come before Awake, so the fields are bound here too.
  Bind();
  BuildItems();
  // An inactive dialog still gets its items but starts no routine, so the selection waits for a
  // refresh while it is active.
  if (node()->ActiveInHierarchy()) StartCoroutine(SelectNextFrame());
}

engine::Routine UICardBack::SelectNextFrame() {
  co_await engine::WaitFrame{};
  SelectStored();
}

void UICardBack::SelectStored() {
  const game::GameSetting* setting = game::GameSetting::Instance();
  const std::string stored = setting ? setting->cardback : std::string();
  // Cleared first, so a saved name that matches no item does not leave the previous selection in
  // place.
  currentSelected = nullptr;
  for (UICardBackItem* item : itemList)
    if (item->textureName == stored) {
      currentSelected = item;
      break;
    }
  if (currentSelected && currentSelected->toggle) {
    // Set without raising the change, so showing the saved choice does not store it again.
    currentSelected->toggle->SetIsOn(true, false);
  } else if (auto* group = uiGrid ? uiGrid->GetComponent<engine::ToggleGroup>() : nullptr) {
    // Reached when no item matches or the match has no toggle; switching the group off removes a
    // mark left by an earlier refresh.
    group->SetAllTogglesOff(false);
  }
}

}  // namespace UITesvo
