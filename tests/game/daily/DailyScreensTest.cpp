// The daily screens headless: the calendar's month grid, selection, buttons, medals,
// tips and celebrations on the injected clock, the daily notice and the help pager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Controls.h"
#include "game/core/Messenger.h"
#include "game/core/Singleton.h"
#include "game/custom/GameSetting.h"
#include "game/custom/ObjectInfo.h"
#include "game/daily/DailyDialogs.h"
#include "game/daily/DataDaily.h"
#include "game/daily/UIDaily.h"
#include "game/daily/UIDailyBoards.h"
#include "game/daily/UIDailyDialogs.h"
#include "game/goals/MagicWandUi.h"
#include "game/stats/ScoreStats.h"
#include "game/ui/UIRegistry.h"

namespace UITesvo {
namespace {

// Builds a calendar date for comparisons and lookups. Only year, month and day are set; the time
// fields keep the defaults of DateTime.
engine::DateTime Date(int y, int m, int d) {
  engine::DateTime t;
  t.year = y;
  t.month = m;
  t.day = d;
  return t;
}

// Base for the screen tests: each one gets its own headless host, an empty in-memory store and a
// clock set to 15 April 2026. Tests load a layout, show it, let it settle and then read its nodes
// directly.
class DailyScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Warning);
    // The empty store goes in before the singletons are reset, so those created from here on find
    // no settings or scores from an earlier test.
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    host = std::make_unique<engine::TestHost>();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    // Component types are registered before any test loads a layout, since Load asks the new nodes
    // for them by type.
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    RegisterGameUi();
    RegisterDailyDialogs();
    UIDialogHost::Instance().Clear();
    SetToday(2026, 4, 15);  // April 2026 starts on a Wednesday
  }
  void TearDown() override {
    // The dialog host keeps pointers to open screens, so it is emptied before the test host, with
    // the canvas those screens hang under, is destroyed.
    UIDialogHost::Instance().Clear();
    host.reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::KeyValueStore::InstallDefault(nullptr);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }

  // A fresh start inside one test (for a table of cases).
  void Restart() {
    // Both calls are virtual, so a derived fixture's own set-up runs again too. The host is
    // replaced, which makes screen pointers taken earlier unusable. The two record lists are plain
    // members that SetUp leaves alone, hence the clearing by hand.
    TearDown();
    SetUp();
    played.clear();
    events.clear();
  }
  // Sets ten in the morning, local time. It can be called in the middle of a test to move today
  // while a screen exists.
  void SetToday(int y, int m, int d) { host->Clock().SetLocal({y, m, d, 10, 0, 0}); }
  static game::DataDaily& Daily() { return *game::DataDaily::Instance(); }
  // Records the same score for each listed day. Equal scores make ties, which matter to tests that
  // look at the best day of a month.
  static void Solve(int y, int m, std::vector<int> days, int score = 500) {
    for (int d : days) Daily().SetTodayScore(y, m, d, score);
  }

  // Creates a layout from the Prefabs folder under the canvas and returns its component of type T.
  // A missing layout or component is reported by name and gives null. One frame runs before the
  // screen is handed back.
  template <class T>
  T* Load(const std::string& layout) {
    engine::Node* n = engine::Layout::Instantiate("Prefabs/" + layout, host->Canvas());
    EXPECT_NE(n, nullptr) << layout;
    T* t = n ? n->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << layout;
    host->Frame();
    return t;
  }
  // A dialog is idle after opening and after closing alike, so true here only means that the
  // movement is over; callers check IsShow to learn which of the two happened. False means the
  // limit of 120 ran out first.
  bool Settle(const UIDialog* d) {
    return host->RunUntil([d] { return d->state() == UIDialog::ReadyState::IDLE; }, 120);
  }
  // The calendar, opened and settled, with its play hook recording the dates.
  UIDaily* OpenCalendar(const std::string& layout = "UIDaily") {
    UIDaily* daily = Load<UIDaily>(layout);
    // The hooks are attached before Show, so whatever the opening itself triggers is recorded as
    // well.
    daily->playDaily = [this](const engine::DateTime& d) { played.push_back(d); };
    daily->designEvent = [this](const std::string& e) { events.push_back(e); };
    daily->Show(true);
    EXPECT_TRUE(Settle(daily));
    return daily;
  }
  // Looks at the node's own active flag, not at its parents: a node inside a hidden panel can
  // still count as shown. A null pointer counts as hidden.
  static bool Shown(const engine::Node* n) { return n && n->ActiveSelf(); }
  static bool Shown(const engine::Behaviour* b) { return b && b->node()->ActiveSelf(); }
  static std::vector<bool> ShownList(const std::array<engine::Node*, 3>& list) {
    return {Shown(list[0]), Shown(list[1]), Shown(list[2])};
  }

  // Returns the score texts from top to bottom, so a whole list can be compared, order and empty
  // rows included.
  static std::vector<std::string> Scores(const std::vector<UIDaily2Item*>& rows) {
    std::vector<std::string> out;
    for (UIDaily2Item* r : rows) out.push_back(r->uiScore->text());
    return out;
  }

  std::unique_ptr<engine::TestHost> host;
  // Filled only through the hooks that OpenCalendar attaches; a calendar obtained with Load alone
  // records nothing here.
  std::vector<engine::DateTime> played;
  std::vector<std::string> events;
};

