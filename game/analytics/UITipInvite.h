// The yes/no invitation dialog ("Prefabs/UITipInvite").
// Layout fields (child paths): uiLaterBtn, uiConfirmBtn.
#pragma once

#include <functional>

#include "engine/ui/Controls.h"
#include "game/ui/UIDialog.h"

namespace TesvoGame {

class UITipInvite : public UITesvo::UIDialog {
 public:
  engine::Button* uiLaterBtn = nullptr;
  engine::Button* uiConfirmBtn = nullptr;
  std::function<void(bool)> cb;
  // Sends the invitation (the table controller's SendInvitation); logs until connected.
  std::function<void()> sendInvitation;

  // Keeps `callback` and shows the dialog (`show` is the animation flag).
  void ShowNY(bool show, std::function<void(bool)> callback);
  // Closes, then reports false.
  void OnLaterBtn();
  // Sends the invitation, closes, then reports true.
  void OnConfirmBtn();

 protected:
  void Awake() override;

 private:
  // Finds the buttons and wires them, once (the layout starts inactive, so Awake may
  // come only with the first show).
  void Bind();
  bool bound_ = false;
};

// Registers UITipInvite with the layout loader.
void RegisterAnalyticsDialogs();

}  // namespace TesvoGame
