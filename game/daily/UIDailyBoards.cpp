/*
 * Fills two dialogs with daily results read from game::ScoreStats: a seven-day screen with day
 * marks and a history, and a score board with top lists for today and for the last seven days.
 * Each dialog and row looks up its layout nodes in a Bind that does its work once, and the methods
 * that write to them call it first. The dialogs build their rows there, one prefab per anchor, and
 * ShowData later copies the current stats into those rows. A crown win opens the seven-day dialog,
 * plays a timed effect on one day and ends in the same ShowData.
 */
#include "game/daily/UIDailyBoards.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/time/Clock.h"
#include "game/core/Utils.h"
#include "game/stats/ScoreStats.h"
#include "game/ui/UIFields.h"
#include "game/ui/UIGameLink.h"

namespace UITesvo {

namespace {

constexpr const char* kNone = "--";

// Keeps a null in the place of an entry that is not found, so index i here is still entry i of the
// layout. The tab numbers and the pairing of day marks with record marks rest on this, and callers
// have to check each pointer.
std::vector<engine::Node*> NodesOf(const engine::Behaviour& b, const char* field) {
  std::vector<engine::Node*> out;
  const nlohmann::json& f = b.Fields();
  if (!f.contains(field) || !f[field].is_array()) return out;
  for (const auto& path : f[field]) {
    engine::Node* n = path.is_string() ? b.node()->Find(path.get<std::string>()) : nullptr;
    if (!n) engine::log::Warning(std::string("daily screens: an entry of ") + field + " is missing");
    out.push_back(n);
  }
  return out;
}

engine::Toggle* ToggleField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  return n ? n->GetComponent<engine::Toggle>() : nullptr;
}

// One row of `T` from `layout` under each anchor, in anchor order.
template <class T>
std::vector<T*> BuildRows(const std::vector<engine::Node*>& anchors, const std::string& layout) {
  std::vector<T*> rows;
  for (engine::Node* anchor : anchors) {
    // A missing anchor gets no row and leaves no gap: with anchors A, null, C the second row sits
    // at C and is numbered 2.
    if (!anchor) continue;
    engine::Node* n = engine::Layout::Instantiate("Prefabs/" + layout, anchor);
    T* row = n ? n->GetComponent<T>() : nullptr;
    if (!row) {
      engine::log::Error("daily screens: Prefabs/" + layout + " is missing or has no row behaviour");
      if (n) engine::Node::Destroy(n);
      // The same prefab would fail at the next anchor too, so building stops after one error and
      // the rows made so far are returned.
      break;
    }
    // Puts the row exactly on its anchor, whatever offset or scale the prefab was saved with.
    n->SetLocalPosition({0, 0, 0});
    n->SetLocalScale(1.0f);
    rows.push_back(row);
  }
  return rows;
}

void SetToggle(engine::Toggle* t, bool on) {
  if (t) t->SetIsOn(on, false);
}

// Local date without zero padding: 5 March 2024 gives "2024-3-5".
std::string TodayText() {
  const engine::DateTime d = engine::Clock::Current().LocalNow();
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

}  // namespace

// ---------------------------------------------------------------- seven-day rows

void UIDaily3Item::Bind() {
  // Marked as bound before the lookups, so fields the layout lacks stay null and are not searched
  // for again on each call.
  if (bound_) return;
  bound_ = true;
  uiUndoneGo = OptionalNode(*this, "uiUndoneGo");
  uiDoneGo = OptionalNode(*this, "uiDoneGo");
  uiDayLabel = TextField(*this, "uiDayLabel");
  if (engine::Node* n = OptionalNode(*this, "ani")) ani = n->GetComponent<engine::Animator>();
}

void UIDaily3Item::SetDay(int day) {
  Bind();
  SetTextOf(uiDayLabel, std::to_string(day));
}

// Shows one of the two looks and hides the other. The animation is an extra: without an animator
// or the DONE_ANI state the row still switches.
void UIDaily3Item::SetDone(bool done, bool playAni) {
  Bind();
  SetActiveOf(uiDoneGo, done);
  SetActiveOf(uiUndoneGo, !done);
  if (done && playAni && ani && ani->HasState(DONE_ANI)) {
    ani->SetEnabled(true);
    ani->Play(DONE_ANI);
  }
}

void UIDaily3HistoryItem::Bind() {
  if (bound_) return;
  bound_ = true;
  uiDate = TextField(*this, "uiDate");
  uiScore = TextField(*this, "uiScore");
  uiNo = TextField(*this, "uiNo");
  uiIconGo = OptionalNode(*this, "uiIconGo");
  uiBGGo = OptionalNode(*this, "uiBGGo");
}

// Both numbers a fresh row and clears a used one, so ShowData has to pass the same 1-based number
// again. Odd numbers get the background, which stripes rows 1, 3, 5 and 7.
void UIDaily3HistoryItem::Init(int number) {
  Bind();
  SetTextOf(uiNo, std::to_string(number));
  SetTextOf(uiDate, kNone);
  SetTextOf(uiScore, kNone);
  SetActiveOf(uiIconGo, false);
  SetActiveOf(uiBGGo, number % 2 == 1);
}

// Leaves the number, icon and stripe as Init set them, so Init has to come first.
void UIDaily3HistoryItem::SetScore(const std::string& date, int score) {
  Bind();
  SetTextOf(uiDate, date);
  SetTextOf(uiScore, std::to_string(score));
}

void UIDaily3HistoryItem::ShowIcon(bool show) {
  Bind();
  SetActiveOf(uiIconGo, show);
}

// ---------------------------------------------------------------- seven-day screen

void UIDaily3::Bind() {
  // Beyond saving lookups, this guard keeps a later call from adding second click listeners and a
  // second set of rows.
  if (bound_) return;
  bound_ = true;
  const nlohmann::json& f = Fields();
  // Tabs need an explicit boolean true in the layout; a missing field or another type means no
  // tabs.
  showTabBtn = f.contains("showTabBtn") && f["showTabBtn"].is_boolean() && f["showTabBtn"].get<bool>();
  uiTab1SelectedBtn = OptionalNode(*this, "uiTab1SelectedBtn");
  uiTab2SelectedBtn = OptionalNode(*this, "uiTab2SelectedBtn");
  uiTab1SelectBtn = ButtonField(*this, "uiTab1SelectBtn");
  uiTab2SelectBtn = ButtonField(*this, "uiTab2SelectBtn");
  uiConfirmBtn = ButtonField(*this, "uiConfirmBtn");
  uiTab1ContentGo = OptionalNode(*this, "uiTab1ContentGo");
  uiTab2ContentGo = OptionalNode(*this, "uiTab2ContentGo");
  uiGetCrownGo = OptionalNode(*this, "uiGetCrownGo");
  if (uiTab1SelectBtn) uiTab1SelectBtn->onClick.AddListener([this] { SelectTab(1); });
  if (uiTab2SelectBtn) uiTab2SelectBtn->onClick.AddListener([this] { SelectTab(2); });
  if (uiConfirmBtn) uiConfirmBtn->onClick.AddListener([this] { OnConfirmBtn(); });

  dailyItemList = BuildRows<UIDaily3Item>(NodesOf(*this, "uiDailyItemGoList"), "UI_Daily3Item");
  for (std::size_t i = 0; i < dailyItemList.size(); ++i) {
    dailyItemList[i]->SetDay(static_cast<int>(i) + 1);
    dailyItemList[i]->SetDone(false);
  }
  dailyHistoryItemList =
      BuildRows<UIDaily3HistoryItem>(NodesOf(*this, "uiDailyHistoryItemGoList"), "UI_Daily3HistoryItem");
  for (std::size_t i = 0; i < dailyHistoryItemList.size(); ++i)
    dailyHistoryItemList[i]->Init(static_cast<int>(i) + 1);

  SetActiveOf(uiGetCrownGo, false);
  if (showTabBtn) {
    SelectTab(1);
  } else {
    // Without tabs both parts are visible together, and all four tab controls are hidden.
    SetActiveOf(uiTab1ContentGo, true);
    SetActiveOf(uiTab2ContentGo, true);
    for (engine::Button* b : {uiTab1SelectBtn, uiTab2SelectBtn}) SetActiveOf(b, false);
    SetActiveOf(uiTab1SelectedBtn, false);
    SetActiveOf(uiTab2SelectedBtn, false);
  }
}

// Tab numbers start at 1 here. Any value other than 1 or 2 would hide both parts.
void UIDaily3::SelectTab(int tab) {
  SetActiveOf(uiTab1ContentGo, tab == 1);
  SetActiveOf(uiTab2ContentGo, tab == 2);
  // The marked look replaces the button of the open tab.
  SetActiveOf(uiTab1SelectedBtn, tab == 1);
  SetActiveOf(uiTab1SelectBtn, tab != 1);
  SetActiveOf(uiTab2SelectedBtn, tab == 2);
  SetActiveOf(uiTab2SelectBtn, tab != 2);
}

// Safe to repeat, as each listed day is written again, whether done or not. Without stats the rows
// keep what they show.
void UIDaily3::ShowData() {
  Bind();
  game::ScoreStats* stats = game::ScoreStats::Instance();
  if (!stats) return;
  const std::vector<game::ScoreData>& days = stats->day7Status();
  // The strict comparison below lets the earliest day win a tie: scores 300, 500, 500 give best =
  // 1. If no day has a score, best stays -1 and matches no row.
  int best = -1, bestScore = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    const bool done = days[i].score > 0;
    // The two row lists are built from separate anchor lists and may differ in length from the
    // stats, so each is checked on its own.
    if (i < dailyItemList.size()) dailyItemList[i]->SetDone(done);
    if (i < dailyHistoryItemList.size()) {
      if (done)
        dailyHistoryItemList[i]->SetScore(days[i].date, days[i].score);
      else
        dailyHistoryItemList[i]->Init(static_cast<int>(i) + 1);
    }
    if (days[i].score > bestScore) {
      bestScore = days[i].score;
      best = static_cast<int>(i);
    }
  }
  // Needs a second pass, since the best day is known only after the whole scan; it also takes the
  // icon off the former best row.
  for (std::size_t i = 0; i < dailyHistoryItemList.size(); ++i)
    dailyHistoryItemList[i]->ShowIcon(static_cast<int>(i) == best);
}

