// The goals screen on its real layouts, headless: the rows of the day's missions, the
// "go" and collect buttons, the medal panel's payout with its level-up, the help pages,
// and the win-gift bar with its box inside the real win dialog.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/platform/Random.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/EventDefine.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/core/MissionDefine.h"
#include "game/core/Singleton.h"
#include "game/core/Utils.h"
#include "game/custom/GameSetting.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/MagicWandUi.h"
#include "game/goals/MissionControl.h"
#include "game/goals/MissionManager.h"
#include "game/goals/UIGift.h"
#include "game/goals/UIGoals.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/ExpManager.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIGameWin.h"
#include "game/ui/UIRegistry.h"
#include "tests/game/goals/GoalsTestSupport.h"

namespace UITesvo::testing {
namespace {

using game::testing::RecordingAnalytics;

// One mission per difficulty group of set 1: a normal-game goal, a daily goal and
// another normal-game goal.
constexpr const char* kMissions =
    "id,typeId,baseNum,expectNum,codeNum,difficulty,rewardValue,description,category\n"
    "101,0,2,0,1,1,10,Win {0} games,0\n"
    "102,2,1,0,1,2,25,Win a daily challenge,1\n"
    "103,7,1,90,1,3,30,Win a game in fewer than {1} moves,0\n";
// Stars needed for level 1 are 30, for level 2 are 40 and for level 3, the last, are 50. The sums
// in the collect tests rest on these numbers.
constexpr const char* kLevels =
    "id,level,expValue,medal\n"
    "1,1,30,1\n"
    "2,2,40,2\n"
    "3,3,50,3\n";

// Holds the callbacks back instead of running them, so a test decides when a video counts as
// watched, and how many times that is reported.
class FakeVideo : public game::RewardedVideo {
 public:
  bool ready = true;
  std::vector<std::function<void()>> pending;
  bool IsVideoReady() override { return ready; }
  void ShowRewardedVideo(std::function<void()> done) override { pending.push_back(std::move(done)); }
};

// Runs the real prefabs on a headless host, with the rest of the game replaced by hooks that
// record what the screen asks for. Tests set mission state directly, press buttons, advance
// frames, then compare the widgets with the stored data.
class GoalsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    // An empty in-memory store keeps the tests away from real saved values and from one another.
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    host = std::make_unique<engine::TestHost>();
    core::ResetSingletonsForTesting();
    // Old listeners are cleared before the ones below are added; clearing later would remove those
    // as well.
    Messenger::Bus().Clear();
    // Components and dialogs are registered before a test loads a layout, because Load looks for
    // them on the instantiated nodes.
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    RegisterGameUi();
    RegisterGoalsDialogs();
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    UIGameLink& link = UIGameLink::Current();
    // Reads the member at call time, so a test can switch the running game simply by assigning
    // gameType.
    link.gameType = [this] { return gameType; };
    link.startNewGame = [this](const std::string& reason, bool ad) {
      calls.push_back("new:" + reason + (ad ? "+ad" : ""));
    };
    link.playSound = [](const std::string&) {};
    link.setEmptyHistory = [] {};
    link.cancelNotification = [](int) {};
    game::GoalsAnalytics::Install(&analytics);
    game::RewardedVideo::Install(&video);
    // Keys are the lower-case texts, and an unknown key yields an empty string.
    core::CommonUtils::SetLocalizationLookup([](const std::string& key) -> std::string {
      static const std::map<std::string, std::string> texts = {
          {"updatemissiontime", "New goals every day at {0}"},
          {"win {0} games", "Win {0} games"},
          {"win a game in fewer than {1} moves", "Win a game in fewer than {1} moves"}};
      auto it = texts.find(key);
      return it == texts.end() ? "" : it->second;
    });
    for (const char* e : {EventDefine::UPDATETOPMEDAL, UIGiftProgress::GIFT_PROGRESS_ANIM_COMPLETED,
                          UIGiftProgress::GIFT_REWARD_CLAIM, game::DataMagicWand::AFTER_FETCH_MAGIC_WAND,
                          MissionDefine::VideoAds}) {
      // The listener captures its own string copy and records which event it was, since the
      // messages themselves carry no name.
      const std::string name = e;
      Messenger::AddListener(e, [this, name] { heard.push_back(name); });
    }
    // This event has two arguments; they are joined with a slash, as in "GoalsTipOff/Idle1".
    Messenger::AddListener(
        EventDefine::UIBUTTONGOALSANIM,
        [this](const std::string& a, const std::string& b) { heard.push_back(a + "/" + b); });
    StartMissions();
  }
  void TearDown() override {
    // Dialogs and links are let go before the host that owns their nodes is destroyed.
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    host.reset();
    // The installed pointers refer to members of this fixture, and the listeners capture it, so
    // all of them must be gone before it is destroyed.
    game::GoalsAnalytics::Install(nullptr);
    game::RewardedVideo::Install(nullptr);
    core::CommonUtils::SetLocalizationLookup(nullptr);
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    engine::KeyValueStore::InstallDefault(nullptr);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }

