// Game, ad and screen events reaching every service that reports them, the
// game-analytics identifiers and the device-orientation watcher.
#include "engine/scene/Node.h"
#include "engine/scene/Screen.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/DeviceEvent.h"
#include "game/analytics/FirebaseUserData.h"
#include "game/analytics/GAEvent.h"
#include "tests/game/analytics/AnalyticsTestSupport.h"

namespace TesvoGame::testing {
namespace {

// Starts analytics as the game does and then empties the four recorders, so a test's counts cover
// only what the test itself sends.
class AnalyticsManagerTest : public AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    AnalyticsManager::InitFirebase();
    AnalyticsManager::StartUp();
    // Clearing comes last because StartUp itself reports events, such as the service
    // initialisation and the new device.
    product.Clear();
    ga.Clear();
    app.Clear();
    attribution.Clear();
  }
  // Builds a report for a deal started from the menu. The id ends up in the progression and level
  // names, and the replay flag decides which of them is sent.
  static GameReport Deal(const std::string& id, bool replay) {
    GameReport r;
    r.startType = TAEvent::START_MENU;
    r.gameId = id;
    r.isReplay = replay;
    return r;
  }
};

TEST_F(AnalyticsManagerTest, StartUpSendsFirstStartTimeOnceAndResumeTheLastOne) {
  // SetUp has already started analytics once, so the base fixture is torn down and set up again
  // for an empty store and new singletons. The recorders are members emptied by SetUp, so their
  // counts still begin at zero.
  AnalyticsFixture::TearDown();
  AnalyticsFixture::SetUp();
  AnalyticsManager::StartUp();
  EXPECT_EQ(ga.Count("init", ""), 1);
  EXPECT_EQ(attribution.Names("init"), std::vector<std::string>{""});  // the key is never kept
  EXPECT_EQ(attribution.Count("start", ""), 1);
  EXPECT_EQ(product.Count("track", "new_device"), 1);
  const auto* first = product.Last("user_set_once", "first_game_start_time");
  ASSERT_NE(first, nullptr);
  // The comparison is exact to the millisecond, so it relies on the clock standing at a fixed time
  // during start-up.
  EXPECT_EQ(first->values.Text("first_game_start_time"), "2026-01-01 12:00:00.000");
  AnalyticsManager::OnResume();
  // The count covers StartUp and OnResume together, so the last start time must be sent exactly
  // once across both.
  EXPECT_EQ(product.Count("user_set", "last_game_start_time"), 1);
  EXPECT_TRUE(engine::KeyValueStore::Default().HasKey(FirebaseUserData::kSaveKey));
}

TEST_F(AnalyticsManagerTest, NewDealAndRestartReachEachService) {
  AnalyticsManager::OnGameStart(Deal("n42", false));
  // The same deal again, now as a replay. Product and app analytics count both starts, but the
  // progression is opened only by the new deal and the replay becomes a design event instead.
  // Attribution gets one play_event for the two, while the daily play count rises to 2.
  AnalyticsManager::OnGameStart(Deal("n42", true));
  EXPECT_EQ(product.Count("track", "game_start"), 2);
  EXPECT_EQ(app.Count("event", "fa_game_start"), 2);
  EXPECT_EQ(ga.Names("progression"), std::vector<std::string>{"n42"});
  EXPECT_EQ(ga.Last("progression", "n42")->values.Text("status"), "start");
  EXPECT_EQ(ga.Names("design"), std::vector<std::string>{"Replay:Level_n42"});
  EXPECT_EQ(attribution.Count("play_event", ""), 1);
  EXPECT_EQ(FirebaseUserData::Instance()->dataUserSave.playOneDay, 2);
}

TEST_F(AnalyticsManagerTest, WinCompletesTheProgressionAndSendsTheSuccessMark) {
  // The fixture's player facts read this member when called, so setting it after SetUp still
  // works. One win gives the event name "fa_success_1".
  totalWon = 1;
  AnalyticsManager::OnGameWin(Deal("d7", false));
  EXPECT_EQ(product.Count("track", "game_win"), 1);
  EXPECT_EQ(ga.Last("progression", "d7")->values.Text("status"), "complete");
  EXPECT_EQ(app.Count("event", "fa_success_1"), 1);
}

