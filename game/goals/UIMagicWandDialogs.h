// The wand's two dialogs: the fetch dialog (watch a rewarded video for a wand) and the
// reward dialog that tells the player a wand was received. Their rules live in
// FetchMagicWandLogic; these views show what it answers.
//
// UIFetchMagicWand layout fields: btnClose, btnWatch (buttons), uiTimes (text),
//   uiEnabled, uiDisabled (the watch button's looks).
// UIMagicWandReward layout fields: btnGet, btnClose (buttons).
#pragma once

#include <functional>
#include <string>

#include "game/goals/MagicWandUi.h"
#include "game/ui/UIDialog.h"

namespace engine {
class Button;
class Text;
class Node;
}  // namespace engine

namespace UITesvo {

class UIMagicWandReward;

class UIFetchMagicWand : public UIDialog {
 public:
  engine::Button* btnClose = nullptr;
  engine::Button* btnWatch = nullptr;
  engine::Text* uiTimes = nullptr;
  engine::Node* uiEnabled = nullptr;
  engine::Node* uiDisabled = nullptr;
  // Where the "not ready" alert and the reward go (set by the screen controller).
  std::function<void(const std::string& text)> showAlert;
  UIMagicWandReward* reward = nullptr;

  void UpdateView();
  void OnWatchClick();
  void OnCloseClick() { Close(true); }

 protected:
  void Awake() override;
  void BeforeShow() override;

 private:
  void Bind();
  void Apply(const game::FetchMagicWandLogic::View& view);
  bool bound_ = false;
  game::FetchMagicWandLogic logic_;
};

class UIMagicWandReward : public UIDialog {
 public:
  void OnGetClick();
  void OnCloseClick() { OnGetClick(); }

 protected:
  void Awake() override;

 private:
  bool bound_ = false;
};

// Makes both dialogs nameable in layouts (once, before they are instantiated).
void RegisterMagicWandDialogs();

}  // namespace UITesvo
