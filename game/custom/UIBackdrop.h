// The backdrop picker: the shipped backdrops, then the player's own picture files of
// the data folder "BG" (those that load), built the first time the picker is shown;
// the chosen backdrop's item is switched on. Choosing one stores it and broadcasts
// "backdrop_changed".
//
// UIBackdrop layout fields: uiScrollView (optional), uiGrid (parent of the items, with
//   a ToggleGroup), uiDoneBtn (button), columns (int, default 3), cellSize ([w, h],
//   default [200, 200]).
// UIBackdropItem layout fields (Prefabs/UIBackdropItem): uiTexture (image),
//   uiInviteLockIconGo, uiNewIconGo (optional nodes); the Toggle sits on the root.
#pragma once

#include <string>
#include <vector>

#include "engine/resources/Sprite.h"
#include "engine/routine/Routine.h"
#include "game/ui/UIDialog.h"

namespace engine {
class Button;
class Image;
class Node;
class Toggle;
}  // namespace engine

namespace UITesvo {

class UIBackdropItem : public engine::Behaviour {
 public:
  static constexpr const char* kLayout = "Prefabs/UIBackdropItem";
  enum class LOCK_TYPE { none = 0, rate_lock = 1, invite_lock = 2 };

  engine::Image* uiTexture = nullptr;
  std::string textureName;  // a shipped texture's name, or a picture file's full path
  engine::Node* uiInviteLockIconGo = nullptr;
  engine::Node* uiNewIconGo = nullptr;
  engine::Toggle* toggle = nullptr;

  LOCK_TYPE lockType() const { return lockType_; }
  void SetLockType(LOCK_TYPE type);

  // A new item under `parent` showing `texture`, in the parent's toggle group.
  static UIBackdropItem* Create(engine::Node* parent, engine::SpritePtr texture);
  // When on: the backdrop is stored and "backdrop_changed" broadcast.
  void OnItemClick(bool isOn);

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
  LOCK_TYPE lockType_ = LOCK_TYPE::none;
};

class UIBackdrop : public UIDialog {
 public:
  engine::Node* uiScrollView = nullptr;
  engine::Node* uiGrid = nullptr;
  std::vector<UIBackdropItem*> itemList;
  engine::Button* uiDoneBtn = nullptr;

  // Builds the list (first time only) and switches on the chosen backdrop's item.
  void RefreshBackdrop();
  // Whether the list is being built or the choice shown (tests wait on it).
  bool IsRefreshing() const { return refreshing_; }

 protected:
  void Awake() override;
  void AfterShow() override { RefreshBackdrop(); }

 private:
  void Bind();
  engine::Routine Refresh();
  UIBackdropItem* AddItem(engine::SpritePtr texture, const std::string& name);
  void SelectStored();
  bool bound_ = false;
  bool refreshing_ = false;
  bool listBuilt_ = false;
  engine::RoutineId routine_ = 0;
};

}  // namespace UITesvo