TEST_F(AnalyticsManagerTest, AdEventsTable) {
  // One row per SDK event: the design events expected, then the product events tracked, then the
  // user counters raised.
  struct Case {
    const char* event;
    std::vector<std::string> design;
    std::vector<std::string> tracked;
    std::vector<std::string> added;
  };
  // An interstitial counts as a full-screen ad as soon as it opens, whereas a reward video raises
  // its counter only when finished. Closing a reward video and "ad_will_open" must send nothing to
  // these two services.
  const std::vector<Case> cases = {
      {"banner_loaded", {"ADBanner:Loaded:fb"}, {}, {}},
      {"interstitial_opened", {"ADInterstitial:Open:fb"}, {"ad_opened"}, {"ad_full_times"}},
      {"rewardvideo_opened", {"ADRewardVideo:Open:fb"}, {"ad_opened"}, {}},
      {"rewardvideo_finished", {"ADRewardVideo:Finish:fb"}, {"ad_finished"}, {"ad_reward_times"}},
      {"rewardvideo_closed", {}, {}, {}},
      {"ad_will_open", {}, {}, {}},
  };
  for (const Case& c : cases) {
    // Names returns all that was recorded since the last clear, so without this a row would also
    // see the events of the rows before it.
    product.Clear();
    ga.Clear();
    AnalyticsManager::OnAdSdkEvent("fb", c.event);
    EXPECT_EQ(ga.Names("design"), c.design) << c.event;
    EXPECT_EQ(Tracked(), c.tracked) << c.event;
    EXPECT_EQ(product.Names("user_add"), c.added) << c.event;
  }
  // The ad type is sent as "rewardedVideo", which is not the "rewardvideo" prefix of the SDK
  // event.
  AnalyticsManager::OnAdSdkEvent("admob", "rewardvideo_opened");
  const auto* opened = product.Last("track", "ad_opened");
  EXPECT_EQ(opened->values.Text("ad_type"), "rewardedVideo");
  EXPECT_EQ(opened->values.Text("ad_source"), "admob");
}

TEST_F(AnalyticsManagerTest, AdViewsAndRevenueByProvider) {
  // Provider names need not match exactly: "fb2" counts as fb and "admobbid" as admob. The general
  // view event goes out first each time, and "own" gets nothing more, so three views give five
  // attribution events but three app events.
  for (const char* p : {"fb2", "admobbid", "own"}) AnalyticsManager::OnAdWillOpen(p);
  EXPECT_EQ(attribution.Names("event"),
            (std::vector<std::string>{"af_all_ad_view", "af_fb_ad_view", "af_all_ad_view", "af_admob_ad_view",
                                      "af_all_ad_view"}));
  EXPECT_EQ(app.Count("event", "fa_ad_view"), 3);

  // With the last argument false, no revenue reaches attribution; the same call with true sends
  // it.
  AnalyticsManager::OnAdValueGet("interstitial", 2500, false);
  EXPECT_EQ(attribution.Count("ad_revenue", "admob"), 0);
  AnalyticsManager::OnAdValueGet("interstitial", 2500, true);
  const auto* revenue = attribution.Last("ad_revenue", "admob");
  ASSERT_NE(revenue, nullptr);
  // The value arrives in millionths of the currency unit: 2500 / 1,000,000 = 0.0025.
  EXPECT_EQ(revenue->values.Text("revenue"), "0.0025");
  EXPECT_EQ(revenue->values.Text("ad_type"), "interstitial");
  const auto* value = app.Last("event", "fa_ad_impression_value");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->values.Text("value"), "0.0025");
  EXPECT_EQ(value->values.Text("currency"), "USD");
}

TEST_F(AnalyticsManagerTest, GoalsCallsAreConnectedByStartUp) {
  // The goals code reports through an installed object and not through the manager directly.
  // StartUp in SetUp installed it, so these calls would not reach the recorders without that step.
  game::GoalsAnalytics::Current().SendWandUsedEvent();
  // The format pads to two digits, so 7 becomes "07".
  game::GoalsAnalytics::Current().SendCustom("Quest:Completed:{0:00}", 7);
  game::GoalsAnalytics::Current().SetUserProperty("wand_count", 3);
  EXPECT_EQ(app.Count("event", "fa_wand_used"), 1);
  EXPECT_EQ(FirebaseUserData::Instance()->dataUserSave.useWandFirstDay, 1);
  EXPECT_EQ(ga.Names("design"), std::vector<std::string>{"Quest:Completed:07"});
  EXPECT_EQ(product.Last("user_set", "wand_count")->values.Text("wand_count"), "3");
}