// Both callbacks are set before Show so they are in place when the dialog opens. The day index
// counts from 0, unlike the numbers on the rows.
void UIDaily3::Show7DayWinCrownAni(int dayIndex, std::function<void()> callback) {
  Bind();
  afterCloseCallback = std::move(callback);
  afterShowCallback = [this, dayIndex] { StartCoroutine(DoShowCrown(dayIndex)); };
  Show(true);
}

// Runs for three seconds: the effect for two, then the day's done animation, then one more second
// before the refresh. An index outside the list still plays the effect but touches no row.
engine::Routine UIDaily3::DoShowCrown(int dayIndex) {
  engine::log::Info("Show7DayWinCrownAni day = " + std::to_string(dayIndex));
  const bool known = dayIndex >= 0 && dayIndex < static_cast<int>(dailyItemList.size());
  if (showTabBtn) SelectTab(1);
  // The stats may already count this day as done, so the row is set back to undone to let the
  // change be seen after the effect.
  if (known) dailyItemList[static_cast<std::size_t>(dayIndex)]->SetDone(false);
  SetActiveOf(uiGetCrownGo, true);
  co_await engine::WaitSeconds{2.f};
  SetActiveOf(uiGetCrownGo, false);
  if (known) dailyItemList[static_cast<std::size_t>(dayIndex)]->SetDone(true, true);
  co_await engine::WaitSeconds{1.f};
  // Waits until now because ShowData sets the day rows without animation. It also updates the
  // history rows, which the steps above leave alone.
  ShowData();
}

