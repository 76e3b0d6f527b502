/*
 * Runs the daily calendar dialog, from binding its layout to starting a day's deal. Bind resolves
 * the layout fields, attaches the button listeners and creates the day cells once, and entry
 * points call it again because it may not have run yet. ShowMonthData is the central redraw: it
 * refills the cells from DataDaily, updates medals and progress, and ends in Select, which sets
 * the day text and the play buttons. Cell clicks arrive through Messenger and also end in Select.
 * Playing stores a callback holding the chosen date and then closes the dialog, while the win
 * celebrations store callbacks first and then open it.
 */
#include "game/daily/UIDaily.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "game/core/EventDefine.h"
#include "game/core/Format.h"
#include "game/core/Messenger.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/custom/LocalizedText.h"
#include "game/custom/ObjectInfo.h"
#include "game/daily/DataDaily.h"
#include "game/daily/UIDailyDialogs.h"
#include "game/goals/GoalsAnalytics.h"
#include "game/goals/MagicWandUi.h"
#include "game/stats/DataStatistics.h"
#include "game/ui/UIConstantString.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

namespace {

// Localization keys rather than display text. MonthName reads entry month - 1, so the calendar
// order must stay: month 3 reads entry 2, "march".
constexpr std::array<const char*, 12> kMonthKeys = {"january",   "february", "march",    "april",
                                                    "may",       "june",     "july",     "august",
                                                    "september", "october",  "november", "december"};

// A field holding a list of child paths, resolved in order (null where one is missing).
template <std::size_t N>
std::array<engine::Node*, N> NodeList(const engine::Behaviour& b, const char* field) {
  // Value-initialized, so each slot starts as null. A missing or non-array field returns the list
  // that way, and callers must expect null entries.
  std::array<engine::Node*, N> out{};
  const nlohmann::json& f = b.Fields();
  if (!f.contains(field) || !f[field].is_array()) return out;
  // Stops at the shorter of N and the layout's list, so extra entries are ignored and absent ones
  // stay null.
  for (std::size_t i = 0; i < N && i < f[field].size(); ++i) {
    // Skipping leaves this slot null instead of closing the gap. Later entries keep their index,
    // which matters because index k means the same medal in all the medal lists.
    if (!f[field][i].is_string()) continue;
    out[i] = b.node()->Find(f[field][i].get<std::string>());
    if (!out[i])
      engine::log::Warning("UIDaily: " + std::string(field) + "[" + std::to_string(i) + "] '" +
                           f[field][i].get<std::string>() + "' not found");
  }
  return out;
}

// Builds on NodeList, so positions are kept here too. A slot is null either when its node is
// missing or when the node carries no Text component.
template <std::size_t N>
std::array<engine::Text*, N> TextList(const engine::Behaviour& b, const char* field) {
  std::array<engine::Text*, N> out{};
  const auto nodes = NodeList<N>(b, field);
  for (std::size_t i = 0; i < N; ++i) {
    engine::Node* n = nodes[i];
    out[i] = n ? n->GetComponent<engine::Text>() : nullptr;
  }
  return out;
}

// An index outside the list hides every entry. ShowMedals relies on this by passing -1 when no
// medal has been won.
template <std::size_t N>
void ShowOnly(const std::array<engine::Node*, N>& list, int index) {
  for (std::size_t i = 0; i < N; ++i) SetActiveOf(list[i], static_cast<int>(i) == index);
}

// The color argument is already a complete opening tag, such as SOLVED_COLOR, so only the closing
// tag has to be added after the translated text.
std::string Colored(const char* color, const std::string& key) {
  return std::string(color) + core::CommonUtils::GetLocalizationValue(key) + UIDaily::COLOR_END;
}

// The month before (year, month).
void PreviousMonth(int& year, int& month) {
  // Decrements first and then wraps, so month 1 of 2025 becomes 0 and ends as month 12 of 2024.
  // Both arguments are changed in place.
  if (--month < 1) {
    month = 12;
    --year;
  }
}

}  // namespace

// ---------------------------------------------------------------- set-up

void UIDaily::Awake() {
  Bind();
  // The flag keeps the result of the registration, so a second Awake does not register twice and
  // OnDestroy unregisters only after a successful one.
  if (!listening_)
    listening_ = Messenger::ListenOrLog(true, EventDefine::ON_DAILY_ITEM_CLICK, this, &UIDaily::OnDateClick,
                                        "UIDaily");
}