TEST_F(AnalyticsManagerTest, LevelIdentifierRules) {
  GAEvent& g = *GAEvent::Instance();
  const DealRef empty{""};
  const DealRef deal{"r9"};
  // The first two calls are made while lastRoundId is still -1, and neither leaves an entry in the
  // list below.
  g.SendCustom("WandUsed:Level_{0}", nullptr);  // no deal, none played: nothing
  g.SendCustom("WandUsed:Level_{0}", &empty);
  // With a round on record, a null deal falls back to its number with an "n" in front, so 17 gives
  // "n17". A deal that is passed in supplies its own id instead, as "r9" does.
  lastRoundId = 17;
  g.SendCustom("WandUsed:Level_{0}", nullptr);
  g.SendCustom("HintUsed:Level_{0}", &deal);
  g.SendCustom("Replay:Level_{0}", 1.5f, &deal);
  EXPECT_EQ(ga.Names("design"),
            (std::vector<std::string>{"WandUsed:Level_n17", "HintUsed:Level_r9", "Replay:Level_r9"}));
  EXPECT_EQ(ga.Last("design", "Replay:Level_r9")->values.Text("value"), "1.5");
}

TEST_F(AnalyticsManagerTest, PurchaseResourceAndTags) {
  GAEvent& g = *GAEvent::Instance();
  // The amount is sent in hundredths, so 0.99 becomes 99. The second argument ends up as the item
  // id and the third as the item type, the reverse of the order in which they are checked below.
  g.SendPurchase(0.99f, "product", "item", "cart");
  const auto* b = ga.Last("business", "USD");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->values.Text("amount"), "99");
  EXPECT_EQ(b->values.Text("item_type"), "item");
  EXPECT_EQ(b->values.Text("item_id"), "product");
  EXPECT_EQ(b->values.Text("cart_type"), "cart");
  g.CostResource("Wand", 1, "Game", "Level");
  EXPECT_EQ(ga.Last("resource", "Wand")->values.Text("flow"), "sink");
  // Index 2 keeps its place, while 7 is reported as dimension 3.
  for (int index : {1, 2, 7}) g.SetTag(index, "t" + std::to_string(index));
  EXPECT_EQ(ga.Last("dimension", "t7")->values.Text("index"), "3");
  EXPECT_EQ(ga.Last("dimension", "t2")->values.Text("index"), "2");
}

TEST_F(AnalyticsManagerTest, DeviceEventReportsOnlyDefinedChanges) {
  // Set before the watcher exists, so that portrait is its starting point and not a change to
  // report.
  engine::Screen::SetDeviceOrientation(engine::DeviceOrientation::Portrait);
  DeviceEvent* watcher = engine::Node::Create("watcher")->AddComponent<DeviceEvent>();
  std::vector<engine::DeviceOrientation> seen;
  watcher->Init([&](engine::DeviceOrientation o) { seen.push_back(o); }, false);
  host->Frame();
  // Lying flat says nothing about portrait or landscape, so the watcher must stay silent.
  engine::Screen::SetDeviceOrientation(engine::DeviceOrientation::FaceUp);
  host->RunSeconds(0.5);
  EXPECT_TRUE(seen.empty());
  engine::Screen::SetDeviceOrientation(engine::DeviceOrientation::LandscapeLeft);
  // Half a second gives the watcher time to notice the change, and the count of one shows that it
  // does not report the same orientation repeatedly.
  host->RunSeconds(0.5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], engine::DeviceOrientation::LandscapeLeft);
  // While locked, even a change to a defined orientation goes unreported.
  watcher->SetLocked(true);
  engine::Screen::SetDeviceOrientation(engine::DeviceOrientation::Portrait);
  host->RunSeconds(0.5);
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace TesvoGame::testing
