/*
 * Fills a grid with one toggle item per backdrop and passes the player's tap on to DataBackdrop.
 * Showing the dialog starts the Refresh routine, which adds shipped pictures first, then loads the
 * player's files one after another across frames, and last marks the stored choice. listBuilt_ is
 * set only after a complete build, so later showings just repeat the marking. An item's
 * textureName links the two directions: it is what a tap stores and what SelectStored compares.
 */
#include "game/custom/UIBackdrop.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/custom/CustomUiSupport.h"
#include "game/custom/DataBackdrop.h"
#include "game/custom/GameSetting.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

namespace {

// "file:///data/BG/a.png" for "/data/BG/a.png".
std::string FileUrl(const std::string& path) {
  return (!path.empty() && path.front() == '/') ? "file://" + path : "file:///" + path;
}

}  // namespace

// ---------------------------------------------------------------- item

UIBackdropItem* UIBackdropItem::Create(engine::Node* parent, engine::SpritePtr texture) {
  UIBackdropItem* item = InstantiatePickerItem<UIBackdropItem>(parent, kLayout, "UIBackdropItem");
  if (!item) return nullptr;
  // Under a parent that is still waking up, the item's own Awake may come later.
  item->Bind();
  if (item->uiTexture) item->uiTexture->SetSprite(std::move(texture));
  JoinParentToggleGroup(item->toggle, parent);
  // Added after the item has joined the group, so a change caused by joining does not reach
  // OnItemClick while textureName is still empty.
  if (item->toggle) item->toggle->onValueChanged.AddListener([item](bool isOn) { item->OnItemClick(isOn); });
  return item;
}

void UIBackdropItem::Awake() {
  Bind();
}

void UIBackdropItem::Bind() {
  // Create and Awake both call this, in either order; the flag makes the second call do nothing.
  if (bound_) return;
  bound_ = true;
  if (engine::Node* n = OptionalNode(*this, "uiTexture")) uiTexture = n->GetComponent<engine::Image>();
  if (Fields().contains("uiInviteLockIconGo")) uiInviteLockIconGo = OptionalNode(*this, "uiInviteLockIconGo");
  if (Fields().contains("uiNewIconGo")) uiNewIconGo = OptionalNode(*this, "uiNewIconGo");
  toggle = GetComponent<engine::Toggle>();
  // Comes after the icon lookups, because it hides the icons they found.
  SetLockType(LOCK_TYPE::none);
}

// Every backdrop is free; the lock marks stay hidden.
void UIBackdropItem::SetLockType(LOCK_TYPE type) {
  lockType_ = type;
  SetActiveOf(uiInviteLockIconGo, type == LOCK_TYPE::invite_lock);
  SetActiveOf(uiNewIconGo, false);
}

void UIBackdropItem::OnItemClick(bool isOn) {
  // Switching off is ignored: when the choice moves within the group, only the item switched on
  // stores its name.
  if (!isOn) return;
  if (game::DataBackdrop* data = game::DataBackdrop::Instance()) data->ChooseBackdrop(textureName);
}

// ---------------------------------------------------------------- dialog

void UIBackdrop::Awake() {
  Bind();
}

void UIBackdrop::Bind() {
  if (bound_) return;
  bound_ = true;
  uiScrollView = Fields().contains("uiScrollView") ? OptionalNode(*this, "uiScrollView") : nullptr;
  uiGrid = OptionalNode(*this, "uiGrid");
  uiDoneBtn = ButtonField(*this, "uiDoneBtn");
  // The flag above keeps this listener from being added twice, which would close the dialog twice
  // per click.
  if (uiDoneBtn) uiDoneBtn->onClick.AddListener([this] { Close(true); });
}

void UIBackdrop::RefreshBackdrop() {
  Bind();
  // Nothing starts while the dialog is inactive; AfterShow asks again at the next showing.
  if (!node()->ActiveInHierarchy()) return;
  // An earlier run must end first, or two routines would both append to itemList.
  StopCoroutine(routine_);
  // Set before the start, since Refresh clears it at its end.
  refreshing_ = true;
  routine_ = StartCoroutine(Refresh());
}