// The registration was made with this object's pointer, so it has to be withdrawn before the
// object goes, or a later cell click would be delivered to a destroyed calendar.
void UIDaily::OnDestroy() {
  if (listening_)
    Messenger::ListenOrLog(false, EventDefine::ON_DAILY_ITEM_CLICK, this, &UIDaily::OnDateClick, "UIDaily");
  listening_ = false;
}

// Runs its body once, whichever of Awake, AfterShow, ShowMonthData or a celebration comes first. A
// second run would add each listener again, so one press would call its handler twice. BindFields
// must come first because the other two steps use the pointers it fills.
void UIDaily::Bind() {
  if (bound_) return;
  bound_ = true;
  BindFields();
  WireControls();
  BuildCells();
}

void UIDaily::BindFields() {
  const nlohmann::json& f = Fields();
  dateObjParent = OptionalNode(*this, "dateObjParent");
  uiTitle = TextField(*this, "uiTitle");
  uiDayTitle = TextField(*this, "uiDayTitle");
  uiDayState = TextField(*this, "uiDayState");
  uiAllWinTimes = TextField(*this, "uiAllWinTimes");
  uiTotalDays = TextField(*this, "uiTotalDays");
  uiPageButtonNext = ButtonField(*this, "uiPageButtonNext");
  uiPageButtonPrv = ButtonField(*this, "uiPageButtonPrv");
  uiPlayButton = ButtonField(*this, "uiPlayButton");
  uiUnlockPlayButton = ButtonField(*this, "uiUnlockPlayButton");
  uiCloseButton = ButtonField(*this, "uiCloseButton");
  uiReplayButton = ButtonField(*this, "uiReplayButton");
  uiInfoButton = ButtonField(*this, "uiInfoButton");
  // The seven-day and score board buttons are looked up only when the layout names them. Otherwise
  // the pointers stay null and WireControls skips them.
  if (Fields().contains("ui7DayButton")) ui7DayButton = ButtonField(*this, "ui7DayButton");
  if (Fields().contains("uiScoreBoardButton")) uiScoreBoardButton = ButtonField(*this, "uiScoreBoardButton");
  uiGetCrown = OptionalNode(*this, "uiGetCrown");
  if (engine::Node* n = OptionalNode(*this, "uiCheckToggle"))
    uiCheckToggle = n->GetComponent<engine::Toggle>();
  if (engine::Node* n = OptionalNode(*this, "uiDailyInfo")) uiDailyInfo = n->GetComponent<UIDailyInfo>();
  uiProgress = OptionalNode(*this, "uiProgress");
  // A missing or non-numeric width keeps the default from the class, which PlaceMedals and
  // ShowProgress then use as the full length of the bar.
  if (f.contains("progressWidth") && f["progressWidth"].is_number())
    progressWidth_ = f["progressWidth"].get<float>();
  uiMedalBarIcon = NodeList<3>(*this, "uiMedalBarIcon");
  uiMedalTopIcon = NodeList<3>(*this, "uiMedalTopIcon");
  uiDayStateIcon = NodeList<3>(*this, "uiDayStateIcon");
  uiMedalTipBox = NodeList<3>(*this, "uiMedalTipBox");
  uiMedalTipBoxStatus = TextList<3>(*this, "uiMedalTipBoxStatus");
  uiMedalTipBoxProgress = TextList<3>(*this, "uiMedalTipBoxProgress");
  uiMedalTipBoxTitle = TextList<3>(*this, "uiMedalTipBoxTitle");
  uiMedalTipButtonNode_ = NodeList<3>(*this, "uiMedalTipButton");
}