  // Puts the small tables in place of the shipped ones. The order matters: levels and missions are
  // loaded first, and the manager, whose list Missions() hands out, is initialised last.
  static void StartMissions() {
    core::LineReader levels(kLevels);
    game::ExpManager::Instance()->LoadFrom(levels);
    core::LineReader table(kMissions);
    game::MissionControl::Instance()->LoadFrom(table);
    game::MissionControl::Instance()->UpdateUserCode();
    game::MissionData::Instance()->Init();
    game::MissionManager::Instance()->Init();
  }
  // Returns the live list, so a change made here is a change to what the screen shows.
  static std::vector<game::MissionSetting>& Missions() {
    return game::MissionManager::Instance()->userMissions();
  }
  // Brings a mission to the state "done, reward waiting" without playing: isClosing stays as it
  // was, since that flag marks a collected reward. Saving keeps the stored copy in step.
  static void Complete(int index) {
    game::MissionSetting& m = Missions()[static_cast<std::size_t>(index)];
    m.progress = static_cast<float>(m.data.baseNum);
    m.isCompleted = true;
    game::MissionData::Instance()->Save();
  }
  static game::DataStatistics& Data() { return *game::DataStatistics::Instance(); }

  // Instantiates a prefab under the canvas and runs one frame before handing out the component on
  // its root. A failed load is reported with EXPECT, because a fatal ASSERT cannot be used in a
  // function that returns a value; the caller then gets null.
  template <class T>
  T* Load(const std::string& layout) {
    engine::Node* n = engine::Layout::Instantiate("Prefabs/" + layout, host->Canvas());
    T* t = n ? n->GetComponent<T>() : nullptr;
    EXPECT_NE(t, nullptr) << layout;
    host->Frame();
    return t;
  }
  UIGoals* OpenGoals(const std::string& layout = "UIGoals") {
    goals = Load<UIGoals>(layout);
    // For this screen the argument of Show and Close only says whether to animate; false still
    // shows it.
    goals->Show(false);
    host->Frame();
    return goals;
  }
  // An index past the last row throws instead of reading beyond the vector.
  GoalsItem* Row(int i) const { return goals->items.at(static_cast<std::size_t>(i)); }
  // Looks at the object's own flag only, so a widget under a hidden parent can still count as
  // shown.
  static bool Shown(const engine::Behaviour* b) { return b && b->node()->ActiveSelf(); }
  static bool Shown(const engine::Node* n) { return n && n->ActiveSelf(); }
  // The marker keeps a missing text component distinct from an empty text.
  static std::string TextOf(const engine::Text* t) { return t ? t->text() : "<none>"; }
  int Heard(const std::string& e) const {
    int n = 0;
    for (const std::string& h : heard) n += h == e;
    return n;
  }
  // Lets the star fly and the bar grow to the end.
  void FinishFlight() {
    // The bound makes an animation that never ends fail the test instead of hanging it.
    ASSERT_TRUE(host->RunUntil([this] { return !goals->uIMedal->Animating(); }, 400));
    host->Frame(40);
  }

  // Owns the scene; goals and the row pointers point into it and are invalid after TearDown resets
  // it.
  std::unique_ptr<engine::TestHost> host;
  RecordingAnalytics analytics;
  FakeVideo video;
  // 0 is the normal game; the tests treat other values as different kinds of game.
  int gameType = 0;
  std::vector<std::string> calls, heard;
  UIGoals* goals = nullptr;
};

// ---------------------------------------------------------------- rows