// ---------------------------------------------------------------- score board rows

void UIDaily2Item::Bind() {
  if (bound_) return;
  bound_ = true;
  uiDate = TextField(*this, "uiDate");
  uiScore = TextField(*this, "uiScore");
  uiIndex = TextField(*this, "uiIndex");
  uiBestGo = OptionalNode(*this, "uiBestGo");
}

// The index is written here and not by Set, so a row keeps its place number while its scores
// change.
void UIDaily2Item::Init(int index) {
  Bind();
  SetTextOf(uiIndex, std::to_string(index));
  Set(kNone, 0, false);
}

// A score of 0 or less shows as "--", but the date is written as given, so callers pass kNone for
// an empty row.
void UIDaily2Item::Set(const std::string& date, int score, bool best) {
  Bind();
  SetTextOf(uiDate, date);
  SetTextOf(uiScore, score > 0 ? std::to_string(score) : kNone);
  SetActiveOf(uiBestGo, best);
}

// The target is visible only between press and release.
void UIHoldToShow::OnPointerDown(engine::PointerEventData& event) {
  (void)event;
  SetActiveOf(target, true);
}

void UIHoldToShow::OnPointerUp(engine::PointerEventData& event) {
  (void)event;
  SetActiveOf(target, false);
}

// ---------------------------------------------------------------- score board

