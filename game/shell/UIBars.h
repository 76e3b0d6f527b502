// The two bars around the card table: the bottom bar (game menu, hint, undo, goals and
// theme buttons, expand/collapse motion, left-hand layout, the flashing play marker
// and the tips) and the top bar (score, moves, clock). Each exists twice, one per
// orientation copy, made from Prefabs/UIBottom(_L) and Prefabs/UITop(_L).
//
// UIBottom layout fields (child paths unless said otherwise):
//   uiGoalsBtn, uiThemeBtn, uiGameBtn, uiHintBtn, uiUndoBtn   buttons (an Animator on
//                                                           the goals button plays its clips)
//   uiUpDownBtn                                             toggle: bar expanded
//   uiBackGroundGo                                          button over the bar
//   uiThemeTipGo, uiDailyTipGo                              tip markers
//   uiHintBtnDisabled, uiHintBtnEnabled, uiUndoBtnDisabled, uiUndoBtnEnabled  looks
//   uiPlayFlash                                             the play marker that flashes
//   uiArrow                                                 the toggle's arrow (turns)
//   uiAutoPlayBtn                                           auto-complete button (optional)
//   uiMagicWand, magicStic                                  wand button, its count badge (optional)
//   uiMagicWandEnabled, uiMagicWandDisabled                 the wand button's looks (optional)
//   uiDealinfo, uiLeftCorner, uiRightCorner                 deal-type label, its corners (optional)
//   leftContainer, rightContainer                           [3 placeholder paths each]
//   wandContainer                                           [left, right]: where the wand
//                                                           button sits for each hand (optional)
//   uiDevAdGo, uiAdIconNewGame                              the self-promotion icon's holder and
//                                                           the icon (optional)
//   adIconContainer                                         [left, right]: where the holder sits
//                                                           for each hand (optional)
//   slides: [{"path": p, "offset": [x, y]}]                 what collapsing moves, how far
//   orientation                                             0 portrait copy, 1 landscape (number)
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/core/Callback.h"

namespace TesvoSDK {
struct SelfAdIconData;
}

namespace engine {
class Animator;
}

namespace UITesvo {

class UIAdIconNewGame;
class UIGameTipBox;
class UIMagicWandButton;
class UIStatistics;
class UIDialog;

class UIBottom : public engine::Behaviour {
 public:
  engine::Button* uiGoalsBtn = nullptr;
  // The goals button's clips (the Animator on its node; optional).
  engine::Animator* goalsAnim = nullptr;
  engine::Button* uiThemeBtn = nullptr;
  engine::Button* uiGameBtn = nullptr;
  engine::Button* uiHintBtn = nullptr;
  engine::Button* uiUndoBtn = nullptr;
  engine::Toggle* uiUpDownBtn = nullptr;
  engine::Button* uiBackGroundGo = nullptr;
  engine::Node* uiThemeTipGo = nullptr;
  engine::Node* uiDailyTipGo = nullptr;
  engine::Node* uiHintBtnDisabled = nullptr;
  engine::Node* uiHintBtnEnabled = nullptr;
  engine::Node* uiUndoBtnDisabled = nullptr;
  engine::Node* uiUndoBtnEnabled = nullptr;
  engine::Node* uiPlayFlash = nullptr;
  engine::Node* uiArrow = nullptr;
  // Plays the game out while the table offers it, where the bar covers the table's own offer.
  engine::Button* uiAutoPlayBtn = nullptr;
  // The deal-type label and the two corners it moves between with the hand (optional).
  engine::Node* uiDealinfo = nullptr;
  engine::Node* uiLeftCorner = nullptr;
  engine::Node* uiRightCorner = nullptr;
  // The magic wand: its button, the count badge ("+" when none is left) and its looks.
  engine::Button* uiMagicWand = nullptr;
  engine::Text* magicStic = nullptr;
  engine::Node* uiMagicWandEnabled = nullptr;
  engine::Node* uiMagicWandDisabled = nullptr;
  // This orientation's dialogs (set by the screen controller).
  UIGameTipBox* uiGameTipBox = nullptr;
  UIStatistics* uiStatistics = nullptr;
  std::array<engine::Node*, 3> leftContainer{};
  std::array<engine::Node*, 3> rightContainer{};
  std::array<engine::Node*, 2> wandContainer{};
  // The wand button's badge and idle clip (on the uiMagicWand node; optional).
  UIMagicWandButton* wandButton = nullptr;
  // Self-promotion: the icon's holder (it goes to the corner of the goals and theme
  // buttons and slides out sideways when the bar collapses) and the icon in it.
  engine::Node* uiDevAdGo = nullptr;
  UIAdIconNewGame* uiAdIconNewGame = nullptr;
  std::array<engine::Node*, 2> adIconContainer{};
  // The self-promotion manager had an advert to show at the last check.
  bool selfAdInit = false;
  bool isMenuAnimPlaying = false;