UIBackdropItem* UIBackdrop::AddItem(engine::SpritePtr texture, const std::string& name) {
  if (!uiGrid) return nullptr;
  UIBackdropItem* item = UIBackdropItem::Create(uiGrid, std::move(texture));
  if (!item) return nullptr;
  item->textureName = name;
  // A column count of 0 or less in the layout is treated as 1.
  const int columns = std::max(1, IntField(Fields(), "columns", 3));
  const engine::Vec2 cell = Vec2Field(Fields(), "cellSize", {200, 200});
  const float margin = 10;
  // The list size before the push is the new item's index, so the first item gets 0; the content
  // is fitted below with the size after the push.
  PlaceInGrid(item->node(), static_cast<int>(itemList.size()), columns, cell, {margin, margin});
  itemList.push_back(item);
  FitGridContent(uiGrid, static_cast<int>(itemList.size()), columns, cell.y, margin);
  return item;
}

engine::Routine UIBackdrop::Refresh() {
  game::DataBackdrop* data = game::DataBackdrop::Instance();
  // Without DataBackdrop the build is skipped and listBuilt_ stays false, so a later showing tries
  // again.
  if (!listBuilt_ && data) {
    // A build cut short (the picker closed meanwhile) starts again from nothing.
    for (UIBackdropItem* item : itemList) engine::Node::Destroy(item->node());
    itemList.clear();
    for (const std::string& name : data->resourcesBackdrop) {
      engine::SpritePtr picture = engine::Resources::Exists(game::DataBackdrop::ResourcePath(name))
                                      ? engine::Resources::LoadSprite(game::DataBackdrop::ResourcePath(name))
                                      : nullptr;
      // A shipped name whose picture is missing still gets an item, with no sprite, and can be
      // chosen; player files that fail are left out instead.
      AddItem(std::move(picture), name);
    }
    co_await engine::WaitFrame{};
    // Copied because the loop pauses between frames, during which a change to the original list
    // would break the iteration.
    const std::vector<std::string> paths = data->dataPathBackdrop;
    for (const std::string& path : paths) {
      // Shared with the callback, so an answer that arrives after this routine was stopped still
      // has somewhere to go.
      auto result = std::make_shared<std::optional<engine::net::WebResponse>>();
      engine::net::WebRequests::Get(FileUrl(path),
                                    [result](const engine::net::WebResponse& r) { *result = r; });
      while (!result->has_value()) co_await engine::WaitFrame{};
      if (!(*result)->ok()) {
        engine::log::Warning("UIBackdrop: " + path + " did not load (" + (*result)->error + "); left out");
        continue;
      }
      // The response only shows that the file could be read; the picture itself is made from the
      // path.
      if (engine::SpritePtr picture = PictureFileSprite(path)) AddItem(std::move(picture), path);
    }
    listBuilt_ = true;
  }
  // Reached on every refresh, so the marking comes at least one frame after the request even when
  // the list already exists.
  co_await engine::WaitFrame{};
  for (UIBackdropItem* item : itemList) item->SetLockType(UIBackdropItem::LOCK_TYPE::none);
  SelectStored();
  refreshing_ = false;
}

// Switches on the stored backdrop's item without raising its tap; a stored backdrop
// with no item (a picture file gone since) leaves every item off.
void UIBackdrop::SelectStored() {
  const game::GameSetting* setting = game::GameSetting::Instance();
  const std::string stored = setting ? setting->backdrop : std::string();
  UIBackdropItem* chosen = nullptr;
  for (UIBackdropItem* item : itemList)
    if (item->textureName == stored) {
      chosen = item;
      break;
    }
  if (chosen && chosen->toggle) {
    // Raising the change would run OnItemClick and store the same choice again.
    chosen->toggle->SetIsOn(true, false);
    return;
  }
  if (auto* group = uiGrid ? uiGrid->GetComponent<engine::ToggleGroup>() : nullptr)
    group->SetAllTogglesOff(false);
}

}  // namespace UITesvo