void UIDaily2::Bind() {
  if (bound_) return;
  bound_ = true;
  uiNewGameBtn = ButtonField(*this, "uiNewGameBtn");
  uiConfirmBtn = ButtonField(*this, "uiConfirmBtn");
  // Nulls are kept so that the position in this list remains the tab number passed to ShowTab.
  for (engine::Node* n : NodesOf(*this, "uiTabToggle"))
    uiTabToggle.push_back(n ? n->GetComponent<engine::Toggle>() : nullptr);
  todayGo = OptionalNode(*this, "todayGo");
  day7Go = OptionalNode(*this, "day7Go");
  day30Go = OptionalNode(*this, "day30Go");
  uiCrown01 = ToggleField(*this, "uiCrown01");
  uiCrown03 = ToggleField(*this, "uiCrown03");
  uiCrown07 = ToggleField(*this, "uiCrown07");
  for (engine::Node* n : NodesOf(*this, "uiDay7Toggle"))
    uiDay7Toggle.push_back(n ? n->GetComponent<engine::Toggle>() : nullptr);
  uiDay7Record = NodesOf(*this, "uiDay7Record");
  uiTodayTipGo = OptionalNode(*this, "uiTodayTipGo");
  uiTodayTipScore = TextField(*this, "uiTodayTipScore");
  uiTodayTipTime = TextField(*this, "uiTodayTipTime");
  uiTodayTipMoves = TextField(*this, "uiTodayTipMoves");
  uiTodayTipDate = TextField(*this, "uiTodayTipDate");
  if (engine::Node* n = OptionalNode(*this, "uiTodayTipBtn")) {
    UIHoldToShow* hold = n->GetComponent<UIHoldToShow>();
    // A component already in the layout is reused; a second one would react to the same press.
    if (!hold) hold = n->AddComponent<UIHoldToShow>();
    hold->target = uiTodayTipGo;
  }
  if (uiNewGameBtn) uiNewGameBtn->onClick.AddListener([this] { OnNewGameBtn(); });
  if (uiConfirmBtn) uiConfirmBtn->onClick.AddListener([this] { OnConfirmBtn(); });
  for (std::size_t i = 0; i < uiTabToggle.size(); ++i)
    if (engine::Toggle* t = uiTabToggle[i])
      t->onValueChanged.AddListener([this, i](bool on) {
        // Switching tabs changes two toggles, and only the one turning on picks the page. The
        // index is captured by value because the loop variable is gone when the event fires.
        if (on) ShowTab(static_cast<int>(i));
      });

  todayList = BuildRows<UIDaily2Item>(NodesOf(*this, "todayList"), "UI_Daily2Item");
  day7List = BuildRows<UIDaily2Item>(NodesOf(*this, "day7List"), "UI_Daily2Item");
  for (std::size_t i = 0; i < todayList.size(); ++i) todayList[i]->Init(static_cast<int>(i) + 1);
  for (std::size_t i = 0; i < day7List.size(); ++i) day7List[i]->Init(static_cast<int>(i) + 1);
  SetToggle(uiCrown01, false);
  SetToggle(uiCrown03, false);
  SetToggle(uiCrown07, false);
  // ShowTab switches just the other two pages, so it does not bring this one back.
  SetActiveOf(day30Go, false);
  // The first page follows the state of the second toggle, so page and toggle agree from the
  // start. A missing toggle means today's page.
  const bool sevenDays = uiTabToggle.size() > 1 && uiTabToggle[1] && uiTabToggle[1]->isOn();
  ShowTab(sevenDays ? 1 : 0);
}

void UIDaily2::ShowTab(int tab) {
  SetActiveOf(todayGo, tab == 0);
  SetActiveOf(day7Go, tab == 1);
}

// ShowData comes first because it runs Bind, which finds the tip node hidden here.
void UIDaily2::AfterShow() {
  ShowData();
  SetActiveOf(uiTodayTipGo, false);
}