// ---------------------------------------------------------------- the screens as a set

TEST_F(DailyScreensTest, EveryScreenLoadsInBothOrientationsAndTakesItsHooks) {
  DailyDialogs d = DailyDialogs::Create(host->Canvas());
  ASSERT_TRUE(d.Complete());
  int plays = 0;
  std::vector<bool> answers;
  // The hooks are set once on the whole set and must reach both orientations, which is why the
  // loop below presses play in each and expects two plays and two answers.
  d.SetPlayDaily([&](const engine::DateTime&) { ++plays; });
  d.SetNoticeCallback([&](bool yes) { answers.push_back(yes); });
  for (int o = 0; o < 2; ++o) {
    SCOPED_TRACE(o);
    for (UIDialog* dialog :
         std::initializer_list<UIDialog*>{d.uiDaily[o], d.uiDailyNotice[o], d.ui7Day[o], d.uiDaily2[o]}) {
      EXPECT_FALSE(dialog->IsShow());
      // Showing and closing with false takes effect at once, so no settling is needed between
      // these checks.
      dialog->Show(false);
      EXPECT_TRUE(dialog->IsShow());
      dialog->Close(false);
    }
    d.uiDaily[o]->Show(false);
    d.uiDaily[o]->OnPlayBtn();
    d.uiDailyNotice[o]->Show(false);
    d.uiDailyNotice[o]->OnPlayBtn();
  }
  EXPECT_EQ(plays, 2);
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

// ---------------------------------------------------------------- the month grid

TEST_F(DailyScreensTest, MonthStartingOnWednesdayLeavesTheFirstThreeCellsAndTheTailEmpty) {
  for (const char* layout : {"UIDaily", "UIDaily_L"}) {
    SCOPED_TRACE(layout);
    UIDaily* daily = OpenCalendar(layout);
    // Six rows of seven cells are there whatever the month needs. With three empty cells in front,
    // day d sits at index d + 2: the 1st at 3 and the 30th at 32.
    ASSERT_EQ(daily->dateList.size(), 42u);
    for (int l : {0, 1, 2}) {
      EXPECT_FALSE(daily->dateList[l]->HasDay()) << l;
      EXPECT_FALSE(daily->dateList[l]->clickable) << l;
      EXPECT_FALSE(Shown(daily->dateList[l]->uiNumber)) << l;
    }
    EXPECT_EQ(daily->dateList[3]->day, 1);
    EXPECT_EQ(daily->dateList[3]->uiNumber->text(), "1");
    EXPECT_EQ(daily->dateList[32]->day, 30);
    for (int l = 33; l < 42; ++l) EXPECT_FALSE(daily->dateList[l]->HasDay()) << l;
    EXPECT_EQ(daily->uiTitle->text(), "april");  // no table loaded: the key shows
    EXPECT_EQ(daily->uiTotalDays->text(), "30");
    // Cells sit in rows of seven, Sunday first.
    EXPECT_EQ(daily->dateList[1]->node()->LocalPosition().y, daily->dateList[0]->node()->LocalPosition().y);
    // Cell 7 opens the second row, which lies lower and so has the smaller y.
    EXPECT_LT(daily->dateList[7]->node()->LocalPosition().y, daily->dateList[0]->node()->LocalPosition().y);
    daily->Close(false);
  }
}

TEST_F(DailyScreensTest, CellsComeFromTheReadyMadePoolAndStillTakeTaps) {
  // The pool is filled before the calendar opens, so that ready-made cells are there to be taken.
  game::ObjectInfo::Instance()->Init();
  UIDaily* daily = OpenCalendar();
  // Three entries remain in the pool while the calendar holds its 42 cells.
  EXPECT_EQ(game::ObjectInfo::Instance()->dic_ObjectPool[game::ObjectInfo::kDailyItem].size(), 3u);
  ASSERT_EQ(daily->dateList.size(), 42u);
  // A pooled cell has to be moved under the calendar's own parent; the tap that follows then
  // checks that it is still wired to the selection.
  EXPECT_TRUE(daily->dateList[10]->node()->IsChildOf(daily->dateObjParent));
  EXPECT_TRUE(host->TapNode(daily->CellOf(Date(2026, 4, 8))->node()));
  EXPECT_EQ(daily->selectedDate->day, 8);
}

TEST_F(DailyScreensTest, OpeningSelectsTheLastUnsolvedPlayableDay) {
  struct Case {
    bool todaySolved;
    int selected;
    bool play, unlock, replay;
  };
  // Days 3 and 9 are left unsolved in both cases. With today open, the 15th wins and can be played
  // directly; with today solved, the choice falls on the 9th, the later of the two gaps, which has
  // to be unlocked.
  for (const Case c : {Case{false, 15, true, false, false}, Case{true, 9, false, true, false}}) {
    SCOPED_TRACE(c.todaySolved);
    // Scores from the first case would otherwise carry over, and today would already be solved or
    // not by accident of order.
    Restart();
    std::vector<int> solved;
    for (int d = 1; d <= 14; ++d)
      if (d != 3 && d != 9) solved.push_back(d);
    if (c.todaySolved) solved.push_back(15);
    Solve(2026, 4, solved);
    UIDaily* daily = OpenCalendar();
    ASSERT_NE(daily->selectedDate, nullptr);
    EXPECT_EQ(daily->selectedDate->day, c.selected);
    EXPECT_TRUE(daily->selectedDate->Selected());
    // Counting marks over all cells catches an old selection that was left highlighted beside the
    // new one.
    int marks = 0;
    for (UIDate* cell : daily->dateList) marks += cell->Selected() ? 1 : 0;
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(daily->uiDayTitle->text(), "april " + std::to_string(c.selected));
    EXPECT_EQ(Shown(daily->uiPlayButton), c.play);
    EXPECT_EQ(Shown(daily->uiUnlockPlayButton), c.unlock);
    EXPECT_EQ(Shown(daily->uiReplayButton), c.replay);
    EXPECT_NE(daily->uiDayState->text().find("#ff001e"), std::string::npos);
    // Today's "new" mark shows only while today is unsolved.
    EXPECT_EQ(Shown(daily->CellOf(Date(2026, 4, 15))->uiNewTipGo), !c.todaySolved);
  }
}

// The 16th to the 30th are unsolved too, but they lie in the future and are not candidates. With
// nothing left up to the 15th, the selection falls back to today, with replay offered instead of
// play.
TEST_F(DailyScreensTest, WithEveryPlayableDaySolvedTodayIsSelectedForReplay) {
  std::vector<int> all;
  for (int d = 1; d <= 15; ++d) all.push_back(d);
  Solve(2026, 4, all);
  UIDaily* daily = OpenCalendar();
  ASSERT_NE(daily->selectedDate, nullptr);
  EXPECT_EQ(daily->selectedDate->day, 15);
  EXPECT_TRUE(Shown(daily->uiReplayButton));
  EXPECT_FALSE(Shown(daily->uiPlayButton));
  EXPECT_NE(daily->uiDayState->text().find("#17b146"), std::string::npos);
}

TEST_F(DailyScreensTest, FutureDaysAreNotClickableAndEveryDayOfThePreviousMonthIs) {
  UIDaily* daily = OpenCalendar();
  UIDate* future = daily->CellOf(Date(2026, 4, 20));
  ASSERT_NE(future, nullptr);
  EXPECT_FALSE(future->clickable);
  EXPECT_FALSE(Shown(future->uiBefore));
  // A real tap on the cell (through the bus) leaves the selection on today.
  EXPECT_TRUE(host->TapNode(future->node()));
  EXPECT_EQ(daily->selectedDate->day, 15);
  // A tap on an earlier day moves it.
  EXPECT_TRUE(host->TapNode(daily->CellOf(Date(2026, 4, 2))->node()));
  EXPECT_EQ(daily->selectedDate->day, 2);
  // A missed day offers the unlock button, not the plain play button that today gets.
  EXPECT_TRUE(Shown(daily->uiUnlockPlayButton));

  daily->OnPrvBtn();
  EXPECT_EQ(daily->ShowingMonth(), 3);
  // Paging reaches only the current month and the one before it, so March has no further back
  // button.
  EXPECT_FALSE(Shown(daily->uiPageButtonPrv));
  EXPECT_TRUE(Shown(daily->uiPageButtonNext));
  for (int d = 1; d <= 31; ++d) {
    UIDate* cell = daily->CellOf(Date(2026, 3, d));
    ASSERT_NE(cell, nullptr) << d;
    EXPECT_TRUE(cell->clickable) << d;
  }
  // All of March is past and unsolved, so the rule of the last unsolved day picks the 31st.
  EXPECT_EQ(daily->selectedDate->day, 31);
  daily->OnNextBtn();
  EXPECT_EQ(daily->ShowingMonth(), 4);
  EXPECT_TRUE(Shown(daily->uiPageButtonPrv));
}

TEST_F(DailyScreensTest, PagingBackFromJanuaryShowsDecemberOfTheYearBefore) {
  SetToday(2027, 1, 5);
  UIDaily* daily = OpenCalendar();
  daily->OnPrvBtn();
  EXPECT_EQ(daily->ShowingYear(), 2026);
  EXPECT_EQ(daily->ShowingMonth(), 12);
  // The shown month is also written to DataDaily, which is where the next opening looks it up.
  EXPECT_EQ(Daily().showingYear, 2026);
  EXPECT_EQ(Daily().showingMonth, 12);
}

TEST_F(DailyScreensTest, OpeningShowsTheRememberedMonthOnlyWhileItIsCurrentOrPrevious) {
  // Set before the calendar exists, as if the player had left it on March.
  Daily().showingYear = 2026;
  Daily().showingMonth = 3;
  UIDaily* daily = OpenCalendar();
  EXPECT_EQ(daily->ShowingMonth(), 3);
  daily->Close(false);
  // Months later the remembered month is out of reach: the current one opens.
  SetToday(2026, 7, 1);
  // The same screen object is shown again, so the choice of month is made at each opening and not
  // once at creation.
  daily->Show(false);
  EXPECT_EQ(daily->ShowingMonth(), 7);
}

TEST_F(DailyScreensTest, CrownsAndThePlatinumCrownOfTheEarliestBestDay) {
  // The 2nd and the 6th tie at 800. The earlier one takes the platinum crown and the 6th gets an
  // ordinary crown, just like the 4th with its lower 300.
  Solve(2026, 4, {2, 6}, 800);
  Solve(2026, 4, {4}, 300);
  UIDaily* daily = OpenCalendar();
  EXPECT_TRUE(daily->CellOf(Date(2026, 4, 2))->PlatinumCrownShown());
  // The two crowns exclude each other on a cell, and a crown also takes the place of the day
  // number.
  EXPECT_FALSE(daily->CellOf(Date(2026, 4, 2))->CrownShown());
  EXPECT_TRUE(daily->CellOf(Date(2026, 4, 6))->CrownShown());
  EXPECT_TRUE(daily->CellOf(Date(2026, 4, 4))->CrownShown());
  EXPECT_FALSE(Shown(daily->CellOf(Date(2026, 4, 4))->uiNumber));
  // The day-state icon follows the clicked day: platinum, crown, unsolved.
  daily->OnDateClick(daily->CellOf(Date(2026, 4, 2)));
  EXPECT_EQ(ShownList(daily->uiDayStateIcon), (std::vector<bool>{false, false, true}));
  daily->OnDateClick(daily->CellOf(Date(2026, 4, 4)));
  EXPECT_EQ(ShownList(daily->uiDayStateIcon), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(Shown(daily->uiReplayButton));
  daily->OnDateClick(daily->CellOf(Date(2026, 4, 5)));
  EXPECT_EQ(ShownList(daily->uiDayStateIcon), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(daily->uiAllWinTimes->text(), "All time 3");
}

TEST_F(DailyScreensTest, MedalsFollowTheSolvedCountOfTheMonth) {
  struct Case {
    int solved;
    std::vector<bool> bar, top;
  };
  // March 2026 has 31 days.
  for (const Case& c : {Case{9, {false, false, false}, {false, false, false}},
                        Case{10, {true, false, false}, {true, false, false}},
                        Case{20, {true, true, false}, {false, true, false}},
                        Case{31, {true, true, true}, {false, false, true}}}) {
    SCOPED_TRACE(c.solved);
    Restart();
    std::vector<int> days;
    for (int d = 1; d <= c.solved; ++d) days.push_back(d);
    Solve(2026, 3, days);
    UIDaily* daily = OpenCalendar();
    // Today is in April, so March has to be paged to before its medals can be read.
    daily->OnPrvBtn();
    EXPECT_EQ(ShownList(daily->uiMedalBarIcon), c.bar);
    EXPECT_EQ(ShownList(daily->uiMedalTopIcon), c.top);
    EXPECT_EQ(Shown(daily->uiProgress), c.solved > 0);
  }
}

TEST_F(DailyScreensTest, BarMedalsSitWhereTheBarReachesTheirTargetInThisMonth) {
  UIDaily* daily = OpenCalendar();  // April: 30 days
  engine::Node* track = daily->uiProgress->Parent();
  // The position is that of the track's middle, so half its width is taken off to get the left
  // edge from which medal distances are measured.
  const float left = track->LocalPosition().x - track->Size().x / 2;
  auto medalX = [&](int k) { return daily->uiMedalBarIcon[k]->Parent()->LocalPosition().x - left; };
  const float width = track->Size().x;
  // The targets are 10, 20 and the length of the month. In April that is 10/30, 20/30 and 30/30 of
  // the width.
  EXPECT_NEAR(medalX(0), width / 3, 0.5f);
  EXPECT_NEAR(medalX(1), width * 2 / 3, 0.5f);
  EXPECT_NEAR(medalX(2), width, 0.5f);
  SetToday(2026, 3, 2);  // February before it: 28 days
  // The calendar was opened on April, yet this lands on February: the button goes by today's date,
  // now in March. With 28 days the second medal moves from 20/30 to 20/28 of the width.
  daily->OnPrvBtn();
  EXPECT_NEAR(medalX(1), width * 20 / 28, 0.5f);
  EXPECT_EQ(daily->uiTotalDays->text(), "28");
}

TEST_F(DailyScreensTest, MedalTipShowsTheCountAgainstItsTargetInTheStateColour) {
  // Twelve solved days pass the first target and miss the other two, so one set of data covers
  // both states.
  std::vector<int> days;
  for (int d = 1; d <= 12; ++d) days.push_back(d);
  Solve(2026, 4, days);
  UIDaily* daily = OpenCalendar();
  daily->OnMedal1TipClick();
  EXPECT_EQ(ShownList(daily->uiMedalTipBox), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(daily->uiMedalTipBoxProgress[1]->text(), "12 / 20");
  EXPECT_EQ(daily->uiMedalTipBoxStatus[1]->text(), "<color=#ff001e>unsolved</color>");
  // A reached target reads target / target, in the solved colour.
  daily->OnMedal0TipClick();
  // Opening one tip closes the one before it. The count is capped at the target, so 12 solved days
  // read 10 / 10 here and not 12 / 10.
  EXPECT_EQ(ShownList(daily->uiMedalTipBox), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(daily->uiMedalTipBoxProgress[0]->text(), "10 / 10");
  EXPECT_EQ(daily->uiMedalTipBoxStatus[0]->text(), "<color=#17b146>solved</color>");
  daily->OnMedal2TipClick();
  EXPECT_EQ(daily->uiMedalTipBoxProgress[2]->text(), "12 / 30");
  // Any other click hides the tips.
  daily->OnDateClick(daily->CellOf(Date(2026, 4, 13)));
  EXPECT_EQ(ShownList(daily->uiMedalTipBox), (std::vector<bool>{false, false, false}));
  // The tip is opened again first, so that paging has something to hide.
  daily->OnMedal2TipClick();
  daily->OnPrvBtn();
  EXPECT_FALSE(Shown(daily->uiMedalTipBox[2]));
}

// ---------------------------------------------------------------- buttons

TEST_F(DailyScreensTest, PlayStartsTheSelectedDayOnceAsTheCalendarCloses) {
  UIDaily* daily = OpenCalendar();
  daily->uiPlayButton->Click();
  daily->uiPlayButton->Click();  // a second press while it closes
  ASSERT_TRUE(Settle(daily));
  // Both presses came before the closing was over; the list is read only once the calendar is
  // idle, when a second start would have been recorded.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], Date(2026, 4, 15));
  EXPECT_FALSE(daily->IsShow());
}

// Stands in for the video service. It keeps the finish callback instead of running it, so a test
// decides when the video ends and what the player does before that.
class FakeVideo : public game::RewardedVideo {
 public:
  bool ready = false;
  std::function<void()> finish;
  bool IsVideoReady() override { return ready; }
  void ShowRewardedVideo(std::function<void()> cb) override { finish = std::move(cb); }
};

TEST_F(DailyScreensTest, UnlockPlayWithoutAVideoStartsTheMissedDayAtOnce) {
  FakeVideo video;
  game::RewardedVideo::Install(&video);
  UIDaily* daily = OpenCalendar();
  daily->OnDateClick(daily->CellOf(Date(2026, 4, 3)));
  ASSERT_TRUE(Shown(daily->uiUnlockPlayButton));
  daily->uiUnlockPlayButton->Click();
  // Checked before settling: without a video the day starts within the click, while the calendar
  // is still closing.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], Date(2026, 4, 3));
  EXPECT_TRUE(Settle(daily));
  EXPECT_FALSE(daily->IsShow());
  // The fake lives on the test's stack, so it is taken out again before it goes away.
  game::RewardedVideo::Install(nullptr);
}

TEST_F(DailyScreensTest, UnlockPlayWithAVideoPlaysTheChosenDayWhenTheVideoEnds) {
  FakeVideo video;
  video.ready = true;
  game::RewardedVideo::Install(&video);
  UIDaily* daily = OpenCalendar();
  daily->OnDateClick(daily->CellOf(Date(2026, 4, 3)));
  daily->uiUnlockPlayButton->Click();
  // Nothing may start until the video has finished; the stored callback shows that the video was
  // asked for.
  EXPECT_TRUE(played.empty());
  ASSERT_TRUE(video.finish);
  // The player looks at another day meanwhile: the video still pays for the 3rd.
  daily->OnDateClick(daily->CellOf(Date(2026, 4, 7)));
  video.finish();
  // The date is fixed when the button is pressed. Reading the selection at the end would give the
  // 7th.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], Date(2026, 4, 3));
  game::RewardedVideo::Install(nullptr);
}

TEST_F(DailyScreensTest, CloseTellsTheShellAndClosesWithoutPlaying) {
  UIDaily* daily = OpenCalendar();
  int closes = 0;
  daily->onCloseBtn = [&] { ++closes; };
  daily->uiCloseButton->Click();
  ASSERT_TRUE(Settle(daily));
  // The close hook runs once and the play list stays empty, so closing by button is kept apart
  // from closing by play.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(played.empty());
  EXPECT_FALSE(daily->IsShow());
}

TEST_F(DailyScreensTest, ReminderToggleStoresTheSettingAndReportsSwitchingOff) {
  UIDaily* daily = OpenCalendar();
  ASSERT_NE(daily->uiCheckToggle, nullptr);
  EXPECT_TRUE(daily->uiCheckToggle->isOn());
  daily->uiCheckToggle->Click();
  EXPECT_EQ(game::GameSetting::Instance()->notify, 0);
  // With -1 as the default, a stored 0 can be told from a missing key.
  EXPECT_EQ(engine::KeyValueStore::Default().GetInt("notify", -1), 0);
  EXPECT_EQ(events, std::vector<std::string>{"NotificationOff"});
  daily->uiCheckToggle->Click();
  EXPECT_EQ(game::GameSetting::Instance()->notify, 1);
  // Only switching off is reported; switching on again stores 1 and leaves the event list at one
  // entry.
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(DailyScreensTest, InfoButtonOpensTheHelpPagerOverTheCalendar) {
  UIDaily* daily = OpenCalendar();
  ASSERT_NE(daily->uiDailyInfo, nullptr);
  // A tip is opened first so that the click on the info button can be seen to hide it.
  daily->OnMedal0TipClick();
  daily->uiInfoButton->Click();
  EXPECT_FALSE(Shown(daily->uiMedalTipBox[0]));
  EXPECT_TRUE(Settle(daily->uiDailyInfo));
  EXPECT_TRUE(daily->uiDailyInfo->IsShow());
  EXPECT_EQ(UIDialogHost::Instance().Newest(), daily->uiDailyInfo);
  // Closing the calendar takes the pager with it.
  daily->Close(false);
  EXPECT_FALSE(daily->uiDailyInfo->IsShow());
  // Both dialogs have left the host; a pager still counted here would stay behind as the newest
  // dialog.
  EXPECT_EQ(UIDialogHost::Instance().Count(), 0);
}

// ---------------------------------------------------------------- celebrations

TEST_F(DailyScreensTest, CrownCelebrationLandsTheNewCrownAndRunsTheCallbackAfterClosing) {
  // The 2nd is the best day until the 900 of the 15th beats its 400, so the platinum crown has to
  // change cells during the celebration.
  Solve(2026, 4, {2}, 400);
  Daily().SetTodayScore(2026, 4, 15, 900);  // the win, recorded before the celebration
  UIDaily* daily = Load<UIDaily>("UIDaily");
  int after = 0;
  daily->ShowUIDailyWinCrownAni(Date(2026, 4, 15), true, [&] { ++after; });
  ASSERT_TRUE(Settle(daily));
  UIDate* cell = daily->CellOf(Date(2026, 4, 15));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(Shown(daily->uiGetCrown));
  // The win is already stored, but its cell shows neither crown while the large crown effect is
  // still visible.
  EXPECT_FALSE(cell->CrownShown());
  EXPECT_FALSE(cell->PlatinumCrownShown());
  // Just over three seconds is enough for the effect to go and the crown to land on the cell. The
  // further second below covers the redraw of the other days.
  host->RunSeconds(3.1);
  EXPECT_FALSE(Shown(daily->uiGetCrown));
  EXPECT_TRUE(cell->PlatinumCrownShown());
  host->RunSeconds(1.1);
  // Redrawn: the old best lost its platinum crown.
  EXPECT_TRUE(daily->CellOf(Date(2026, 4, 2))->CrownShown());
  EXPECT_TRUE(daily->CellOf(Date(2026, 4, 15))->PlatinumCrownShown());
  // The callback waits for the calendar to close, however long the player looks at it; the end of
  // the effect does not trigger it.
  EXPECT_EQ(after, 0);
  daily->Close(false);
  EXPECT_EQ(after, 1);
}

TEST_F(DailyScreensTest, MedalCelebrationOpensOnTheMonthWithTheNewMedalLit) {
  std::vector<int> days;
  for (int d = 1; d <= 10; ++d) days.push_back(d);
  // Ten solved days meet the first medal's target exactly, and they are stored before the
  // celebration starts.
  Solve(2026, 4, days);
  UIDaily* daily = Load<UIDaily>("UIDaily_L");
  int after = 0;
  daily->ShowUIDailyWinMedalAni(10, [&] { ++after; });
  ASSERT_TRUE(Settle(daily));
  EXPECT_EQ(ShownList(daily->uiMedalTopIcon), (std::vector<bool>{true, false, false}));
  daily->uiCloseButton->Click();
  ASSERT_TRUE(Settle(daily));
  // The same rule as for the crown celebration, this time reached through the close button and an
  // animated closing.
  EXPECT_EQ(after, 1);
}

// ---------------------------------------------------------------- notice and help

TEST_F(DailyScreensTest, NoticeAnswersPlayOrLaterAndCloses) {
  for (const char* layout : {"UIDailyNotice", "UIDailyNotice_L"}) {
    SCOPED_TRACE(layout);
    UIDailyNotice* notice = Load<UIDailyNotice>(layout);
    std::vector<bool> answers;
    notice->nyCallback = [&](bool play) { answers.push_back(play); };
    // The same notice is opened twice, so the second round also checks that a closed notice can be
    // shown and answered again.
    for (bool play : {true, false}) {
      notice->Show(true);
      ASSERT_TRUE(Settle(notice));
      engine::Button* button = play ? notice->uiPlayBtn : notice->uiCloseBtn;
      ASSERT_NE(button, nullptr);
      button->Click();
      ASSERT_TRUE(Settle(notice));
      EXPECT_FALSE(notice->IsShow());
    }
    // Each press gives one answer, in order: true for play and false for close.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  }
}

TEST_F(DailyScreensTest, HelpPagerWrapsBothWaysAndContinueClosesAfterTheLastPage) {
  UIDailyInfo* info = Load<UIDailyInfo>("UIDailyInfo");
  info->Show(false);
  const int pages = info->PageCount();
  ASSERT_GE(pages, 2);
  auto visible = [&] {
    std::vector<int> on;
    for (int i = 0; i < pages; ++i)
      if (info->uiPageList[i]->ActiveSelf()) on.push_back(i);
    return on;
  };
  EXPECT_EQ(visible(), std::vector<int>{0});
  info->OnPrevBtn();
  // Going back from the first page wraps to the last, and going on from the last returns to page
  // 0.
  EXPECT_EQ(visible(), std::vector<int>{pages - 1});
  info->OnNextBtn();
  EXPECT_EQ(visible(), std::vector<int>{0});
  // Starting at page 0, one click fewer than there are pages reaches the last page: with three
  // pages, two clicks lead to index 2. The pager stays open until one more click, since continue
  // does not wrap as the next button does.
  for (int i = 1; i < pages; ++i) info->uiContinueBtn->Click();
  EXPECT_EQ(info->pageIndex, pages - 1);
  EXPECT_TRUE(info->IsShow());
  info->uiContinueBtn->Click();
  ASSERT_TRUE(Settle(info));
  EXPECT_FALSE(info->IsShow());
  // Opening again starts at the first page.
  info->Show(false);
  EXPECT_EQ(visible(), std::vector<int>{0});
}

// ---------------------------------------------------------------- score screens

class ScoreScreensTest : public DailyScreensTest {
 protected:
  // A window of three days: 900 on the 15th, 1200 on the 16th, 1200 and 700 on the
  // 17th (today), each win with its moves and time.
  void SetUp() override {
    // The base set-up comes first because the wins need its clock and empty store. They are
    // entered in date order, so today is the 17th when a test begins.
    DailyScreensTest::SetUp();
    Win(15, 900, 120, 300);
    Win(16, 1200, 110, 280);
    Win(17, 700, 90, 150);
    Win(17, 1200, 101, 240);
  }
  void Win(int day, int score, int moves, int time) {
    // SetTodayScore takes no date, so the clock must be on the day of the win before it is
    // recorded.
    SetToday(2026, 4, day);
    game::ScoreStats::Instance()->SetTodayScore(score, moves, time);
  }
};

TEST_F(ScoreScreensTest, SevenDayScreenMarksTheScoredDaysAndTheFirstBestRow) {
  UIDaily3* screen = Load<UIDaily3>("UIDaily3");
  screen->Show(false);
  ASSERT_EQ(screen->dailyItemList.size(), 7u);
  ASSERT_EQ(screen->dailyHistoryItemList.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    // Three days have scores, so the cells at index 0 to 2 are done and the other four are not.
    EXPECT_EQ(screen->dailyItemList[i]->Done(), i < 3);
    EXPECT_EQ(screen->dailyItemList[i]->uiDayLabel->text(), std::to_string(i + 1));
    UIDaily3HistoryItem* row = screen->dailyHistoryItemList[i];
    EXPECT_EQ(row->uiNo->text(), std::to_string(i + 1));
    EXPECT_EQ(Shown(row->uiIconGo), i == 1);  // 1200 twice: the earlier day
    EXPECT_EQ(Shown(row->uiBGGo), i % 2 == 0);
  }
  EXPECT_EQ(screen->dailyHistoryItemList[0]->uiDate->text(), "2026-4-15");
  EXPECT_EQ(screen->dailyHistoryItemList[0]->uiScore->text(), "900");
  // Index 3 is the 18th, which has not come yet; days without a score show dashes, not 0.
  EXPECT_EQ(screen->dailyHistoryItemList[3]->uiScore->text(), "--");
  // Without tabs both contents show.
  EXPECT_TRUE(Shown(screen->uiTab1ContentGo));
  EXPECT_TRUE(Shown(screen->uiTab2ContentGo));
}

TEST_F(ScoreScreensTest, SevenDayTabsShowOneContentAndMarkTheirTab) {
  UIDaily3* screen = Load<UIDaily3>("UIDaily3_L");
  screen->Show(false);
  // This layout uses tabs, so only one content is visible at a time and the first is open at the
  // start.
  ASSERT_TRUE(screen->showTabBtn);
  EXPECT_TRUE(Shown(screen->uiTab1ContentGo));
  EXPECT_FALSE(Shown(screen->uiTab2ContentGo));
  EXPECT_TRUE(Shown(screen->uiTab1SelectedBtn));
  screen->uiTab2SelectBtn->Click();
  EXPECT_FALSE(Shown(screen->uiTab1ContentGo));
  EXPECT_TRUE(Shown(screen->uiTab2ContentGo));
  EXPECT_TRUE(Shown(screen->uiTab2SelectedBtn));
  EXPECT_FALSE(Shown(screen->uiTab1SelectedBtn));
}

TEST_F(ScoreScreensTest, SevenDayCrownCelebrationLandsTheDaysCrownAfterTheEffect) {
  UIDaily3* screen = Load<UIDaily3>("UIDaily3_L");
  int after = 0;
  // Index 2 is the third day of the window, the 17th. Its score exists from the set-up, yet its
  // cell must not look done until the effect has ended.
  screen->Show7DayWinCrownAni(2, [&] { ++after; });
  ASSERT_TRUE(Settle(screen));
  EXPECT_TRUE(Shown(screen->uiGetCrownGo));
  EXPECT_FALSE(screen->dailyItemList[2]->Done());
  host->RunSeconds(2.1);
  EXPECT_FALSE(Shown(screen->uiGetCrownGo));
  EXPECT_TRUE(screen->dailyItemList[2]->Done());
  screen->uiConfirmBtn->Click();
  ASSERT_TRUE(Settle(screen));
  EXPECT_EQ(after, 1);
}

TEST_F(ScoreScreensTest, ScoreBoardListsBestFirstAndTheWindowBar) {
  UIDaily2* board = Load<UIDaily2>("UIDaily2");
  board->Show(false);
  // The 1200 was entered after the 700 but comes first. Both wins of today are listed, and the
  // remaining rows are filled with dashes.
  EXPECT_EQ(Scores(board->todayList),
            (std::vector<std::string>{"1200", "700", "--", "--", "--", "--", "--"}));
  EXPECT_TRUE(Shown(board->todayList[0]->uiBestGo));
  EXPECT_FALSE(Shown(board->todayList[1]->uiBestGo));
  // Here each day counts once with its best score, so today's 700 is missing and the 900 of the
  // 15th is in third place.
  EXPECT_EQ(Scores(board->day7List),
            (std::vector<std::string>{"1200", "1200", "900", "--", "--", "--", "--"}));
  EXPECT_EQ(board->day7List[2]->uiDate->text(), "2026-4-15");
  EXPECT_TRUE(Shown(board->day7List[0]->uiBestGo));
  // The bar: the best day shows its record mark instead of its toggle.
  ASSERT_EQ(board->uiDay7Toggle.size(), 7u);
  // Unlike the sorted list above, the bar runs by date: index 0 is the 15th and index 1 the 16th,
  // the earlier of the two days with 1200.
  EXPECT_TRUE(board->uiDay7Toggle[0]->isOn());
  EXPECT_FALSE(Shown(board->uiDay7Toggle[1]));
  EXPECT_TRUE(Shown(board->uiDay7Record[1]));
  EXPECT_TRUE(board->uiDay7Toggle[2]->isOn());
  EXPECT_FALSE(board->uiDay7Toggle[3]->isOn());
  // Three scored days switch on the first two crowns and leave the last one off.
  EXPECT_TRUE(board->uiCrown01->isOn());
  EXPECT_TRUE(board->uiCrown03->isOn());
  EXPECT_FALSE(board->uiCrown07->isOn());
  // Today's best game; the shortest time of the day's wins.
  EXPECT_EQ(board->uiTodayTipDate->text(), "2026-4-17");
  EXPECT_EQ(board->uiTodayTipScore->text(), "1200");
  EXPECT_EQ(board->uiTodayTipMoves->text(), "101");
  // Score and moves come from the 1200 game, but the time does not: that game took 240 seconds, or
  // 04:00, while the 700 game took 150, which reads 02:30.
  EXPECT_EQ(board->uiTodayTipTime->text(), "02:30");
  // The tabs switch the lists.
  EXPECT_TRUE(Shown(board->todayGo));
  board->uiTabToggle[1]->Click();
  EXPECT_FALSE(Shown(board->todayGo));
  EXPECT_TRUE(Shown(board->day7Go));
}

TEST_F(ScoreScreensTest, TodayTipShowsOnlyWhileItsButtonIsHeld) {
  UIDaily2* board = Load<UIDaily2>("UIDaily2");
  board->Show(false);
  EXPECT_FALSE(Shown(board->uiTodayTipGo));
  engine::Node* button = board->node()->Find("Panel/TipBtn");
  ASSERT_NE(button, nullptr);
  host->PointerDown(host->ScreenOf(button));
  // A frame runs after each pointer change so that the press or release is handled before the tip
  // is checked.
  host->Frame();
  EXPECT_TRUE(Shown(board->uiTodayTipGo));
  host->PointerUp(host->ScreenOf(button));
  host->Frame();
  EXPECT_FALSE(Shown(board->uiTodayTipGo));
}

TEST_F(ScoreScreensTest, NewGameStartsADailyReasonGameAfterTheBoardCloses) {
  UIDaily2* board = Load<UIDaily2>("UIDaily2_L");
  std::vector<std::string> reasons;
  bool closedFirst = false;
  board->startNewGame = [&](const std::string& reason) {
    reasons.push_back(reason);
    // Read inside the callback, because after settling the board is closed in any case and the
    // order could no longer be seen.
    closedFirst = !board->IsShow();
  };
  board->Show(true);
  ASSERT_TRUE(Settle(board));
  board->uiNewGameBtn->Click();
  ASSERT_TRUE(Settle(board));
  EXPECT_EQ(reasons, std::vector<std::string>{"daily"});
  EXPECT_TRUE(closedFirst);
}

// Uses the base fixture on purpose, so no wins are recorded: every score and time reads as dashes,
// and neither a best mark nor a record mark may appear.
TEST_F(DailyScreensTest, EmptyScoreWindowShowsDashesEverywhere) {
  UIDaily2* board = Load<UIDaily2>("UIDaily2");
  board->Show(false);
  EXPECT_EQ(Scores(board->todayList)[0], "--");
  EXPECT_EQ(Scores(board->day7List)[0], "--");
  EXPECT_FALSE(Shown(board->todayList[0]->uiBestGo));
  EXPECT_EQ(board->uiTodayTipScore->text(), "--");
  EXPECT_EQ(board->uiTodayTipTime->text(), "--");
  for (engine::Node* record : board->uiDay7Record) EXPECT_FALSE(Shown(record));
}

}  // namespace
}  // namespace UITesvo