  // Seconds between the checks for a self-promotion advert, and how many are made.
  static constexpr float SELF_AD_CHECK_SECONDS = 5;
  static constexpr int SELF_AD_CHECKS = 31;

  // The bar was shown: layout, button looks, and the bar expands after 0.2 s.
  void OnShow();
  void SetLayout();
  void SetBottomBtnState();
  void ToggleMenu(bool isOn);
  void ShowFlashing(bool show);
  bool Flashing() const { return flashing_; }
  void ShowDailyTips(bool show);
  void ShowThemeTips(bool show);
  void ShowOptionTips(bool) {}
  // "uibuttonGoalanim": the goals button calls for attention when a goal completes
  // ("GoalsTipOn", "GoalsComplete") and settles when the goals screen closes with
  // nothing left to collect ("GoalsTipOff", "Idle1"); the bar expands to show it.
  void PlayAnim(const std::string& name, const std::string& compent);
  // Opens `dialog` with animation unless the table finishes by itself.
  void ShowDialog(UIDialog* dialog);
  // Expanded and at rest.
  bool Expanded() const { return expanded_ && !isMenuAnimPlaying; }
  // True when no expand/collapse motion runs.
  bool IsCollapse() const { return !isMenuAnimPlaying; }
  // Connects this orientation's game menu (its statistics and daily entries).
  void SetDialogs(UIGameTipBox* menu, UIStatistics* statistics);

  void OnGameBtn();
  void OnHintBtn();
  void OnUndoBtn();
  void OnGoalsBtn();
  void OnThemeBtn();
  // Uses a wand, or with none left offers a video for one.
  void OnMagicWandBtn();
  // Badge text and usable look of the wand button, from the count and the table.
  void RefreshMagicWand();
  void OnStatisticsBtn();
  void OnDailyBtn();
  // The back key as the bar answers it: true when one of its dialogs took it.
  bool OnEscapeKeyDown();

  // Shows the self-promotion icon with a fresh pick when an advert may show and the
  // bar is the portrait one; hides it otherwise.
  void ShowDevAdButton();
  // "SelfAdIconRefresh": a new pick, while the bar is shown.
  void OnRefreshSelfAdIcon();
  // The icon was tapped: the self-promotion advert of its app.
  void ShowSelfAdDialog(const TesvoSDK::SelfAdIconData& iconData);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Slide {
    engine::Node* node = nullptr;
    engine::Vec2 home, offset;
  };
  void Bind();
  void Place(engine::Node* n, engine::Node* placeholder);
  void Place(engine::Button* button, engine::Node* placeholder) {
    if (button) Place(button->node(), placeholder);
  }
  void StartMotion(bool expand, float delay);
  void ApplyMotion();
  void BindSelfAdIcon();
  engine::Routine CheckSelfAd();

  bool bound_ = false;
  bool expanded_ = false;
  bool flashing_ = false;
  int orientation_ = 0;   // "orientation" field: 0 portrait copy, 1 landscape
  int lookEnabled_ = -1;  // the hint and undo look last applied
  int wandLook_ = -1;     // the wand look last applied
  float progress_ = 0;    // 0 collapsed .. 1 expanded
  float delay_ = 0;
  float flashClock_ = 0;
  float adIconSide_ = -1;  // -1: the icon's holder is on the left, slides out leftwards
  std::vector<Slide> slides_;
  engine::RoutineId selfAdCheck_ = 0;
  core::Callback<> startListener_, finishListener_, selfAdRefreshListener_;
};

// Layout fields: uiScore, uiTime, uiMoves (texts), uiOptionBtn, uiGoalBtn (buttons).
class UITop : public engine::Behaviour {
 public:
  engine::Text* uiScore = nullptr;
  engine::Text* uiTime = nullptr;
  engine::Text* uiMoves = nullptr;
  engine::Button* uiOptionBtn = nullptr;
  engine::Button* uiGoalBtn = nullptr;
  int num = 0;

  // Writes the running game's score, moves and clock into the texts.
  void Refresh();

 protected:
  void Awake() override;
  void FixedUpdate() override { Refresh(); }
  void OnDestroy() override;

 private:
  core::Callback<int> layoutListener_;
};

}  // namespace UITesvo
