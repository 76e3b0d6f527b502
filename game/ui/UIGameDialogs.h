// The game's own small dialogs: the game menu (UIGameTipBox), the one-button alert
// (UIAlert), the two confirmation boxes (UIMessageBox, UIMessageBoxNY) and the
// deal-type label (UIDealinfo).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/ui/UIDialog.h"

namespace UITesvo {

// The game menu, opened and closed by the bottom bar's game button.
// Layout fields (child paths): uiNewGameBtn, uiRestartBtn, uiStatsBtn, uiScoreBtn,
// uiCancelBtn, uiDaily7Btn, uiDailyBtn, uiRandomlevelBtn, uiReplayDisabled,
// uiReplayEnabled, uiBackground. The bottom bar adds its own statistics and daily
// handlers to uiStatsBtn and uiDailyBtn.
class UIGameTipBox : public UIDialog {
 public:
  engine::Button* uiNewGameBtn = nullptr;
  engine::Button* uiRestartBtn = nullptr;
  engine::Button* uiStatsBtn = nullptr;
  engine::Button* uiScoreBtn = nullptr;
  engine::Button* uiCancelBtn = nullptr;
  engine::Button* uiDaily7Btn = nullptr;
  engine::Button* uiDailyBtn = nullptr;
  engine::Button* uiRandomlevelBtn = nullptr;
  engine::Node* uiReplayDisabled = nullptr;
  engine::Node* uiReplayEnabled = nullptr;
  engine::Button* uiBackground = nullptr;

  void OnNewGameBtn();
  void OnRandomLevelBtn();
  void OnRestartBtn();
  // Statistics, daily and cancel: the menu slides away.
  void HideMenu();
  void OnBackgroundBtn() { Close(true); }
  // Whether the restart entry is usable now (not won, a game has started).
  bool RestartEnabled() const { return restartEnabled_; }

 protected:
  void Awake() override;
  void BeforeShow() override;

 private:
  void Bind();
  bool bound_ = false;
  bool restartEnabled_ = false;
  bool hiding_ = false;
};

// The one-button alert (with an optional cancel button).
// Layout fields: title (text), uiConfirm (button), btnCancel (button node).
class UIAlert : public UIDialog {
 public:
  engine::Text* title = nullptr;
  engine::Node* btnCancel = nullptr;
  std::function<void()> confirmCallback;

  // title = the localised text of `titleText` (unchanged without an entry).
  void Init(const std::string& titleText, std::function<void()> cb, bool cancel);
  void OnConfirmBtn();
  void OnCancelBtn() { Close(true); }

 protected:
  void Awake() override;
  // Any close that is not a confirmation (cancel, back key, orientation switch)
  // forgets the callback: it belonged to this one opening only.
  void BeforeClose() override { confirmCallback = nullptr; }

 private:
  void Bind();
  bool bound_ = false;
};

// A confirmation box that shows and hides its own view. Layout fields: uiCancel,
// uiConfirm (buttons), uiText (text), animation (node with an Animation player),
// aniOpenName, aniCloseName (clip names).
class UIMessageBox : public engine::Behaviour {
 public:
  engine::Button* uiCancel = nullptr;
  engine::Button* uiConfirm = nullptr;
  engine::Animation* animation = nullptr;
  std::function<void(bool)> callback;
  std::string aniOpenName = "MessageBoxOpen";
  std::string aniCloseName = "MessageBoxClose";
  engine::Text* uiText = nullptr;

  void Show(bool show, const std::string& text, std::function<void(bool)> cb);
  bool IsShow() const { return node()->ActiveSelf(); }
  void OnConfirmBtn() { Answer(true); }
  void OnCancelBtn() { Answer(false); }
  // Closing: play the closing clip, wait 0.25 s, hide.
  void Hide();
  bool Closing() const { return closing_; }

 protected:
  void Awake() override;

 private:
  void Bind();
  void Answer(bool yes);
  bool bound_ = false;
  bool closing_ = false;
};

// The same box with its two buttons in the other order (the layout decides).
class UIMessageBoxNY : public UIMessageBox {};

// The deal-type label: one text per game type, the current one shown on "deal_info".
// Layout field: "texts": [paths], indexed by game type.
class UIDealinfo : public engine::Behaviour {
 public:
  std::vector<engine::Node*> texts;
  void OnDealInfo(int gameType);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace UITesvo
