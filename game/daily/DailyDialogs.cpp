/*
 * Builds the portrait and landscape copies of the daily screens and links each calendar to the
 * seven-day screen and score board of its own orientation. The setters then hand one callback to
 * both copies, passing over a copy that could not be created. Callbacks go to the screens that
 * exist at that moment, so Create has to run first.
 */
#include "game/daily/DailyDialogs.h"

namespace UITesvo {

namespace {

template <class T>
std::array<T*, 2> Pair(engine::Node* parent, const std::string& name) {
  // The name "UIDaily" yields "UIDaily" at index 0 and "UIDaily_L" at index 1.
  return {UIDialog::Create<T>(parent, name), UIDialog::Create<T>(parent, name + "_L")};
}

template <class T, class F>
void Each(const std::array<T*, 2>& pair, F&& set) {
  for (T* d : pair)
    if (d) set(*d);
}

}  // namespace

DailyDialogs DailyDialogs::Create(engine::Node* parent) {
  DailyDialogs d;
  d.uiDaily = Pair<UIDaily>(parent, "UIDaily");
  d.ui7Day = Pair<UIDaily3>(parent, "UIDaily3");
  d.uiDaily2 = Pair<UIDaily2>(parent, "UIDaily2");
  // Last: the notice opens over whatever else is up.
  d.uiDailyNotice = Pair<UIDailyNotice>(parent, "UIDailyNotice");
  for (int i = 0; i < 2; ++i) {
    UIDaily* calendar = d.uiDaily[i];
    if (!calendar) continue;
    UIDaily3* sevenDays = d.ui7Day[i];
    UIDaily2* scores = d.uiDaily2[i];
    // The seven-day screen only confirms: the calendar waits under it.
    calendar->showSevenDays = [sevenDays] {
      if (sevenDays) sevenDays->Show(true);
    };
    // The score board can start a game: the calendar makes way for it.
    calendar->showScoreBoard = [calendar, scores] {
      // Checked before closing, so a missing score board leaves the calendar open.
      if (!scores) return;
      calendar->Close(true);
      scores->Show(true);
    };
  }
  return d;
}

void DailyDialogs::SetPlayDaily(const std::function<void(const engine::DateTime&)>& fn) {
  Each(uiDaily, [&](UIDaily& d) { d.playDaily = fn; });
}

void DailyDialogs::SetCalendarCloseBtn(const std::function<void()>& fn) {
  Each(uiDaily, [&](UIDaily& d) { d.onCloseBtn = fn; });
}

void DailyDialogs::SetNoticeCallback(const std::function<void(bool)>& fn) {
  Each(uiDailyNotice, [&](UIDailyNotice& d) { d.nyCallback = fn; });
}

void DailyDialogs::SetStartNewGame(const std::function<void(const std::string&)>& fn) {
  Each(uiDaily2, [&](UIDaily2& d) { d.startNewGame = fn; });
}

bool DailyDialogs::Complete() const {
  for (int i = 0; i < 2; ++i)
    if (!uiDaily[i] || !uiDailyNotice[i] || !ui7Day[i] || !uiDaily2[i]) return false;
  return true;
}

}  // namespace UITesvo