TEST_F(GoalsScreenTest, ShowingListsOneRowPerMissionWithItsTextsAndTheButtonItsStateOffers) {
  // One row for each state: 1 of 2 done, done but not collected, and collected.
  Missions()[0].progress = 1;
  Complete(1);
  Complete(2);
  Missions()[2].isClosing = true;
  OpenGoals();

  ASSERT_EQ(goals->items.size(), 3u);
  EXPECT_EQ(TextOf(goals->desText), "New goals every day at 13:00");
  EXPECT_EQ(TextOf(Row(0)->MissionText), "Win 2 games");
  EXPECT_EQ(TextOf(Row(0)->uiProgress), "1/2");
  EXPECT_EQ(TextOf(Row(0)->RewardText), "+10");
  // {0} is filled from baseNum, 2 in the first row, and {1} from expectNum, 90 in the third.
  EXPECT_EQ(TextOf(Row(2)->MissionText), "Win a game in fewer than 90 moves");
  // In progress: go; completed: collect; collected: the mark.
  EXPECT_TRUE(Shown(Row(0)->btnGo));
  EXPECT_FALSE(Shown(Row(0)->btnCompent));
  EXPECT_TRUE(Shown(Row(1)->btnCompent));
  EXPECT_FALSE(Shown(Row(1)->btnGo));
  EXPECT_TRUE(Shown(Row(2)->closing));
  EXPECT_FALSE(Shown(Row(2)->btnGo) || Shown(Row(2)->btnCompent));
  // The rows stand one under the other.
  EXPECT_GT(Row(0)->node()->Position().y, Row(1)->node()->Position().y);
  // Larger y is higher on the screen, so the rows run downwards in table order.
  EXPECT_GT(Row(1)->node()->Position().y, Row(2)->node()->Position().y);
}

TEST_F(GoalsScreenTest, ReopeningReusesTheRowsAndShowsTheProgressMadeMeanwhile) {
  OpenGoals();
  GoalsItem* first = Row(0);
  goals->Close(false);
  // Two wins are counted while the screen is closed, so the next Show has to refill the row: 2 of
  // 2 also swaps "go" for the collect button.
  game::MissionManager::Instance()->UpdateWinningSteakMission();
  game::MissionManager::Instance()->UpdateWinningSteakMission();
  goals->Show(false);
  ASSERT_EQ(goals->items.size(), 3u);
  // The same pointer proves that the row object was kept and not rebuilt.
  EXPECT_EQ(Row(0), first);
  EXPECT_EQ(TextOf(Row(0)->uiProgress), "2/2");
  EXPECT_TRUE(Shown(Row(0)->btnCompent));
}

TEST_F(GoalsScreenTest, BarSizeFollowsTheShareDoneAndStepsItsHeightForShortBars) {
  struct Case {
    float progress;
    int baseNum;
    float w, h;
  };
  // A full bar is 240 wide, so 1 of 48 gives 5 and 1 of 2 gives 120. The height grows from 18 to
  // 40 over the short widths and then stays there. A baseNum of 0 gives an empty bar instead of a
  // division by zero.
  const Case cases[] = {{0, 2, 0, 18},   {1, 48, 5, 18},  {2, 48, 10, 23}, {3, 48, 15, 30},
                        {4, 48, 20, 40}, {1, 2, 120, 40}, {2, 2, 240, 40}, {1, 0, 0, 18}};
  for (const Case& c : cases) {
    const engine::Vec2 size = GoalsItem::BarSize(c.progress, c.baseNum);
    EXPECT_FLOAT_EQ(size.x, c.w) << c.progress << "/" << c.baseNum;
    EXPECT_FLOAT_EQ(size.y, c.h) << c.progress << "/" << c.baseNum;
  }
}

// ---------------------------------------------------------------- go

TEST_F(GoalsScreenTest, GoOfANormalGoalStartsANormalGameOnlyFromAnotherKindOfGame) {
  // With a normal game already running, "go" merely closes the screen; from type 1 or 2 it also
  // asks for a new game with the reason "goal" and the ad flag set.
  const struct {
    int running;
    std::vector<std::string> calls;
  } cases[] = {{0, {}}, {1, {"new:goal+ad"}}, {2, {"new:goal+ad"}}};
  OpenGoals();
  for (const auto& c : cases) {
    calls.clear();
    gameType = c.running;
    // The previous click closed the screen, so it is opened again for every case.
    goals->Show(false);
    Row(0)->btnGo->Click();
    // Gives the closing animation time to finish before IsShow is checked.
    host->Frame(30);
    EXPECT_EQ(calls, c.calls) << "running game type " << c.running;
    EXPECT_FALSE(goals->IsShow()) << "running game type " << c.running;
  }
}

