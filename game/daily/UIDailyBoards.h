// The score screens beside the calendar: the seven-day screen (UIDaily3: a crown per
// day of the score window and the window's scores) and the score board (UIDaily2:
// today's and the window's best scores, the window bar and today's best game). Both
// read the score window of the statistics (ScoreStats).
//
// UIDaily3 layout fields: showTabBtn (bool), uiTab1SelectedBtn, uiTab2SelectedBtn (the
//   marked looks), uiTab1SelectBtn, uiTab2SelectBtn, uiConfirmBtn (buttons),
//   uiTab1ContentGo, uiTab2ContentGo, uiGetCrownGo, and the anchor lists
//   uiDailyItemGoList, uiDailyHistoryItemGoList (rows made from "Prefabs/UI_Daily3Item"
//   and "Prefabs/UI_Daily3HistoryItem").
// UIDaily3Item fields: ani (optional), uiUndoneGo, uiDoneGo, uiDayLabel.
// UIDaily3HistoryItem fields: uiDate, uiScore, uiNo (texts), uiIconGo, uiBGGo.
//
// UIDaily2 layout fields: uiNewGameBtn, uiConfirmBtn (buttons); uiTabToggle (two
//   toggles: today, seven days); todayList, day7List (anchor lists; rows from
//   "Prefabs/UI_Daily2Item"); todayGo, day7Go, day30Go; uiCrown01, uiCrown03, uiCrown07
//   (toggles); uiDay7Toggle (7 toggles), uiDay7Record (7 nodes); uiTodayTipGo with the
//   texts uiTodayTipScore, uiTodayTipTime, uiTodayTipMoves, uiTodayTipDate; uiTodayTipBtn
//   (the node that shows the tip while pressed).
// UIDaily2Item fields: uiDate, uiScore, uiIndex (texts), uiBestGo.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/input/Pointer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/ui/UIDialog.h"

namespace UITesvo {

// ---------------------------------------------------------------- seven-day screen

class UIDaily3Item : public engine::Behaviour {
 public:
  static constexpr const char* DONE_ANI = "GetCrown_spring_in_02";
  engine::Animator* ani = nullptr;
  engine::Node* uiUndoneGo = nullptr;
  engine::Node* uiDoneGo = nullptr;
  engine::Text* uiDayLabel = nullptr;

  void SetDay(int day);
  void SetDone(bool done, bool playAni = false);
  bool Done() const { return uiDoneGo && uiDoneGo->ActiveSelf(); }

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
};

class UIDaily3HistoryItem : public engine::Behaviour {
 public:
  engine::Text* uiDate = nullptr;
  engine::Text* uiScore = nullptr;
  engine::Text* uiNo = nullptr;
  engine::Node* uiIconGo = nullptr;
  engine::Node* uiBGGo = nullptr;

  // Row `number` (1-based) with no score yet: "--", no icon, the stripe on odd rows.
  void Init(int number);
  void SetScore(const std::string& date, int score);
  void ShowIcon(bool show);

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
};

class UIDaily3 : public UIDialog {
 public:
  bool showTabBtn = false;
  engine::Node* uiTab1SelectedBtn = nullptr;
  engine::Node* uiTab2SelectedBtn = nullptr;
  engine::Button* uiTab1SelectBtn = nullptr;
  engine::Button* uiTab2SelectBtn = nullptr;
  engine::Button* uiConfirmBtn = nullptr;
  engine::Node* uiTab1ContentGo = nullptr;
  engine::Node* uiTab2ContentGo = nullptr;
  engine::Node* uiGetCrownGo = nullptr;
  std::vector<UIDaily3Item*> dailyItemList;
  std::vector<UIDaily3HistoryItem*> dailyHistoryItemList;

  // Shows tab 1 (the crowns) or tab 2 (the scores).
  void SelectTab(int tab);
  void OnConfirmBtn() { Close(true); }
  // Fills both lists from the score window.
  void ShowData();
  // The crown of window day `dayIndex` (0..6) is won: the screen opens, then that day's
  // crown arrives with the crown-won effect. `callback` runs after the screen closes.
  void Show7DayWinCrownAni(int dayIndex, std::function<void()> callback);

 protected:
  void Awake() override { Bind(); }
  void AfterShow() override { ShowData(); }

 private:
  void Bind();
  engine::Routine DoShowCrown(int dayIndex);
  bool bound_ = false;
};

// ---------------------------------------------------------------- score board

class UIDaily2Item : public engine::Behaviour {
 public:
  engine::Text* uiDate = nullptr;
  engine::Text* uiScore = nullptr;
  engine::Text* uiIndex = nullptr;
  engine::Node* uiBestGo = nullptr;

  void Init(int index);
  void Set(const std::string& date, int score, bool best);

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  bool bound_ = false;
};

// Shows a node while the pointer is held down on this one.
class UIHoldToShow : public engine::Behaviour,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler {
 public:
  engine::Node* target = nullptr;
  void OnPointerDown(engine::PointerEventData& event) override;
  void OnPointerUp(engine::PointerEventData& event) override;
};

class UIDaily2 : public UIDialog {
 public:
  engine::Button* uiNewGameBtn = nullptr;
  engine::Button* uiConfirmBtn = nullptr;
  std::vector<engine::Toggle*> uiTabToggle;
  std::vector<UIDaily2Item*> todayList;
  std::vector<UIDaily2Item*> day7List;
  engine::Node* todayGo = nullptr;
  engine::Node* day7Go = nullptr;
  engine::Node* day30Go = nullptr;
  engine::Toggle* uiCrown01 = nullptr;
  engine::Toggle* uiCrown03 = nullptr;
  engine::Toggle* uiCrown07 = nullptr;
  std::vector<engine::Toggle*> uiDay7Toggle;
  std::vector<engine::Node*> uiDay7Record;
  engine::Node* uiTodayTipGo = nullptr;
  engine::Text* uiTodayTipScore = nullptr;
  engine::Text* uiTodayTipTime = nullptr;
  engine::Text* uiTodayTipMoves = nullptr;
  engine::Text* uiTodayTipDate = nullptr;

  // Starts a normal game with the given reason after the board has closed (default:
  // the table controller through the game link).
  std::function<void(const std::string& reason)> startNewGame;

  void ShowData();
  void OnNewGameBtn();
  void OnConfirmBtn() { Close(true); }
  // 0: today's scores, 1: the seven days'.
  void ShowTab(int tab);

 protected:
  void Awake() override { Bind(); }
  void Start() override { ShowData(); }
  void BeforeShow() override { ShowData(); }
  void AfterShow() override;

 private:
  void Bind();
  void ShowWindowBar();
  void ShowTodayTip();
  bool bound_ = false;
};

}  // namespace UITesvo
