// The card-face style switch: two style pictures in one toggle group; the first one's
// toggle is the switch (on: style 0, off: style 1). A change is stored and
// "card_front_changed" broadcast; the cards take the style when they are next made
// (the next start).
//
// Layout fields: uiCardFrontList (parent of the style toggles, with a ToggleGroup),
//   uiToggle (the style-0 toggle), uiOtherToggle (the style-1 toggle), uiSelect
//   (optional node shown over the chosen style), uiDoneBtn (button).
#pragma once

#include "game/ui/UIDialog.h"

namespace engine {
class Button;
class Node;
class Toggle;
}  // namespace engine

namespace UITesvo {

class UICardFront : public UIDialog {
 public:
  engine::Node* uiCardFrontList = nullptr;
  engine::Node* uiSelect = nullptr;
  engine::Button* uiDoneBtn = nullptr;
  engine::Toggle* uiToggle = nullptr;
  engine::Toggle* uiOtherToggle = nullptr;

  // style = 0 when on, 1 when off; stored and broadcast.
  void OnCardFrontChanged(bool isOn);

 protected:
  void Awake() override;
  void BeforeShow() override;

 private:
  void Bind();
  void MoveSelect();
  bool bound_ = false;
};

}  // namespace UITesvo