// The screen as it is now decides, not the stored setting: a window that follows its
// shape is landscape with the setting at portrait's default.
TEST_F(GoalsScreenTest, GoOfADailyGoalOpensTheCalendarOfTheCurrentLayout) {
  // The expected index equals the layout in every row. The last two rows decide the matter,
  // because there setting and layout disagree.
  const struct {
    int setting, layout, index;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {0, 1, 1}, {1, 0, 0}};
  OpenGoals();
  std::vector<int> shown;
  int layout = 0;
  // Both hooks capture locals by reference, so they may only be called while this test body runs.
  goals->showDaily = [&](int index) { shown.push_back(index); };
  goals->currentLayout = [&] { return layout; };
  for (const auto& c : cases) {
    game::GameSetting::Instance()->orientation = c.setting;
    layout = c.layout;
    goals->Show(false);
    Row(1)->btnGo->Click();
    host->Frame(30);
    EXPECT_FALSE(goals->IsShow());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.index) << "setting " << c.setting << ", layout " << c.layout;
  }
  // A daily goal leads to the calendar and must not start a game by itself.
  EXPECT_TRUE(calls.empty());
}

// ---------------------------------------------------------------- collect

TEST_F(GoalsScreenTest, CollectingPaysTheStarsOnceAndStoresThemBeforeTheFlight) {
  Complete(0);
  OpenGoals();
  Row(0)->btnCompent->Click();
  // Stored at the tap, not at the end of the animation.
  EXPECT_EQ(Data().GetMissionExp(), 10);
  EXPECT_TRUE(Missions()[0].isClosing);
  // Looks into the saved text, so the collected mark would survive the game being closed during
  // the flight.
  EXPECT_NE(::GameSaveData::Load("DataUserMissionSave").find("\"isClosing\":true"), std::string::npos);
  EXPECT_TRUE(Shown(Row(0)->closing));
  EXPECT_FALSE(Shown(Row(0)->btnCompent));

  // The button is hidden by now, so the handler is called directly: it has to refuse a second
  // payment itself.
  Row(0)->OnBtnCompentClcik();  // a second tap
  FinishFlight();
  EXPECT_EQ(Data().GetMissionExp(), 10);
  EXPECT_EQ(analytics.Count("Quest:Collected:{0:00}=101"), 1);
  EXPECT_TRUE(Shown(Row(0)->closing));
  EXPECT_EQ(TextOf(goals->uIMedal->expProgress_Text), "10/30");
  // A full bar is 516 wide, so 10 of 30 stars give 172.
  EXPECT_NEAR(goals->uIMedal->expBar->Size().x, 10.f / 30.f * 516.f, 0.5f);
  EXPECT_GE(Heard(EventDefine::UPDATETOPMEDAL), 1);
}

TEST_F(GoalsScreenTest, ARewardLandingExactlyOnTheNeedCompletesTheLevel) {
  // 20 + 10 meets the need of 30 exactly, which must give level 2 with 0 stars and not level 1
  // with 30/30.
  Data().SetMissionExp(20);
  Complete(0);  // +10 of 30
  OpenGoals();
  UIMedal* medal = goals->uIMedal;
  EXPECT_EQ(TextOf(medal->LevelText), "1");
  Row(0)->btnCompent->Click();
  EXPECT_EQ(Data().GetMissionLevel(), 2);
  EXPECT_EQ(Data().GetMissionExp(), 0);
  // The data changed at the tap; the panel catches up only when the flight has ended.
  FinishFlight();
  EXPECT_EQ(TextOf(medal->LevelText), "2");
  EXPECT_EQ(TextOf(medal->expProgress_Text), "0/40");
  EXPECT_NEAR(medal->expBar->Size().x, 0.f, 0.01f);
  ASSERT_TRUE(medal->medal_Img->sprite());
  EXPECT_EQ(medal->medal_Img->sprite()->name, "medal_lv2");
}