void UIDaily2::ShowData() {
  Bind();
  game::ScoreStats* stats = game::ScoreStats::Instance();
  // This check also covers ShowWindowBar and ShowTodayTip below, which use the instance without
  // testing it.
  if (!stats) return;
  const std::vector<game::ScoreData> today = stats->GetTodayTopScore();
  for (std::size_t i = 0; i < todayList.size(); ++i) {
    // Entry 0 gets the best mark without comparing scores, so the list has to arrive best first.
    // Rows past its end are cleared.
    if (i < today.size())
      todayList[i]->Set(today[i].date, today[i].score, i == 0);
    else
      todayList[i]->Set(kNone, 0, false);
  }
  const std::vector<game::ScoreData> week = stats->Get7DaysTopScore();
  // Once set, it stays set: scores 900, 400, 0, 300 show 900 and 400, then "--" in all later rows,
  // including the 300.
  bool ended = false;
  for (std::size_t i = 0; i < day7List.size(); ++i) {
    ended = ended || i >= week.size() || week[i].score <= 0;
    if (!ended)
      day7List[i]->Set(week[i].date, week[i].score, i == 0);
    else
      day7List[i]->Set(kNone, 0, false);
  }
  ShowWindowBar();
  ShowTodayTip();
}

// One mark per window day, lit when it has a score; the best day shows its record
// mark instead; crowns for days 1, 3 and 7.
void UIDaily2::ShowWindowBar() {
  const std::vector<game::ScoreData>& days = game::ScoreStats::Instance()->day7Status();
  // Days past the end of the window count as unscored, so a short list just leaves later marks and
  // crowns unlit.
  auto scored = [&](std::size_t i) { return i < days.size() && days[i].score > 0; };
  int best = -1, bestScore = 0;
  for (std::size_t i = 0; i < days.size(); ++i)
    if (days[i].score > bestScore) {
      bestScore = days[i].score;
      best = static_cast<int>(i);
    }
  for (std::size_t i = 0; i < uiDay7Toggle.size(); ++i) {
    // With no scored day, best is -1, so every mark stays visible and no record is shown.
    const bool record = static_cast<int>(i) == best;
    if (engine::Toggle* t = uiDay7Toggle[i]) {
      t->SetIsOn(scored(i), false);
      t->node()->SetActive(!record);
    }
    if (i < uiDay7Record.size()) SetActiveOf(uiDay7Record[i], record);
  }
  // Indexes count from 0, so days 1, 3 and 7 are 0, 2 and 6. Each crown looks at its own day
  // alone: a score on day 7 lights the last one even if day 3 is empty.
  SetToggle(uiCrown01, scored(0));
  SetToggle(uiCrown03, scored(2));
  SetToggle(uiCrown07, scored(6));
}

// Today's date, the best score and its moves, and the shortest time of today's wins.
void UIDaily2::ShowTodayTip() {
  const std::vector<game::ScoreData> today = game::ScoreStats::Instance()->GetTodayTopScore();
  SetTextOf(uiTodayTipDate, TodayText());
  if (today.empty()) {
    SetTextOf(uiTodayTipScore, kNone);
    SetTextOf(uiTodayTipTime, kNone);
    SetTextOf(uiTodayTipMoves, kNone);
    return;
  }
  // Reading the first entry relies on the empty check above. The time may come from another win
  // than the score and moves: times 210, 95 and 130 show 95 beside the first entry's score.
  int shortest = today.front().time;
  for (const game::ScoreData& s : today) shortest = std::min(shortest, s.time);
  SetTextOf(uiTodayTipScore, std::to_string(today.front().score));
  SetTextOf(uiTodayTipTime, core::CommonUtils::FormatTime(shortest));
  SetTextOf(uiTodayTipMoves, std::to_string(today.front().moves));
}

// The game starts as the after-close step, not while the board is still open. The dialog's own
// starter takes precedence over the shared link. The step captures this, so the dialog object has
// to outlive its closing.
void UIDaily2::OnNewGameBtn() {
  afterCloseCallback = [this] {
    if (startNewGame) {
      startNewGame("daily");
    } else if (UIGameLink::Current().startNewGame) {
      UIGameLink::Current().startNewGame("daily", false);
    } else {
      engine::log::Warning("UIDaily2: no game starter connected; no new game");
    }
  };
  Close(true);
}

}  // namespace UITesvo