// Play and replay both play the selected day; the panel's background hides the tips.
void UIDaily::WireControls() {
  if (uiPageButtonNext) uiPageButtonNext->onClick.AddListener([this] { OnNextBtn(); });
  if (uiPageButtonPrv) uiPageButtonPrv->onClick.AddListener([this] { OnPrvBtn(); });
  if (uiUnlockPlayButton) uiUnlockPlayButton->onClick.AddListener([this] { OnUnlockPlayBtn(); });
  if (uiPlayButton) uiPlayButton->onClick.AddListener([this] { OnPlayBtn(); });
  if (uiReplayButton) uiReplayButton->onClick.AddListener([this] { OnPlayBtn(); });
  if (uiCloseButton) uiCloseButton->onClick.AddListener([this] { OnCloseBtn(); });
  if (uiInfoButton) uiInfoButton->onClick.AddListener([this] { OnInfoBtn(); });
  if (ui7DayButton) ui7DayButton->onClick.AddListener([this] { On7DayBtn(); });
  if (uiScoreBoardButton) uiScoreBoardButton->onClick.AddListener([this] { OnScoreBoardBtn(); });
  WireButton(*this, "uiBackgroundButton", [this] { HideMedalTips(); });
  // The index k is captured by value, so each button keeps its own medal number after the loop has
  // ended.
  for (int k = 0; k < 3; ++k) {
    engine::Node* n = uiMedalTipButtonNode_[static_cast<std::size_t>(k)];
    if (engine::Button* b = n ? n->GetComponent<engine::Button>() : nullptr)
      b->onClick.AddListener([this, k] { ShowMedalTip(k); });
  }
  // The saved setting is applied before the listener is attached, so this first assignment cannot
  // reach OnNotifyChange and be taken for a choice by the player.
  if (uiCheckToggle) {
    const game::GameSetting* setting = game::GameSetting::Instance();
    uiCheckToggle->SetIsOn(setting && setting->notify == 1, false);
    uiCheckToggle->onValueChanged.AddListener([this](bool on) { OnNotifyChange(on); });
  }
}

// A day cell: from the ready-made pool for the standard cell, otherwise built.
engine::Node* UIDaily::TakeCell(const std::string& layout) {
  if (layout == game::ObjectInfo::kDailyItem)
    if (game::ObjectInfo* pool = game::ObjectInfo::Instance())
      if (engine::Node* n = pool->GetObject(layout)) return n;
  return engine::Layout::Instantiate("Prefabs/" + layout, dateObjParent);
}

// The cells come from the day-cell layout, row by row, Sunday first.
void UIDaily::BuildCells() {
  if (!dateObjParent) {
    engine::log::Error("UIDaily: no dateObjParent; the calendar has no day cells");
    return;
  }
  const nlohmann::json& f = Fields();
  const std::string layout = f.contains("dateItemLayout") && f["dateItemLayout"].is_string()
                                 ? f["dateItemLayout"].get<std::string>()
                                 : "UIDailyItem";
  engine::Vec2 step{80, 70};
  // Only an array of exactly two entries replaces the default step; any other shape is ignored.
  if (f.contains("cellStep") && f["cellStep"].is_array() && f["cellStep"].size() == 2)
    step = {f["cellStep"][0].get<float>(), f["cellStep"][1].get<float>()};
  dateList.clear();
  for (int l = 0; l < kCells; ++l) {
    engine::Node* n = TakeCell(layout);
    // A pooled view can arrive under another parent. It is moved before its position and scale are
    // set, because those are local values relative to the parent.
    if (n && n->Parent() != dateObjParent) n->SetParent(dateObjParent, false);
    UIDate* cell = n ? n->GetComponent<UIDate>() : nullptr;
    if (!cell) {
      engine::log::Error("UIDaily: Prefabs/" + layout +
                         " is missing or has no UIDate; the calendar is incomplete");
      if (n) engine::Node::Destroy(n);
      // The list is either complete or empty, never partly filled. Code that indexes it checks its
      // size, so with an empty list the month texts and medals are still drawn but no day is
      // selected.
      dateList.clear();
      return;
    }
    // Turns the running index into row and column. Index 9 gives row 1, column 2, which with the
    // default step is placed at x 160, y -70; y is negative because rows run downwards.
    const int i = l / kColumns, j = l % kColumns;
    n->SetName("Day" + std::to_string(l));
    n->SetLocalPosition({step.x * static_cast<float>(j), -step.y * static_cast<float>(i), 0});
    n->SetLocalScale(1.0f);
    dateList.push_back(cell);
  }
}

