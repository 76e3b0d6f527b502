// The daily challenge calendar: one month of 42 day cells (row by row, Sunday first)
// with crowns on solved days, the platinum crown on the month's best day, the month's
// medals and progress, the all-time crown count, and the play / replay / unlock-play
// buttons for the selected day. It pages between the current month and the one
// before it. "Today" is the local date of the engine's clock.
//
// Layout fields (child paths unless said otherwise):
//   dateObjParent            parent of the cells; the cells are made from the layout
//                            named by "dateItemLayout" (default "UIDailyItem", whose
//                            ready-made views the ObjectInfo pool hands out)
//   cellStep                 [x, y] distance between cell centres (default [80, 70])
//   uiTitle, uiDayTitle, uiDayState, uiAllWinTimes, uiTotalDays          texts
//   uiPageButtonNext, uiPageButtonPrv, uiPlayButton, uiUnlockPlayButton,
//   uiCloseButton, uiReplayButton, uiInfoButton, uiBackgroundButton       buttons
//   uiGetCrown               the crown-won effect
//   uiCheckToggle            the reminder toggle (setting `notify`)
//   uiDailyInfo              the help pager (a UIDailyInfo; optional)
//   uiProgress               progress bar (its width follows the solved share of
//                            "progressWidth", default 454); with "medalsFollowDays"
//                            the uiMedalTipButton nodes (siblings of the bar's track)
//                            move to where the bar reaches 10, 20 and every day
//   uiMedalBarIcon, uiMedalTopIcon, uiDayStateIcon, uiMedalTipBox,
//   uiMedalTipBoxStatus, uiMedalTipBoxProgress, uiMedalTipBoxTitle,
//   uiMedalTipButton                                                     lists of 3
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/daily/UIDate.h"
#include "game/ui/UIDialog.h"

namespace UITesvo {

class UIDailyInfo;

class UIDaily : public UIDialog {
 public:
  static constexpr int kCells = 42;
  static constexpr int kColumns = 7;
  static constexpr const char* SOLVED_COLOR = "<color=#17b146>";
  static constexpr const char* UNSOLVED_COLOR = "<color=#ff001e>";
  static constexpr const char* COLOR_END = "</color>";
  static constexpr float kCrownEffectSeconds = 3.f;
  static constexpr float kCrownRedrawSeconds = 1.f;

  engine::Node* dateObjParent = nullptr;
  std::vector<UIDate*> dateList;
  engine::Text* uiTitle = nullptr;
  engine::Text* uiDayTitle = nullptr;
  engine::Text* uiDayState = nullptr;
  engine::Text* uiAllWinTimes = nullptr;
  engine::Text* uiTotalDays = nullptr;
  engine::Button* uiPageButtonNext = nullptr;
  engine::Button* uiPageButtonPrv = nullptr;
  engine::Button* uiPlayButton = nullptr;
  engine::Button* uiUnlockPlayButton = nullptr;
  engine::Button* uiCloseButton = nullptr;
  engine::Button* uiReplayButton = nullptr;
  engine::Button* uiInfoButton = nullptr;
  // The seven-day screen and the score board (optional layout fields).
  engine::Button* ui7DayButton = nullptr;
  engine::Button* uiScoreBoardButton = nullptr;
  engine::Node* uiGetCrown = nullptr;
  engine::Toggle* uiCheckToggle = nullptr;
  UIDailyInfo* uiDailyInfo = nullptr;
  engine::Node* uiProgress = nullptr;
  std::array<engine::Node*, 3> uiMedalBarIcon{};
  std::array<engine::Node*, 3> uiMedalTopIcon{};
  std::array<engine::Node*, 3> uiDayStateIcon{};  // unsolved, crown, platinum
  std::array<engine::Node*, 3> uiMedalTipBox{};
  std::array<engine::Text*, 3> uiMedalTipBoxStatus{};
  std::array<engine::Text*, 3> uiMedalTipBoxProgress{};
  std::array<engine::Text*, 3> uiMedalTipBoxTitle{};  // what the medal asks (optional)
  UIDate* selectedDate = nullptr;

  // ---- what the calendar asks of the rest of the game (safe defaults log a line) ----
  // Shows the table and starts the daily deal of the date (called just before the
  // calendar closes).
  std::function<void(const engine::DateTime&)> playDaily;
  // The close button was pressed (the shell forgets that the calendar came from the
  // daily notice).
  std::function<void()> onCloseBtn;
  // Rewarded video for unlock-play; default: the installed RewardedVideo.
  std::function<bool()> videoReady;
  std::function<void(std::function<void()> finished)> showVideo;
  // Analytics design event (default: the goals analytics' simple event).
  std::function<void(const std::string&)> designEvent;
  // Today's local date (default: the engine's clock).
  std::function<engine::DateTime()> today;
  // Open the seven-day screen over the calendar, and the score board in its place
  // (DailyDialogs connects both to the copies of the same orientation).
  std::function<void()> showSevenDays;
  std::function<void()> showScoreBoard;

  void ShowMonthData(int year, int month);
  // The current month (and the previous-month button).
  void OnNextBtn();
  // The month before the current one (and the next-month button).
  void OnPrvBtn();
  void OnDateClick(UIDate* cell);
  void SetSelectedData(int year, int month, int day);
  void OnPlayBtn();
  void OnUnlockPlayBtn();
  void OnCloseBtn();
  void OnNotifyChange(bool isOn);
  void OnInfoBtn();
  void On7DayBtn();
  void OnScoreBoardBtn();
  void OnMedal0TipClick() { ShowMedalTip(0); }
  void OnMedal1TipClick() { ShowMedalTip(1); }
  void OnMedal2TipClick() { ShowMedalTip(2); }
  void HideMedalTips();
  // The win celebrations: the calendar opens with `callback` as its after-close step.
  void ShowUIDailyWinCrownAni(const engine::DateTime& date, bool topScore, std::function<void()> callback);
  void ShowUIDailyWinMedalAni(int days, std::function<void()> callback);
  static std::string UppercaseFirst(const std::string& text);

  // ---- read-outs ----
  int ShowingYear() const { return showingYear_; }
  int ShowingMonth() const { return showingMonth_; }
  // The cell showing a date, or null.
  UIDate* CellOf(const engine::DateTime& date) const;
  // The medal tip's target for the shown month (10, 20 or its days).
  int MedalTarget(int k) const;
  // The translated full name of a month (1..12).
  static std::string MonthName(int month);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void AfterShow() override;
  // The help pager lives inside the calendar: it closes with it, so the back key never
  // lands on a pager that is no longer seen.
  void BeforeClose() override;

 private:
  void Bind();
  void BindFields();
  void WireControls();
  void BuildCells();
  engine::Node* TakeCell(const std::string& layout);
  void ShowMedals(int solved, int days);
  void ShowProgress(int solved, int days);
  void PlaceMedals(int days);
  void Select(UIDate* cell);
  void ShowDayStateIcon(int index);
  void ShowMedalTip(int k);
  void ShowCrownEffect(bool show);
  engine::DateTime Today() const;
  engine::Routine DoShowUIDailyWinCrownAni(engine::DateTime date, bool topScore);

  bool bound_ = false;
  bool listening_ = false;
  int showingYear_ = 0;
  int showingMonth_ = 0;
  float progressWidth_ = 454.f;
  std::array<engine::Node*, 3> uiMedalTipButtonNode_{};
};

}  // namespace UITesvo