TEST_F(GoalsScreenTest, AtTheLastLevelARewardShowsAFullBarAndStoresNothing) {
  Data().SetMissionLevel(3);
  Data().SetMissionExp(45);
  Complete(0);
  OpenGoals();
  Row(0)->btnCompent->Click();
  FinishFlight();
  // 45 + 10 would pass the 50 of the last level. There is no next level, so the stored stars stay
  // at 45, yet the mission is closed and the panel shows 50/50.
  EXPECT_EQ(Data().GetMissionLevel(), 3);
  EXPECT_EQ(Data().GetMissionExp(), 45);
  EXPECT_TRUE(Missions()[0].isClosing);
  EXPECT_EQ(TextOf(goals->uIMedal->expProgress_Text), "50/50");
  EXPECT_NEAR(goals->uIMedal->expBar->Size().x, 516.f, 0.5f);
}

TEST_F(GoalsScreenTest, ASecondCollectDuringTheFirstFlightPaysBothAndEndsOnTheStoredLevel) {
  Complete(0);  // +10
  Complete(2);  // +30
  OpenGoals();
  Row(0)->btnCompent->Click();
  // Ten frames in, the first star is still on its way when the second reward is collected.
  host->Frame(10);
  Row(2)->btnCompent->Click();
  // 10 + 30 = 40 stars: 30 of them complete level 1 and 10 are left for level 2.
  EXPECT_EQ(Data().GetMissionLevel(), 2);
  EXPECT_EQ(Data().GetMissionExp(), 10);
  FinishFlight();
  EXPECT_EQ(TextOf(goals->uIMedal->LevelText), "2");
  EXPECT_EQ(TextOf(goals->uIMedal->expProgress_Text), "10/40");
  // 10 of 40 is 129 wide. The bar has to end on the stored values even though the two flights
  // overlap.
  EXPECT_NEAR(goals->uIMedal->expBar->Size().x, 10.f / 40.f * 516.f, 0.5f);
}

TEST_F(GoalsScreenTest, ClosingDuringTheFlightKeepsThePayoutAndTheNextShowDisplaysIt) {
  Data().SetMissionExp(25);
  Complete(2);  // +30: level 2 with 25 over
  OpenGoals();
  Row(2)->btnCompent->Click();
  host->Frame(10);
  goals->Close(false);
  host->Frame();
  // Closing ends the animation at once, so no flight is left running on a hidden screen.
  EXPECT_FALSE(goals->uIMedal->Animating());
  goals->Show(false);
  host->Frame();
  EXPECT_EQ(TextOf(goals->uIMedal->LevelText), "2");
  // 25 + 30 = 55, less the 30 for level 1, leaves 25. The figures come from the stored data, since
  // the flight never arrived.
  EXPECT_EQ(TextOf(goals->uIMedal->expProgress_Text), "25/40");
  EXPECT_TRUE(Shown(Row(2)->closing));
}

// ---------------------------------------------------------------- closing and help

TEST_F(GoalsScreenTest, ClosingStopsTheGoalsButtonCallOnlyWhenNoRewardWaits) {
  Complete(1);
  OpenGoals();
  goals->Close(false);
  // Mission 1 is done but not collected, so the goals button keeps calling and no stop message is
  // sent.
  EXPECT_EQ(Heard("GoalsTipOff/Idle1"), 0);
  goals->Show(false);
  Row(1)->btnCompent->Click();
  goals->Close(false);
  // After the collect no finished mission is waiting, and closing now sends the message once.
  EXPECT_EQ(Heard("GoalsTipOff/Idle1"), 1);
}

TEST_F(GoalsScreenTest, HelpShowsThePageOfTheCurrentLayoutAndClosesTheOther) {
  OpenGoals();
  // The position in guides is the layout number: 0 for the portrait page, 1 for the landscape one.
  goals->guides = {Load<UIGoalsGuide>("UIGoalsGuide"), Load<UIGoalsGuide>("UIGoalsGuide_L")};
  goals->currentLayout = [] { return 1; };
  // Opens page 0 although the layout is 1, so the click below has a wrong page to close.
  goals->ShowUIGoalHelp(0);
  EXPECT_TRUE(goals->guides[0]->IsShow());
  goals->btnHlep->Click();
  host->Frame(30);
  EXPECT_FALSE(goals->guides[0]->IsShow());
  EXPECT_TRUE(goals->guides[1]->IsShow());
  goals->guides[1]->btnClose->Click();
  EXPECT_FALSE(goals->guides[1]->IsShow());  // without animation
}