void UIDaily::AfterShow() {
  Bind();
  // Switches off a crown effect that may still be on from an earlier opening.
  ShowCrownEffect(false);
  // The toggle is read again at each opening, because the setting can have changed since the
  // controls were wired.
  if (uiCheckToggle) {
    const game::GameSetting* setting = game::GameSetting::Instance();
    uiCheckToggle->SetIsOn(setting && setting->notify == 1, false);
  }
  game::DataDaily* data = game::DataDaily::Instance();
  // Only the current month and the one before it are ever shown: a remembered month
  // that is neither (the date moved on, or the clock went back) gives the current one.
  const engine::DateTime now = Today();
  int prevYear = now.year, prevMonth = now.month;
  PreviousMonth(prevYear, prevMonth);
  // The year is compared along with the month. In January 2025 a remembered December 2024 is still
  // accepted, since PreviousMonth steps the year back, while December 2025 is not.
  const bool remembered = data && data->showingYear > 0 && data->showingMonth > 0 &&
                          ((data->showingYear == now.year && data->showingMonth == now.month) ||
                           (data->showingYear == prevYear && data->showingMonth == prevMonth));
  if (remembered)
    ShowMonthData(data->showingYear, data->showingMonth);
  else
    OnNextBtn();
  if (game::DataStatistics* stats = game::DataStatistics::Instance()) stats->SetSignStreak();
}

void UIDaily::BeforeClose() {
  HideMedalTips();
  if (uiDailyInfo && uiDailyInfo->IsShow()) uiDailyInfo->Close(false);
}

// ---------------------------------------------------------------- the month

void UIDaily::OnNextBtn() {
  // Today is asked for at each press instead of being kept, so a calendar left open past midnight
  // at a month's end pages to the new month.
  const engine::DateTime now = Today();
  ShowMonthData(now.year, now.month);
}

void UIDaily::OnPrvBtn() {
  const engine::DateTime now = Today();
  int year = now.year, month = now.month;
  PreviousMonth(year, month);
  ShowMonthData(year, month);
}

// Redraws everything for one month and chooses the selection afresh, so an earlier choice of day
// does not survive a call. A month outside 1 to 12 falls back to the current one. Without
// DataDaily only the medal tips are hidden and the rest of the display stays as it was.
void UIDaily::ShowMonthData(int year, int month) {
  Bind();
  if (month < 1 || month > 12) {
    engine::log::Error("UIDaily: no month " + std::to_string(month) + "; the current month is shown");
    const engine::DateTime now = Today();
    year = now.year;
    month = now.month;
  }
  HideMedalTips();
  game::DataDaily* data = game::DataDaily::Instance();
  if (!data) return;
  // Stored twice on purpose: the members serve this calendar, while the copy in DataDaily is what
  // AfterShow reads to reopen on the same month.
  showingYear_ = data->showingYear = year;
  showingMonth_ = data->showingMonth = month;

  const engine::DateTime now = Today();
  const bool current = now.year == year && now.month == month;
  // Exactly one paging direction is offered at a time, which keeps the player within the current
  // month and the one before it.
  SetActiveOf(uiPageButtonPrv ? uiPageButtonPrv->node() : nullptr, current);
  SetActiveOf(uiPageButtonNext ? uiPageButtonNext->node() : nullptr, !current);

  SetTextOf(uiTitle, MonthName(month));
  const int days = engine::DaysInMonth(year, month);
  SetTextOf(uiTotalDays, std::to_string(days));
  // The weekday of the 1st is also the index of its cell. The longest case, a 31-day month
  // starting in the last column, ends before index 6 + 31 = 37 and so fits the 42 cells.
  const int first = engine::DateTime{year, month, 1}.DayOfWeek();
  // Index of the last playable day: today in the current month, the final day in a past one. With
  // first = 3 and today the 10th it is 12, and cell 12 maps back to day 12 - 3 + 1 = 10.
  const int todayIndex = current ? first + now.day - 1 : first + days - 1;

  const int solved = data->GetCompleteCount(year, month);
  ShowMedals(solved, days);
  ShowProgress(solved, days);
  SetTextOf(uiAllWinTimes, UppercaseFirst(core::CommonUtils::GetLocalizationValue("all time")) + " " +
                               std::to_string(data->allTimeCrown()));
  engine::log::Info("ShowMonthData year = " + std::to_string(year) + ", month = " + std::to_string(month));
  engine::log::Info("todayIndex = " + std::to_string(todayIndex) + ", days = " + std::to_string(days));

  UIDate* unsolved = nullptr;
  UIDate* best = nullptr;
  int bestScore = 0;
  // The cells are about to receive other dates, so the old highlight and pointer are dropped
  // before any cell is refilled.
  if (selectedDate) selectedDate->ShowSelected(false);
  selectedDate = nullptr;
  for (int l = 0; l < static_cast<int>(dateList.size()); ++l) {
    UIDate* cell = dateList[static_cast<std::size_t>(l)];
    cell->node()->SetActive(true);
    if (l < first || l >= first + days) {
      cell->SetInvisiable();
      continue;
    }
    const int day = l - first + 1;
    cell->ShowNewTip(false);
    if (current) {
      cell->Set(year, month, day, false, false, false, l <= todayIndex);
      // Days after today leave the loop before their score is read, so they can become neither the
      // best day nor the unsolved day that gets selected.
      if (l > todayIndex) {
        cell->clickable = false;
        continue;
      }
    } else {
      cell->Set(year, month, day, false, false, false, true);
    }
    cell->clickable = true;
    const int score = data->GetScore(year, month, day);
    // A score of 0 stands for unsolved. Each such day overwrites the previous one, which leaves
    // the latest in the month.
    if (score == 0) {
      unsolved = cell;
    } else {
      cell->ShowCrown(true, false);
      // The comparison is strict, so when two days share the highest score the earlier one keeps
      // the platinum crown. With scores 500, 700, 700 the second day wins.
      if (score > bestScore) {
        bestScore = score;
        best = cell;
      }
    }
  }
  // Has to wait until the loop is over, since the best score is known only after every playable
  // day has been read.
  if (best) best->ShowPlatinumCrown(true, false);
  // Guards the indexing below. It is false when dateList is empty because the cells could not be
  // built.
  const bool haveToday = todayIndex >= 0 && todayIndex < static_cast<int>(dateList.size());
  if (current && haveToday && !data->Solved(year, month, now.day))
    dateList[static_cast<std::size_t>(todayIndex)]->ShowNewTip(true);
  // The last unsolved playable day is selected; with every playable day solved, today
  // (or the month's last day) is, so the play buttons never point at another month.
  if (!unsolved && haveToday) unsolved = dateList[static_cast<std::size_t>(todayIndex)];
  // Selection comes after the crowns are set, because Select derives the day's state icon from the
  // crowns the cell is showing.
  if (unsolved) Select(unsolved);
}

