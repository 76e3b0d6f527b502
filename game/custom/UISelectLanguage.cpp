/*
 * Builds one toggle item per language of the localisation table and turns a tap into a language
 * change. The items are made once, when the dialog is first bound, and each showing only marks the
 * current language. A tap goes from the toggle to OnItemClick, which asks Localization to switch;
 * the report then passes through the item's sink to the dialog's sink.
 */
#include "game/custom/UISelectLanguage.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/custom/CustomUiSupport.h"
#include "game/custom/GameSetting.h"
#include "game/custom/Localization.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

// ---------------------------------------------------------------- item

UILanguageItem* UILanguageItem::Create(engine::Node* parent, const std::string& country, int orientation) {
  UILanguageItem* item = InstantiatePickerItem<UILanguageItem>(parent, kLayout, "UILanguageItem");
  if (!item) return nullptr;
  item->orientation_ = orientation;
  // This comes before joining the group because it also binds the item: if Awake has not run yet,
  // toggle is still null until here.
  item->SetLanguage(country);
  JoinParentToggleGroup(item->toggle, parent);
  return item;
}

void UILanguageItem::Awake() {
  Bind();
}

void UILanguageItem::Bind() {
  if (bound_) return;
  bound_ = true;
  uiCountry = TextField(*this, "uiCountry");
  uiSelectedGo = OptionalNode(*this, "uiSelectedGo");
  if (engine::Node* flag = OptionalNode(*this, "uiFlag")) uiFlag = flag->GetComponent<engine::Image>();
  toggle = GetComponent<engine::Toggle>();
  if (toggle) toggle->onValueChanged.AddListener([this](bool isOn) { OnItemClick(isOn); });
}

void UILanguageItem::SetLanguage(const std::string& country) {
  Bind();
  countryName_ = country;
  const game::Localization* table = game::Localization::Instance();
  // Without a table the item shows the raw table name it was given.
  SetTextOf(uiCountry, table ? table->GetCountyLanguage(country) : country);
  if (uiFlag) uiFlag->SetSpriteByName("UINew/new-UI/lang_" + country);
}

void UILanguageItem::OnItemClick(bool isOn) {
  if (!isOn) return;
  const game::GameSetting* setting = game::GameSetting::Instance();
  // An empty stored language does not count as a choice, so tapping the language in use still
  // stores it then.
  if (setting && !setting->language.empty() && setting->language == countryName_) return;
  game::Localization* table = game::Localization::Instance();
  // Nothing is reported when ChangeLanguage returns false.
  if (table && table->ChangeLanguage(countryName_)) SendFlow(sendFlow, "Option:language:" + countryName_);
}

// ---------------------------------------------------------------- dialog

void UISelectLanguage::Awake() {
  Bind();
}

void UISelectLanguage::Bind() {
  if (bound_) return;
  bound_ = true;
  uiTable = OptionalNode(*this, "uiTable");
  uiScrollview = OptionalNode(*this, "uiScrollview");
  uiConfirmBtn = ButtonField(*this, "uiConfirmBtn");
  if (uiConfirmBtn) uiConfirmBtn->onClick.AddListener([this] { OnConfirmBtn(); });
  // Runs once per dialog, so Localization must exist before the first bind; otherwise the list
  // stays empty.
  BuildItems();
}

void UISelectLanguage::BuildItems() {
  if (!uiTable) {
    engine::log::Warning("UISelectLanguage: no uiTable; the list stays empty");
    return;
  }
  const game::Localization* table = game::Localization::Instance();
  if (!table) return;
  // A layout value of 0 or less is raised to 1, so the grid has at least one column.
  const int columns = std::max(1, IntField(Fields(), "columns", 1));
  const engine::Vec2 cell = Vec2Field(Fields(), "cellSize", {560, 96});
  const float margin = 8;
  for (const std::string& country : table->Languages()) {
    UILanguageItem* item = UILanguageItem::Create(uiTable, country, uiOrientation);
    if (!item) continue;
    // The lambda looks up the dialog's sink at each report, so a sink that an opener sets later is
    // used as well.
    item->sendFlow = [this](const std::string& event) { SendFlow(sendFlow, event); };
    // The cell index is the number of items made so far, so an item that could not be created
    // leaves no gap.
    PlaceInGrid(item->node(), static_cast<int>(itemList.size()), columns, cell, {margin, margin});
    itemList.push_back(item);
  }
  FitGridContent(uiTable, static_cast<int>(itemList.size()), columns, cell.y, margin);
}

void UISelectLanguage::BeforeShow() {
  Bind();
  const game::Localization* table = game::Localization::Instance();
  currentLanguage = table ? table->CurrentLanguage() : std::string();
  // Cleared first, so that no earlier item stays selected when the current language is not in the
  // list.
  selectedItem = nullptr;
  for (UILanguageItem* item : itemList) {
    if (item->countryName() != currentLanguage) continue;
    selectedItem = item;
    // Without notifying: showing the list must not store a choice.
    if (item->toggle) item->toggle->SetIsOn(true, false);
    break;
  }
}

}  // namespace UITesvo