TEST_F(GoalsScreenTest, TheLandscapeCopyWorksTheSame) {
  Complete(0);
  OpenGoals("UIGoals_L");
  ASSERT_EQ(goals->items.size(), 3u);
  // The panel is a separate object in this prefab, so its link is checked before FinishFlight uses
  // it.
  ASSERT_NE(goals->uIMedal, nullptr);
  Row(0)->btnCompent->Click();
  FinishFlight();
  EXPECT_EQ(TextOf(goals->uIMedal->expProgress_Text), "10/30");
}

// ---------------------------------------------------------------- gift bar

class GiftTest : public GoalsScreenTest {
 protected:
  void SetUp() override {
    // The base set-up resets the singletons, so the wand data must be initialised after it. The
    // player then starts with 5 wands.
    GoalsScreenTest::SetUp();
    game::DataMagicWand::Instance()->Init();
    win = Load<UIGameWin>("UIGameWin");
    bar = ConnectGiftBar(*win);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->uiGift, nullptr);
  }
  // One more won game counted for gifts, and the win dialog's reveal of the bar.
  void Win() {
    // The win is counted before the dialog shows, because the number of steps in the bar depends
    // on that count.
    Data().AddWinTimesForGift();
    win->Show(true);
    win->SetData();
    // Both conditions are needed: isActive is also false before the fill begins, so on its own it
    // could end the wait too early.
    ASSERT_TRUE(host->RunUntil([this] { return win->WaitDone() && !bar->isActive; }, 400));
    host->Frame();
  }
  static int Wands() { return game::DataMagicWand::Instance()->GetCount(); }
  // Checks the parents as well, unlike Shown, because the box counts only when it can really be
  // seen.
  bool BoxShown() const { return bar->uiGift->node()->ActiveInHierarchy(); }
  UIGameWin* win = nullptr;
  UIGiftProgress* bar = nullptr;
};

TEST_F(GiftTest, StepsFollowTheWinsCountedForGifts) {
  // The pairs mark the borders: 2 steps up to 10 wins, 3 from 11 to 25, and 7 from 26 on.
  const struct { int wins, steps; } cases[] = {{0, 2}, {1, 2}, {10, 2}, {11, 3}, {25, 3}, {26, 7}, {60, 7}};
  for (const auto& c : cases) EXPECT_EQ(UIGiftProgress::TotalProgressFor(c.wins), c.steps) << c.wins;
}

TEST_F(GiftTest, TwoWinsFillTheFirstBarAndTheFullBoxAddsOneWandAndStartsAgain) {
  Win();
  EXPECT_EQ(TextOf(bar->uiProgressNumber), "1/2");
  // A full bar is 450 wide, so one of two steps is 225.
  EXPECT_NEAR(bar->uiBar->Size().x, 225.f, 0.5f);
  EXPECT_EQ(Data().GetGiftProgress(), 1);
  EXPECT_FALSE(BoxShown());
  EXPECT_EQ(Wands(), 5);
  EXPECT_TRUE(Shown(win->uiBtnParent));

  // For the win dialog false means hide, unlike Show on the goals screen.
  win->Show(false);
  Win();
  EXPECT_EQ(TextOf(bar->uiProgressNumber), "2/2");
  EXPECT_NEAR(bar->uiBar->Size().x, 450.f, 0.5f);
  // The stored progress already starts again at 0 while the bar still shows 2/2.
  EXPECT_EQ(Data().GetGiftProgress(), 0);
  EXPECT_TRUE(BoxShown());
  // The wand is added when the box appears, before the player taps collect.
  EXPECT_EQ(Wands(), 6);
  EXPECT_EQ(analytics.Count("source:Wand:1:Game:Gift"), 1);
  EXPECT_EQ(Heard(UIGiftProgress::GIFT_PROGRESS_ANIM_COMPLETED), 2);
}