// The bar icons add up while the top icon shows only the highest medal. With 20 solved of 30 days
// the first two bar icons are on and the top icon is entry 1; with 30 solved all three are on and
// the top icon is entry 2.
void UIDaily::ShowMedals(int solved, int days) {
  PlaceMedals(days);
  const std::array<bool, 3> won = {solved >= 10, solved >= 20, solved >= days};
  for (std::size_t k = 0; k < 3; ++k) SetActiveOf(uiMedalBarIcon[k], won[k]);
  // Tested from the highest target down, so the first match is the best medal reached; -1 hides
  // all top icons.
  const int top = solved >= days ? 2 : solved >= 20 ? 1 : solved >= 10 ? 0 : -1;
  ShowOnly(uiMedalTopIcon, top);
}

// With "medalsFollowDays", each bar medal sits where the bar reaches its target in
// this month (10 and 20 of 28 days lie further along than of 31).
void UIDaily::PlaceMedals(int days) {
  const nlohmann::json& f = Fields();
  if (!f.contains("medalsFollowDays") || !f["medalsFollowDays"].is_boolean() ||
      !f["medalsFollowDays"].get<bool>())
    return;
  engine::Node* track = uiProgress ? uiProgress->Parent() : nullptr;
  if (!track || days <= 0) return;
  // Left end of the bar in the coordinates of the track's parent, taking the track's position as
  // its centre.
  const float left = track->LocalPosition().x - progressWidth_ / 2;
  for (int k = 0; k < 3; ++k) {
    engine::Node* medal = uiMedalTipButtonNode_[static_cast<std::size_t>(k)];
    // Positions are local to a parent, so the computed x is valid only for a medal that shares the
    // track's parent. Others keep the place the layout gave them.
    if (!medal || medal->Parent() != track->Parent()) continue;
    // Share of the bar at which medal k is reached. In a 30-day month medal 0 sits at 10 / 30,
    // about 151 of the default width 454, and medal 2 at the very end. Only x changes.
    const float share = static_cast<float>(k == 2 ? days : 10 * (k + 1)) / static_cast<float>(days);
    const engine::Vec3 at = medal->LocalPosition();
    medal->SetLocalPosition({left + share * progressWidth_, at.y, at.z});
  }
}

