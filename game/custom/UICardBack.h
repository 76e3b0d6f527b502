// The card-back picker: one item per card back of the sprite cache (Card-Back-BG-01
// upwards, ending at the first number without a sprite); the chosen back's item is
// switched on each time the picker is shown. Choosing one stores it and broadcasts
// "card_back_changed".
//
// UICardBack layout fields: uiScrollView (optional), uiGrid (parent of the items, with
//   a ToggleGroup), uiDoneBtn (button), columns (int, default 4), cellSize ([w, h],
//   default [150, 200]).
// UICardBackItem layout fields (Prefabs/UICardBackItem): uiTexture (image); the Toggle
//   sits on the root.
#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/ui/UIDialog.h"

namespace engine {
class Button;
class Image;
class Node;
class Toggle;
}  // namespace engine

namespace UITesvo {

class UICardBackItem : public engine::Behaviour {
 public:
  static constexpr const char* kLayout = "Prefabs/UICardBackItem";

  engine::Image* uiTexture = nullptr;
  std::string textureName;
  int lockType = 0;  // always 0: every back is free
  engine::Toggle* toggle = nullptr;

  // A new item under `parent`, in the parent's toggle group.
  static UICardBackItem* Create(engine::Node* parent);
  // Shows the back `name` of the sprite cache.
  void SetData(const std::string& name);
  // When on: the back is stored and "card_back_changed" broadcast.
  void OnItemClick(bool isOn);

 protected:
  void Awake() override;

 private:
  void Bind();
  bool bound_ = false;
};

class UICardBack : public UIDialog {
 public:
  engine::Node* uiScrollView = nullptr;
  engine::Node* uiGrid = nullptr;
  std::vector<UICardBackItem*> itemList;
  UICardBackItem* currentSelected = nullptr;
  engine::Button* uiDoneBtn = nullptr;

  // One frame later, switches on the stored back's item.
  void RefreshCardBack();

 protected:
  void Awake() override;
  void AfterShow() override { RefreshCardBack(); }

 private:
  void Bind();
  void BuildItems();
  engine::Routine SelectNextFrame();
  void SelectStored();
  bool bound_ = false;
};

}  // namespace UITesvo
