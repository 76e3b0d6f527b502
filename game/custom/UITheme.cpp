/*
 * Shows the themes as a grid of preview items and lets the player choose an unlocked one. The
 * items are created once, when the dialog is bound; each showing refills them, because the number
 * of won games decides which are locked, and then marks the current theme. A tap goes to
 * UIThemeItem::OnItemClick, which either puts the mark back or passes the theme to ThemeManager
 * and lets the dialog close after a short delay. Items keep only a theme id and look the theme up
 * again when needed.
 */
#include "game/custom/UITheme.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/Format.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/CustomUiSupport.h"
#include "game/custom/ThemeManager.h"
#include "game/stats/TotalStats.h"
#include "game/ui/UIFields.h"
#include "game/ui/UIGameLink.h"

namespace UITesvo {

namespace {

// With optional set, a field the layout does not name gives null without being looked up; a
// required field is looked up in any case.
engine::Image* ImageOf(const engine::Behaviour& b, const char* field, bool optional) {
  engine::Node* n = (optional && !b.Fields().contains(field)) ? nullptr : OptionalNode(b, field);
  return n ? n->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- item

UIThemeItem* UIThemeItem::Create(engine::Node* parent, const game::Theme& theme, UITheme* owner, bool thumb) {
  UIThemeItem* item = InstantiatePickerItem<UIThemeItem>(parent, kLayout, "UIThemeItem");
  if (!item) return nullptr;
  // Under a parent that is still waking up, the item's own Awake may come later.
  item->Bind();
  // The owner has to outlive the item's clicks: OnItemClick calls back into it to move the mark
  // and to close. A null owner is allowed and skips those steps.
  item->uiTheme = owner;
  item->themeId = theme.id;
  JoinParentToggleGroup(item->toggle, parent);
  // With thumb set no listener is added, so switching such an item on chooses nothing.
  if (item->toggle && !thumb)
    item->toggle->onValueChanged.AddListener([item](bool isOn) { item->OnItemClick(isOn); });
  return item;
}

void UIThemeItem::Awake() {
  Bind();
}

void UIThemeItem::Bind() {
  if (bound_) return;
  bound_ = true;
  uiBg = ImageOf(*this, "uiBg", false);
  uiCardBack = ImageOf(*this, "uiCardBack", false);
  uiCardFront = ImageOf(*this, "uiCardFront", false);
  uiCardColor = ImageOf(*this, "uiCardColor", true);
  uiCardNumber = ImageOf(*this, "uiCardNumber", true);
  uiCardBigColor = ImageOf(*this, "uiCardBigColor", true);
  uiSelected = OptionalNode(*this, "uiSelected");
  uiLock = OptionalNode(*this, "uiLock");
  CompentText = TextField(*this, "CompentText");
  NumerText = Fields().contains("NumerText") ? TextField(*this, "NumerText") : nullptr;
  toggle = GetComponent<engine::Toggle>();
}

void UIThemeItem::SetData(const game::Theme& theme) {
  Bind();
  using game::Theme;
  themeId = theme.id;
  const int won = game::ThemeManager::WonGames();
  // The lock and the text are decided separately: IsLockedFor sets the lock, and the count is
  // shown while wins are lacking. With deal 10 and 7 games won the text asks for 10 wins, the full
  // target and not the 3 left; at 10 won it is hidden.
  isLock = theme.IsLockedFor(won);
  const bool showCount = theme.deal - won > 0;
  SetActiveOf(CompentText ? CompentText->node() : nullptr, showCount);
  // The pattern is translated before the number is filled in, so a translation can put the number
  // where its grammar needs it.
  if (showCount)
    SetTextOf(CompentText, core::Format(core::CommonUtils::GetLocalizationValue("Win {} Games"), theme.deal));
  SetActiveOf(uiLock, isLock);

  ShowResourcePicture(uiBg, theme.BackgroundPreviewPath());
  ShowCachedSprite(uiCardBack, core::Format(Theme::cardBackString, theme.pokerBack));
  ShowCachedSprite(uiCardFront, core::Format(Theme::cardFrontString, theme.pokerFront));
  if (uiCardNumber) ShowCachedSprite(uiCardNumber, core::Format(Theme::cardRedNum, theme.pokerNumber));
  if (uiCardColor) ShowCachedSprite(uiCardColor, core::Format(Theme::suitSprite, theme.pokerColor));
  // The large picture depends on portrait: 1 takes the king pattern, any other value the suit
  // pattern, both filled with pokerColor.
  if (uiCardBigColor)
    ShowCachedSprite(uiCardBigColor, core::Format(theme.portrait == 1 ? Theme::cardKing : Theme::suitSprite,
                                                  theme.pokerColor));
}

void UIThemeItem::ShowSelected(bool selected) {
  SetActiveOf(uiSelected, selected);
}

void UIThemeItem::OnItemClick(bool isOn) {
  // The item that loses the selection in the group also raises an event; it must not be taken for
  // a choice.
  if (!isOn) return;
  if (isLock) {
    // A locked theme cannot be chosen: the mark goes back to the current theme.
    if (uiTheme) uiTheme->MarkCurrentTheme();
    return;
  }
  game::ThemeManager* manager = game::ThemeManager::Instance();
  if (!manager) return;
  // Closing is scheduled before the theme is tried, so the dialog also closes when ChooseTheme
  // returns false. A locked item returned earlier and leaves it open.
  if (uiTheme) uiTheme->CloseSoon();
  if (!manager->ChooseTheme(themeId)) return;
  ShowSelected(true);
  if (uiTheme) uiTheme->currentSelected = this;
}

// ---------------------------------------------------------------- dialog

void UITheme::Awake() {
  Bind();
  // The flag pairs this with OnDestroy, so the listeners are added once and removed only if they
  // were added.
  if (!listening_) {
    listening_ = true;
    Messenger::ListenOrLog(true, EventDefine::THEME_CHANGED, this, &UITheme::OnThemeChanged, "UITheme");
    Messenger::ListenOrLog(true, EventDefine::LANGUAGE_CHANGED, this, &UITheme::OnLanguageChanged, "UITheme");
  }
}

void UITheme::OnDestroy() {
  if (!listening_) return;
  listening_ = false;
  Messenger::ListenOrLog(false, EventDefine::THEME_CHANGED, this, &UITheme::OnThemeChanged, "UITheme");
  Messenger::ListenOrLog(false, EventDefine::LANGUAGE_CHANGED, this, &UITheme::OnLanguageChanged, "UITheme");
}

void UITheme::Bind() {
  if (bound_) return;
  bound_ = true;
  if (engine::Node* n = OptionalNode(*this, "BG")) BG = n->GetComponent<engine::Image>();
  gamewon = TextField(*this, "gamewon");
  uiListParent = OptionalNode(*this, "uiListParent");
  WireButton(*this, "uiDoneBtn", [this] { OnDoneBtn(); });
  uiDoneBtn = ButtonField(*this, "uiDoneBtn");
  // The theme table must be loaded before the first bind, since the list is not built again later.
  BuildItems();
}

void UITheme::BuildItems() {
  const game::ThemeManager* manager = game::ThemeManager::Instance();
  if (!manager || !uiListParent) {
    engine::log::Warning("UITheme: no theme table or no uiListParent; the list stays empty");
    return;
  }
  // At least one column is kept, even for a layout value of 0 or less.
  const int columns = std::max(1, IntField(Fields(), "columns", 3));
  const engine::Vec2 cell = Vec2Field(Fields(), "cellSize", {210, 300});
  const float margin = 10;
  for (const game::Theme& theme : manager->themes()) {
    UIThemeItem* item = UIThemeItem::Create(uiListParent, theme, this, false);
    if (!item) continue;
    // Counting the items made so far, and not the themes, closes the gap when an item could not be
    // created.
    PlaceInGrid(item->node(), static_cast<int>(itemList.size()), columns, cell, {margin, margin});
    itemList.push_back(item);
  }
  FitGridContent(uiListParent, static_cast<int>(itemList.size()), columns, cell.y, margin);
}

void UITheme::BeforeShow() {
  Bind();
  const game::TotalStats* stats = game::TotalStats::Instance();
  SetTextOf(gamewon, std::to_string(stats ? stats->GetTotalStats().gameWon : 0));
  if (hideBanner)
    hideBanner();
  else
    engine::log::Info("UITheme: the banner is not connected");
  const game::ThemeManager* manager = game::ThemeManager::Instance();
  const game::Theme* current = manager ? manager->GetCurrentTheme() : nullptr;
  // If the preview of the current theme cannot be shown, the picture is cleared, so the background
  // of an earlier theme does not remain.
  if (BG && current && !ShowResourcePicture(BG, current->BackgroundPreviewPath())) BG->SetSprite(nullptr);
  // Needed at each showing: games won since the last one may have unlocked themes or changed the
  // count texts.
  RefreshItems();
  MarkCurrentTheme();
  if (UIGameLink::Current().showThemeTip) UIGameLink::Current().showThemeTip(false);
}

// Counterpart of the banner call in BeforeShow, so the banner hidden for this dialog comes back.
void UITheme::BeforeClose() {
  if (showBanner)
    showBanner();
  else
    engine::log::Info("UITheme: the banner is not connected");
}

void UITheme::RefreshItems() {
  const game::ThemeManager* manager = game::ThemeManager::Instance();
  if (!manager) return;
  // An item whose id is no longer in the table keeps what it showed before.
  for (UIThemeItem* item : itemList)
    if (const game::Theme* theme = manager->FindTheme(item->themeId)) item->SetData(*theme);
}

void UITheme::MarkCurrentTheme() {
  const game::ThemeManager* manager = game::ThemeManager::Instance();
  const game::Theme* current = manager ? manager->GetCurrentTheme() : nullptr;
  currentSelected = nullptr;
  for (UIThemeItem* item : itemList) {
    // Without a current theme this is false for every item, so all marks are cleared and
    // currentSelected stays null.
    const bool selected = current && item->themeId == current->id;
    item->ShowSelected(selected);
    if (!selected) continue;
    currentSelected = item;
    // Set without notifying: an event here would reach OnItemClick, which would choose the theme
    // again and start closing the dialog.
    if (item->toggle) item->toggle->SetIsOn(true, false);
  }
}

void UITheme::HideAllSelected() {
  for (UIThemeItem* item : itemList) item->ShowSelected(false);
}

void UITheme::CloseSoon() {
  // The delay runs as a coroutine on this node, so nothing is started while the node is inactive.
  if (!node()->ActiveInHierarchy()) return;
  StartCoroutine(core::CommonUtils::DoWaitFor(kCloseDelay, [this] { Close(true); }));
}

}  // namespace UITesvo