void UIDaily::ShowProgress(int solved, int days) {
  // Besides a missing bar this rules out a division by zero. The share is then clamped, so the bar
  // cannot outgrow its full width; 15 of 30 days gives 227 of 454.
  if (!uiProgress || days <= 0) return;
  const float share = std::clamp(static_cast<float>(solved) / static_cast<float>(days), 0.f, 1.f);
  uiProgress->SetActive(solved > 0);
  uiProgress->SetSize({share * progressWidth_, uiProgress->Size().y});
}

// The one place where the selected cell changes to a new day, which keeps highlight, state icon,
// texts and buttons in step. The old highlight is removed first so that only one cell is marked.
void UIDaily::Select(UIDate* cell) {
  if (!cell) return;
  if (selectedDate && selectedDate != cell) selectedDate->ShowSelected(false);
  selectedDate = cell;
  cell->ShowSelected(true);
  // Platinum is tested first because the month's best day is given both the plain and the platinum
  // crown when the month is drawn.
  ShowDayStateIcon(cell->PlatinumCrownShown() ? 2 : cell->CrownShown() ? 1 : 0);
  SetSelectedData(cell->year, cell->month, cell->day);
}

void UIDaily::ShowDayStateIcon(int index) {
  ShowOnly(uiDayStateIcon, index);
}

// The message reaches every listening calendar, so one that is not visible ignores it. Tips close
// even when the clicked day is not playable.
void UIDaily::OnDateClick(UIDate* cell) {
  if (!node()->ActiveInHierarchy() || !cell) return;
  if (std::find(dateList.begin(), dateList.end(), cell) == dateList.end()) return;  // another calendar's
  HideMedalTips();
  if (!cell->clickable) return;
  Select(cell);
}

// Fills the texts and buttons from the stored score, where 0, also used when DataDaily is absent,
// means unsolved. The three conditions exclude each other, so exactly one button applies: play for
// an unsolved today, unlock-play for any other unsolved day, replay for a solved one.
void UIDaily::SetSelectedData(int year, int month, int day) {
  game::DataDaily* data = game::DataDaily::Instance();
  const int score = data ? data->GetScore(year, month, day) : 0;
  SetTextOf(uiDayTitle, MonthName(month) + " " + std::to_string(day));
  const engine::DateTime now = Today();
  const bool isToday = now.year == year && now.month == month && now.day == day;
  const bool solved = score != 0;
  SetTextOf(uiDayState, solved ? Colored(SOLVED_COLOR, UIConstantString::DAILY_SOLVED)
                               : Colored(UNSOLVED_COLOR, UIConstantString::DAILY_UNSOLVED));
  SetActiveOf(uiPlayButton ? uiPlayButton->node() : nullptr, !solved && isToday);
  SetActiveOf(uiUnlockPlayButton ? uiUnlockPlayButton->node() : nullptr, !solved && !isToday);
  SetActiveOf(uiReplayButton ? uiReplayButton->node() : nullptr, solved);
}

// ---------------------------------------------------------------- buttons

namespace {

// Covers everything from the decision to close up to the hidden state, so the play handlers also
// refuse presses on a dialog that is no longer open.
bool Closing(UIDialog::ReadyState st) {
  using S = UIDialog::ReadyState;
  return st == S::WILL_CLOSE || st == S::CLOSE_ANIM_START || st == S::CLOSE_ANIM_PLAYING ||
         st == S::CLOSE_ANIM_COMPLETE || st == S::HIDDEN;
}

}  // namespace

void UIDaily::OnPlayBtn() {
  if (Closing(state())) return;  // a second press while closing starts nothing more
  if (!selectedDate || !selectedDate->HasDay()) {
    engine::log::Warning("UIDaily: no day selected; nothing to play");
    return;
  }
  // The date is copied out of the cell because the callback runs later, and the cell may by then
  // be refilled or another one selected.
  engine::DateTime date;
  date.year = selectedDate->year;
  date.month = selectedDate->month;
  date.day = selectedDate->day;
  beforeCloseCallback = [this, date] {
    // Tested first because calling an empty std::function throws.
    if (playDaily)
      playDaily(date);
    else
      engine::log::Warning("UIDaily: no daily game starter connected; the deal of " +
                           std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
                           std::to_string(date.day) + " is not started");
  };
  // Must follow the assignment of beforeCloseCallback, since closing is what triggers it.
  Close(true);
}