TEST_F(GiftTest, FromTheEleventhWinTheBarHasThreeSteps) {
  // These ten wins only raise the count and never show the bar, so the progress is still 0 and the
  // next win fills the first of three steps, 150 of 450.
  for (int i = 0; i < 10; ++i) Data().AddWinTimesForGift();
  Win();  // the 11th
  EXPECT_EQ(TextOf(bar->uiProgressNumber), "1/3");
  EXPECT_NEAR(bar->uiBar->Size().x, 150.f, 0.5f);
}

TEST_F(GiftTest, CollectingTheBoxTellsTheWandButtonAndTicksTheBox) {
  // One step short of a two-step bar, so a single win opens the box.
  Data().SetGiftProgress(1);
  Win();
  ASSERT_TRUE(BoxShown());
  EXPECT_FALSE(Shown(bar->uiCheck));
  bar->uiGift->btnCollect->Click();
  host->Frame(30);
  EXPECT_EQ(Heard(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND), 1);
  EXPECT_EQ(Heard(UIGiftProgress::GIFT_REWARD_CLAIM), 1);
  EXPECT_TRUE(Shown(bar->uiCheck));
  EXPECT_FALSE(BoxShown());
  // Collecting adds no second wand; it only announces the one paid when the bar filled.
  EXPECT_EQ(Wands(), 6);
}

TEST_F(GiftTest, AWatchedVideoDoublesTheGiftOnceEvenWhenReportedTwice) {
  // A chance of 1 takes the luck out of whether the video is offered.
  bar->uiGift->watchChance = 1.0f;
  Data().SetGiftProgress(1);
  Win();
  ASSERT_TRUE(Shown(bar->uiGift->uiWatch));
  EXPECT_EQ(TextOf(bar->uiGift->uiNumber), "+1");
  bar->uiGift->OnWatchClick();
  ASSERT_EQ(video.pending.size(), 1u);
  video.pending[0]();
  // The second report must change nothing: 5 wands at the start, 1 from the box and 1 from the
  // video make 7.
  video.pending[0]();
  host->RunSeconds(0.5);
  EXPECT_EQ(Wands(), 7);
  EXPECT_EQ(Data().dataSave.doubbleMagicWandTimesToday, 1);
  EXPECT_EQ(TextOf(bar->uiGift->uiNumber), "+2");
  EXPECT_FALSE(Shown(bar->uiGift->uiWatch));
  EXPECT_EQ(Heard(MissionDefine::VideoAds), 1);
  EXPECT_EQ(analytics.Count("source:Wand:1:Reward:Ads"), 1);
}

TEST_F(GiftTest, WithoutAReadyVideoTheOfferHidesAndTheWatchTapAlertsWithoutAWand) {
  video.ready = false;
  bar->uiGift->watchChance = 1.0f;
  std::vector<std::string> alerts;
  bar->uiGift->showAlert = [&](const std::string& text) { alerts.push_back(text); };
  Data().SetGiftProgress(1);
  Win();
  EXPECT_FALSE(Shown(bar->uiGift->uiWatch));
  // Calls the handler directly, as the offer is hidden: readiness has to be checked at the tap
  // too, since it can change after the box is shown.
  bar->uiGift->OnWatchClick();
  EXPECT_EQ(alerts, (std::vector<std::string>{game::FetchMagicWandLogic::VIDEO_NOT_READY}));
  EXPECT_EQ(analytics.Count("VideoNotLoaded"), 1);
  // 5 + 1: the gift itself is still paid; only the doubling is refused.
  EXPECT_EQ(Wands(), 6);
}

TEST_F(GiftTest, AWinDialogHiddenDuringTheFillStillPaysAFullBar) {
  Data().SetGiftProgress(1);
  // Win() is not used here because it waits for the fill to end, and this test has to stop in the
  // middle of it.
  Data().AddWinTimesForGift();
  win->Show(true);
  win->SetData();
  ASSERT_TRUE(host->RunUntil([this] { return bar->isActive; }, 400));
  // Hiding the dialog cuts the fill short, so the payment cannot depend on the animation reaching
  // its end.
  win->Show(false);
  host->Frame();
  EXPECT_EQ(Data().GetGiftProgress(), 0);
  EXPECT_EQ(Wands(), 6);
  // The box was never collected, yet the wand button is told once, so its count does not lag
  // behind the stored 6.
  EXPECT_EQ(Heard(game::DataMagicWand::AFTER_FETCH_MAGIC_WAND), 1);
}

}  // namespace
}  // namespace UITesvo::testing