// Unlocks a past day by way of a rewarded video. When no video is ready the day is played straight
// away, so a missing video does not block the player.
void UIDaily::OnUnlockPlayBtn() {
  if (Closing(state())) return;
  const bool ready = videoReady ? videoReady() : game::RewardedVideo::Current().IsVideoReady();
  if (!ready) {
    engine::log::Info("marrowby: no rewardedVideo!");
    OnPlayBtn();
    return;
  }
  if (!selectedDate || !selectedDate->HasDay()) return;
  // The day chosen now is the one the video pays for, whatever happens meanwhile.
  engine::DateTime date;
  date.year = selectedDate->year;
  date.month = selectedDate->month;
  date.day = selectedDate->day;
  // Held through a Ref instead of a plain pointer, because the calendar can be destroyed before
  // the video ends; the callback then finds null and does nothing.
  engine::Ref<UIDaily> self(this);
  auto finished = [self, date] {
    UIDaily* d = self.get();
    if (!d) return;
    // The normal route through OnPlayBtn needs the calendar open and the paid day still selected,
    // since OnPlayBtn plays whatever is selected and refuses while closing. Otherwise the deal of
    // the stored date is started directly.
    if (d->IsShow() && !Closing(d->state()) && d->selectedDate && d->selectedDate->Equal(date)) {
      d->OnPlayBtn();
    } else if (d->playDaily) {
      d->playDaily(date);
    }
  };
  if (showVideo)
    showVideo(finished);
  else
    game::RewardedVideo::Current().ShowRewardedVideo(finished);
}

void UIDaily::OnCloseBtn() {
  if (onCloseBtn) onCloseBtn();
  Close(true);
}

void UIDaily::OnNotifyChange(bool isOn) {
  HideMedalTips();
  game::GameSetting* setting = game::GameSetting::Instance();
  if (!setting) return;
  const int value = isOn ? 1 : 0;
  // Saves only on a real change. The event below does not depend on that and is sent whenever the
  // toggle reports off.
  if (setting->notify != value) {
    setting->notify = value;
    setting->Save();
  }
  if (!isOn) {
    if (designEvent)
      designEvent("NotificationOff");
    else
      game::GoalsAnalytics::Current().SendSimple("NotificationOff");
  }
}

void UIDaily::OnInfoBtn() {
  HideMedalTips();
  if (uiDailyInfo)
    uiDailyInfo->Show(true);
  else
    engine::log::Warning("UIDaily: no help pager in the layout");
}

void UIDaily::On7DayBtn() {
  if (showSevenDays)
    showSevenDays();
  else
    engine::log::Warning("UIDaily: no seven-day screen is connected");
}

void UIDaily::OnScoreBoardBtn() {
  if (showScoreBoard)
    showScoreBoard();
  else
    engine::log::Warning("UIDaily: no score board is connected");
}

// ---------------------------------------------------------------- medal tips

int UIDaily::MedalTarget(int k) const {
  if (k == 0) return 10;
  if (k == 1) return 20;
  // The last medal asks for every day of the month, so its target varies: 29 for February 2024.
  // The selected day's month is preferred, then the shown one, and 31 is used while neither is
  // known.
  const int year = selectedDate && selectedDate->HasDay() ? selectedDate->year : showingYear_;
  const int month = selectedDate && selectedDate->HasDay() ? selectedDate->month : showingMonth_;
  return month >= 1 && month <= 12 ? engine::DaysInMonth(year, month) : 31;
}

void UIDaily::ShowMedalTip(int k) {
  if (k < 0 || k > 2) return;
  ShowOnly(uiMedalTipBox, k);
  game::DataDaily* data = game::DataDaily::Instance();
  // A month of 0 means nothing has been drawn yet, so the count is taken as 0 without asking
  // DataDaily.
  const int solved = data && showingMonth_ > 0 ? data->GetCompleteCount(showingYear_, showingMonth_) : 0;
  const int target = MedalTarget(k);
  const bool reached = solved >= target;
  SetTextOf(uiMedalTipBoxStatus[static_cast<std::size_t>(k)],
            reached ? Colored(SOLVED_COLOR, UIConstantString::DAILY_SOLVED)
                    : Colored(UNSOLVED_COLOR, UIConstantString::DAILY_UNSOLVED));
  SetTextOf(uiMedalTipBoxTitle[static_cast<std::size_t>(k)],
            k == 2
                ? core::CommonUtils::GetLocalizationValue("solve every day of the month")
                : core::Format(core::CommonUtils::GetLocalizationValue("solve {0} days in a month"), target));
  // The count is capped at the target once the medal is reached: 14 solved days show as "10 / 10"
  // on the first medal, while 7 show as "7 / 10".
  SetTextOf(uiMedalTipBoxProgress[static_cast<std::size_t>(k)],
            std::to_string(reached ? target : solved) + " / " + std::to_string(target));
}

void UIDaily::HideMedalTips() {
  for (engine::Node* tip : uiMedalTipBox) SetActiveOf(tip, false);
}

// ---------------------------------------------------------------- celebrations

void UIDaily::ShowUIDailyWinCrownAni(const engine::DateTime& date, bool topScore,
                                     std::function<void()> callback) {
  Bind();
  // Both callbacks are stored before Show, so they are in place whenever the opening finishes. The
  // coroutine starts only from the after-show step, when the player can see it.
  afterCloseCallback = std::move(callback);
  afterShowCallback = [this, date, topScore] { StartCoroutine(DoShowUIDailyWinCrownAni(date, topScore)); };
  Show(true);
}

// Hides the day's crown, plays the effect for three seconds, brings the crown in animated, and
// redraws the month a second later. The date is taken by value because the coroutine goes on after
// its caller has returned, and a reference could dangle across the waits.
engine::Routine UIDaily::DoShowUIDailyWinCrownAni(engine::DateTime date, bool topScore) {
  engine::log::Info("DoShowUIDailyWinCrownAni DateTime = " + std::to_string(date.year) + "-" +
                    std::to_string(date.month) + "-" + std::to_string(date.day));
  if (UIDate* cell = CellOf(date)) cell->HideCrowns();
  ShowCrownEffect(true);
  co_await engine::WaitSeconds{kCrownEffectSeconds};
  ShowCrownEffect(false);
  // The player may have paged away during the effect, so the month is checked and the cell looked
  // up again before the crown is shown.
  if (showingYear_ == date.year && showingMonth_ == date.month) {
    if (UIDate* cell = CellOf(date)) {
      if (topScore)
        cell->ShowPlatinumCrown(true, true);
      else
        cell->ShowCrown(true, true);
    }
  }
  co_await engine::WaitSeconds{kCrownRedrawSeconds};
  // Redraws from the stored scores, which also moves the platinum crown off a former best day and
  // renews the selection.
  ShowMonthData(showingYear_, showingMonth_);
}

void UIDaily::ShowUIDailyWinMedalAni(int days, std::function<void()> callback) {
  Bind();
  engine::log::Info("ShowUIDailyWinMedalAni days = " + std::to_string(days));
  afterCloseCallback = std::move(callback);
  afterShowCallback = [this] {
    // Before any month has been drawn the number is 0, which ShowMonthData would report as an
    // error.
    if (showingMonth_ > 0) ShowMonthData(showingYear_, showingMonth_);
  };
  Show(true);
}

// ---------------------------------------------------------------- helpers

// The effect plays its "Show" state from the start every time it appears.
void UIDaily::ShowCrownEffect(bool show) {
  if (!uiGetCrown) return;
  uiGetCrown->SetActive(show);
  if (!show) return;
  if (auto* a = uiGetCrown->GetComponent<engine::Animator>(); a && a->HasState("Show")) a->Play("Show");
}

// Returns null when no cell matches, for example after paging to another month or with an empty
// list, so callers must check the result.
UIDate* UIDaily::CellOf(const engine::DateTime& date) const {
  for (UIDate* cell : dateList)
    if (cell->Equal(date)) return cell;
  return nullptr;
}

std::string UIDaily::UppercaseFirst(const std::string& text) {
  return game::LocalizedText::UppercaseFirst(text);
}

std::string UIDaily::MonthName(int month) {
  // An invalid month gives its number as text, 13 as "13", instead of reading past the key table.
  if (month < 1 || month > 12) return std::to_string(month);
  return core::CommonUtils::GetLocalizationValue(kMonthKeys[static_cast<std::size_t>(month - 1)]);
}

// The single source of the current date here, so setting the today hook shifts paging, playable
// days and button choice together.
engine::DateTime UIDaily::Today() const {
  return today ? today() : engine::Clock::Current().LocalNow();
}

}  // namespace UITesvo
