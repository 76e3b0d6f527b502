// The SDK's start-up in the main scene and the connections it makes: offline nothing
// waits and no ad shows; with a watchdog that allows ads the facade creates the
// configured adapters; the table's events, the screen's buttons and the ad events
// reach the analytics, reminder and ad stand-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/ads/DesktopAdNetwork.h"
#include "engine/platform/analytics/AnalyticsServices.h"
#include "engine/platform/analytics/DesktopAnalytics.h"
#include "engine/platform/analytics/LocalNotifications.h"
#include "engine/platform/services/RemoteConfigService.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/analytics/NotificationSender.h"
#include "game/analytics/TAEvent.h"
#include "game/control/TableScene.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/PubSub.h"
#include "game/core/Singleton.h"
#include "game/goals/GoalsAnalytics.h"
#include "game/goals/MagicWand.h"
#include "game/goals/MagicWandUi.h"
#include "game/sdk/ads/AdAdmob.h"
#include "game/sdk/ads/AdConfig.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/Config.h"
#include "game/sdk/ads/InterstitalController.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/services/AssetDownloader.h"
#include "game/sdk/services/RemoteConfig.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/WatchDog.h"
#include "game/sdk/services/ui/RateDialogs.h"
#include "game/sdk/startup/AdInit.h"
#include "game/sdk/startup/AdLogicManager.h"
#include "game/sdk/startup/AnalyticsDownloads.h"
#include "game/sdk/startup/SdkGameLinks.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIBars.h"
#include "game/shell/UIControl.h"
#include "game/stats/DataStatistics.h"
#include "game/table/CardPiles.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIShell.h"

namespace game::testing {
namespace {

using TesvoSDK::AdBase;
using TesvoSDK::AdSdk;
using AdEvent = AdBase::AdEvent;

// An adapter whose readiness the test sets and whose shows it counts.
class FakeAd : public AdBase {
 public:
  // Both priorities are set to 1, so the adapter takes part in the choice for interstitials and
  // for videos.
  explicit FakeAd(std::string name) : name_(std::move(name)) { priorityInterstitial = priorityVideo = 1; }
  std::string ToString() const override { return name_; }
  bool IsInterstitalLoaded() override { return ready; }
  bool IsVideoLoaded() override { return ready; }
  bool IsBannerLoaded() override { return ready; }
  void ShowInterstitial() override { ++interstitialShows; }
  void ShowRewardedVideo() override { ++videoShows; }
  void ShowBanner() override { ++bannerShows; }

  // One switch for all three formats. Showing only counts and sends no event, so a test that needs
  // an ad event broadcasts it itself.
  bool ready = true;
  int interstitialShows = 0, videoShows = 0, bannerShows = 0;

 private:
  std::string name_;
};

class SdkStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    host = std::make_unique<engine::TestHost>();
    // An earlier test in the same process may have left singletons, listeners or statics behind.
    // This must come before the installs below, because it also resets the ad networks.
    ResetShared();
    // The services are used through raw pointers to the members below for as long as the scoped
    // object lives.
    scoped = std::make_unique<engine::analytics::ScopedServices>(
        engine::analytics::Services{&product, &ga, &app, &attribution});
    engine::analytics::LocalNotifications::Install(&notifications);
    engine::platform::services::RemoteConfigService::Install(&remote);
    engine::ads::AdNetwork::Install("first", first);
    engine::ads::AdNetwork::Install("second", second);
    RegisterShellScenes();
  }
  void TearDown() override {
    UITesvo::UIDialogHost::Instance().Clear();
    host.reset();
    ResetShared();
    scoped.reset();
    engine::analytics::LocalNotifications::Install(nullptr);
    engine::platform::services::RemoteConfigService::Install(nullptr);
    engine::KeyValueStore::InstallDefault(nullptr);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }
  // Touches process-wide state only, so it can also be called in the middle of a test to start
  // another case. The key-value store is not cleared: a test that loops over stored records has to
  // delete its own key.
  static void ResetShared() {
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    TesvoSDK::PubSub::ResetForTesting();
    UITesvo::UIDialogHost::Instance().Clear();
    SdkGameLinks::Uninstall();
    UITesvo::UIGameLink::Reset();
    AdInit::ResetStaticsForTesting();
    TesvoSDK::AdConfig::ResetStaticsForTesting();
    TesvoSDK::AdAdmob::useTestUnits = false;
    TesvoSDK::Config::ResetForTesting();
    TesvoSDK::ServiceSettings::ResetForTesting();
    TesvoSDK::CloudRemoteConfig::ResetForTesting();
    TesvoGame::TAEvent::ResetForTesting();
    engine::ads::AdNetwork::ResetForTesting();
    game::GoalsAnalytics::Install(nullptr);
  }

  // The deal starts 1.2 s after the scene opens. The default 4 s therefore ends with a round
  // dealt, while a call with 1 s or less stops before the deal. A failed assertion here leaves
  // only this helper, not the test that called it.
  void OpenMainScene(double seconds = 4) {
    engine::SceneManager::Get().LoadScene(kMainScene);
    host->RunSeconds(seconds);
    table = engine::SceneManager::Get().FindObjectOfType<TableBehaviour>();
    ASSERT_NE(table, nullptr);
  }
  // Valid only after OpenMainScene, which sets the table pointer.
  GameControl& Control() { return table->control(); }
  // Null while no loaded scene holds the start-up object.
  AdInit* Startup() { return engine::SceneManager::Get().FindObjectOfType<AdInit>(); }
  int Tracked(const std::string& name) const { return product.Count("track", name); }

  // The watchdog has answered that ads may show (as the maker's service would).
  static void AllowAds() { TesvoSDK::WatchDog::Instance()->OnAnswer(R"({"is_hit":0,"is_teu":0})"); }
  // A facade with a ready policy and one ready adapter, without the start-up.
  std::shared_ptr<FakeAd> FacadeWithReadyAd() {
    // Builds the policy by hand: the watchdog allows ads, a fixed source supplies the options, and
    // the facade gets one adapter that is ready for every format. The adapter is returned so that
    // the test can switch its readiness and read its counts.
    AllowAds();
    auto source = std::make_shared<TesvoSDK::StaticAdConfigSource>(
        std::map<std::string, std::string>{{"ad_provider", "fake=1"},
                                           {"ad_opts", "rewardedvideo_on=1;full_on=1;banner_on=1"},
                                           {"video_opts", "max=5"}});
    auto config = std::make_shared<TesvoSDK::AdConfig>();
    config->remoteConfig = source;
    std::weak_ptr<TesvoSDK::AdConfig> weak = config;  // the policy owns its source
    // Capturing the policy strongly would make a cycle, policy to source to callback to policy,
    // and neither would ever be freed.
    source->Init([weak] {
      if (auto c = weak.lock()) c->OnAdConfigReady();
    });
    // Comes after Init, so the callback is in place when the source reports success and the policy
    // is ready before the facade receives it.
    source->Succeed();
    AdSdk* sdk = AdSdk::Instance();
    sdk->adConfig = config;
    auto ad = std::make_shared<FakeAd>("fake");
    sdk->SetAdList(ad);
    return ad;
  }

  std::unique_ptr<engine::TestHost> host;
  engine::analytics::DesktopProductAnalytics product;
  engine::analytics::DesktopGameAnalytics ga;
  engine::analytics::DesktopAppAnalytics app;
  engine::analytics::DesktopAttribution attribution;
  engine::analytics::DesktopNotifications notifications;
  engine::platform::services::ScriptedRemoteConfigService remote;
  // Shared with the network registry, so a test can still read the load counts and the last unit
  // after the adapters have used it.
  std::shared_ptr<engine::ads::DesktopAdNetwork> first = std::make_shared<engine::ads::DesktopAdNetwork>();
  std::shared_ptr<engine::ads::DesktopAdNetwork> second = std::make_shared<engine::ads::DesktopAdNetwork>();
  std::unique_ptr<engine::analytics::ScopedServices> scoped;
  // Not owned: it belongs to the loaded scene and is null until OpenMainScene has found it.
  TableBehaviour* table = nullptr;
};

// ---------------------------------------------------------------- start-up

TEST_F(SdkStartupTest, OfflineTheGameDealsAsUsualAndNoAdStartsOrWaits) {
  // The scene is stopped at 1.0 s, just before the deal at 1.2 s. The next step reaches 1.3 s,
  // when it must have started, and the one after that 4.3 s, when it must be finished. A start-up
  // that waited for the network would miss these marks.
  OpenMainScene(1.0);
  ASSERT_NE(Startup(), nullptr);
  EXPECT_TRUE(Startup()->adsRequested()) << "the start-up reached the watchdog";
  EXPECT_FALSE(Control().Busy()) << "the deal waits its 1.2 s";
  host->RunSeconds(0.3);
  EXPECT_TRUE(Control().Busy() || Control().currentRound) << "the deal started on time";
  host->RunSeconds(3);
  ASSERT_TRUE(Control().currentRound);

  TesvoSDK::WatchDog* dog = TesvoSDK::WatchDog::Instance();
  // Without an answer the block stays on, and everything after the watchdog, from the facade to
  // the remote configuration, stays off with it.
  EXPECT_FALSE(dog->isInit) << "no watchdog address: never asked";
  AdSdk* sdk = AdSdk::Instance();
  EXPECT_FALSE(sdk->isAdInited);
  EXPECT_FALSE(sdk->canWatchVideo());
  EXPECT_FALSE(RewardedVideo::Current().IsVideoReady());
  EXPECT_EQ(remote.fetches, 0) << "no remote configuration without the watchdog";
  // The analytics came up and the deal was reported.
  EXPECT_EQ(product.Count("track", "game_start"), 1);
  EXPECT_TRUE(notifications.Initialized());
  // The consent question depends on an answer that marks an EU user, and there is none here.
  EXPECT_FALSE(TesvoSDK::AdLogicManager::ConsentDialogDue());
  EXPECT_EQ(engine::SceneManager::Get().FindObjectOfType<TesvoSDK::UIGDPRConfirmDialog>(), nullptr);
}

TEST_F(SdkStartupTest, AnAllowingWatchdogStartsTheFacadeAndTheConfiguredAdapters) {
  // Given before the scene opens, so the start-up finds the watchdog already answered and needs no
  // server.
  AllowAds();
  remote.values = {{"ad_provider", "admob=1;fb=1;unknown=1;admob2=0"}, {"ad_opts", "banner_on=0"}};
  OpenMainScene(1.0);
  // The facade is initialised before the remote configuration has arrived; the adapters are looked
  // for only after the fetch completes.
  EXPECT_TRUE(AdSdk::Instance()->isAdInited);
  ASSERT_TRUE(remote.Complete(engine::platform::services::RemoteConfigFetchStatus::Success));
  host->RunSeconds(2);
  std::vector<std::string> names;
  for (const auto& ad : AdSdk::Instance()->adList) names.push_back(ad->ToString());
  EXPECT_NE(std::find(names.begin(), names.end(), "admob"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "fb"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "admob2"), names.end()) << "switched off";
  EXPECT_EQ(std::find(names.begin(), names.end(), "unknown"), names.end()) << "unknown names are ignored";
  // By now 1 + 2 + 3 = 6 s have passed, well beyond the deal's delay.
  host->RunSeconds(3);
  EXPECT_TRUE(Control().currentRound) << "the game dealt meanwhile";
}

TEST_F(SdkStartupTest, ABlockingWatchdogAnswerKeepsTheFacadeOff) {
  // The EU flag is set too, but the hit alone decides: the facade stays off and no configuration
  // is fetched.
  TesvoSDK::WatchDog::Instance()->OnAnswer(R"({"is_hit":1,"is_teu":1})");
  OpenMainScene(1.0);
  EXPECT_FALSE(AdSdk::Instance()->isAdInited);
  EXPECT_EQ(remote.fetches, 0);
}

TEST_F(SdkStartupTest, TheConsentDialogOpensOnlyForAnAnsweredEuUserNotAskedBefore) {
  // The store is new for each test, so there is no consent record and the player counts as not
  // asked yet.
  TesvoSDK::WatchDog::Instance()->OnAnswer(R"({"is_hit":0,"is_teu":1})");
  OpenMainScene(0.5);
  auto* dialog = engine::SceneManager::Get().FindObjectOfType<TesvoSDK::UIGDPRConfirmDialog>();
  ASSERT_NE(dialog, nullptr) << "made on the start-up's first frame";
  EXPECT_TRUE(dialog->GetDialogActiveSelf());
}

TEST_F(SdkStartupTest, TestSwitchesSetTestUnitsAndBiddingPicksOnlyTheBiddingAdapter) {
  // Both switches are stored before the scene opens, because the start-up reads them while it
  // comes up.
  engine::KeyValueStore::Default().SetInt(AdInit::TEST_AD_KEY, 1);
  engine::KeyValueStore::Default().SetInt(AdInit::TEST_BIDDING_KEY, 1);
  OpenMainScene(0.5);
  AdInit* init = Startup();
  ASSERT_NE(init, nullptr);
  EXPECT_TRUE(AdInit::forTest);
  EXPECT_TRUE(TesvoSDK::AdAdmob::useTestUnits);
  EXPECT_EQ(init->testDevice(), "") << "an empty device hash registers no device";

  // The two provider lists differ on purpose: plain "admob" is in both, "admobbid" only in the
  // second. The policy is a separate one, handed to the start-up by hand.
  auto source = std::make_shared<TesvoSDK::StaticAdConfigSource>(
      std::map<std::string, std::string>{{"ad_provider", "admob=1"},
                                         {"ad_provider_abid", "admob=1;admobbid=1;fb=1"},
                                         {"app_opts", "af_connector=1"}});
  TesvoSDK::AdConfig config;
  config.remoteConfig = source;
  source->Succeed();
  TesvoSDK::AdConfig* raw = &config;
  init->OnAdConfigReady(raw);
  EXPECT_TRUE(TesvoSDK::AdConfig::hasAdmobBidding);
  EXPECT_TRUE(AdInit::afConnectorEnabled);
  // The same policy is reported a second time to show that the connector is not started again.
  init->OnAdConfigReady(raw);
  EXPECT_EQ(attribution.Count("connector", ""), 1) << "the connector is really started, once";
  AdSdk* sdk = AdSdk::Instance();
  // Only the adapters added by the loop below are compared, whatever the list already held.
  const size_t before = sdk->adList.size();
  for (const std::string& name : config.providers) {
    TesvoSDK::AdInitObject obj;
    obj.adName = name;
    init->OnAdInit(obj);
  }
  std::vector<std::string> created;
  for (size_t i = before; i < sdk->adList.size(); ++i) created.push_back(sdk->adList[i]->ToString());
  // "admob" is listed and switched on, yet it is passed over because bidding is active. The other
  // two are created in the order of the list.
  EXPECT_EQ(created, (std::vector<std::string>{"admobbid", "fb"}));
}

// Until the player has answered the consent dialog, ads are asked for non-personalised,
// whatever the record's default says; the stored default itself is kept.
TEST_F(SdkStartupTest, AdsArePersonalisedOnlyAfterThePlayerAgreed) {
  struct Case {
    const char* stored;  // nullptr: a new player
    bool personalised;
  };
  // Agreement counts only together with "answered": the second record has agree set to true
  // without it and still gives false, the third has both and gives true.
  const Case cases[] = {
      {nullptr, false},
      {R"({"firstShow":false,"agree":true})", false},  // shown by an older version, answer unknown
      {R"({"firstShow":false,"agree":true,"answered":true})", true},
      {R"({"firstShow":false,"agree":false,"answered":true})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "new player");
    // Drops the facade and its hooks, so each case connects them anew. The store survives this,
    // hence the key is deleted by hand.
    ResetShared();
    engine::KeyValueStore::Default().DeleteKey("GDPRConfirm");
    if (c.stored) engine::KeyValueStore::Default().SetString("GDPRConfirm", c.stored);
    SdkGameLinks::Install();
    EXPECT_EQ(AdSdk::Instance()->hooks.gdprConsent(), c.personalised);
    // Asking for the consent must not write the record back: the stored text is compared character
    // for character.
    if (c.stored) {
      EXPECT_EQ(engine::KeyValueStore::Default().GetString("GDPRConfirm", ""), c.stored);
    }
  }
}

// The same in the running game: a new player's first ad request is non-personalised.
TEST_F(SdkStartupTest, ANewPlayersAdRequestsAreNonPersonalised) {
  AllowAds();
  // All three settings are scripted before the scene opens, with interstitials switched on in
  // general and for the admob adapter, so that a request goes out without any action by the
  // player.
  remote.values = {{"ad_provider", "admob=1"}, {"ad_opts", "full_on=1"}, {"full_opts", "admob_f=1"}};
  OpenMainScene(1.0);
  ASSERT_TRUE(remote.Complete(engine::platform::services::RemoteConfigFetchStatus::Success));
  host->RunSeconds(2);
  // Fatal on purpose: with no load there would be no last unit to read below.
  ASSERT_GT(first->LoadCount(engine::ads::AdFormat::interstitial), 0);
  const auto unit = first->LastUnit(engine::ads::AdFormat::interstitial);
  // "npa" is the extra with which Google's ad requests ask for non-personalised ads. The new
  // player has no consent record, so it has to be there.
  EXPECT_EQ(unit->LastRequest().extras.count("npa"), 1u);
}

// ---------------------------------------------------------------- connections

TEST_F(SdkStartupTest, AReadyFacadeVideoReachesTheWandsFetchDialog) {
  OpenMainScene();
  std::shared_ptr<FakeAd> ad = FacadeWithReadyAd();
  // The wand's dialog asks the game's own RewardedVideo, which the links connect to the facade, so
  // a ready adapter has to be visible through it.
  EXPECT_TRUE(RewardedVideo::Current().IsVideoReady());
  FetchMagicWandLogic fetch;
  std::string alert;
  fetch.showAlert = [&](const std::string& text) { alert = text; };
  fetch.OnWatchClick();
  EXPECT_EQ(ad->videoShows, 1);
  EXPECT_EQ(alert, "");

  // Readiness is asked at each click: the second one shows no video, so the count stays at 1, and
  // the player gets the alert instead.
  ad->ready = false;
  fetch.OnWatchClick();
  EXPECT_EQ(ad->videoShows, 1);
  EXPECT_EQ(alert, FetchMagicWandLogic::VIDEO_NOT_READY);
}

TEST_F(SdkStartupTest, ANewDealPassesTheInterstitialGateAndStillStartsAtOnce) {
  OpenMainScene();
  InterstitalController* gate = InterstitalController::Instance();
  // The count is compared with this value because the first deal may already have passed the gate.
  const int before = gate->times;
  ASSERT_TRUE(Control().StartNewGame("menu", true));
  EXPECT_EQ(gate->times, before + 1);
  EXPECT_TRUE(Control().Busy()) << "the deal runs under the gate";
  // A start while the table is busy is refused with false. It does not count at the gate either:
  // the restart below brings the total to before + 2, not + 3.
  ASSERT_TRUE(Control().StartNewGame("menu", false) == false) << "busy";
  host->RunSeconds(3);
  EXPECT_TRUE(Control().currentRound);
  EXPECT_FALSE(gate->isWaitingForAd) << "the refused request ended";
  ASSERT_TRUE(Control().RestartGame());
  EXPECT_EQ(gate->times, before + 2);
  host->RunSeconds(1);
  // The refused start reports nothing, so exactly three rounds were begun.
  EXPECT_EQ(product.Count("track", "game_start"), 3) << "first deal, new deal, restart";
}

TEST_F(SdkStartupTest, AWinIsReportedAndTheWinDialogCancelsTheReminder) {
  OpenMainScene();
  // Schedules a reminder first, so that there is one for the win dialog to cancel.
  TesvoGame::NotificationSender::Instance()->Send(TesvoGame::NotificationSender::LONG_TIME_NO_SEE);
  ASSERT_EQ(notifications.Pending().count(TesvoGame::NotificationSender::LONG_TIME_NO_SEE), 1u);
  Table& t = Control().table();
  t.ResetAll();
  // Puts a finished game on the table: four runs of thirteen face-up cards, 52 in all, one run on
  // each of the four sites. The win check then finds a real win without a game being played.
  for (int s = 0; s < 4; ++s) {
    std::vector<CardBase*> run;
    for (int r = 1; r <= 13; ++r) {
      run.push_back(t.Card(s, r));
      t.Card(s, r)->Flip(true, false);
    }
    t.cardSiteList()[s]->AddCards(run, -1);
  }
  ASSERT_TRUE(Control().CheckGameWin());
  EXPECT_EQ(product.Count("track", "game_win"), 1);
  // Leaves time for the win dialog to come up, since the reminder is cancelled by the dialog and
  // not by the win check.
  host->RunSeconds(6);
  EXPECT_EQ(notifications.Pending().count(TesvoGame::NotificationSender::LONG_TIME_NO_SEE), 0u)
      << "the win dialog cancelled the reminder";
}

TEST_F(SdkStartupTest, PausingAGameInProgressReportsItSchedulesTheReminderAndResumeIsReported) {
  OpenMainScene();
  // Right after the deal: the reminder, but nothing played yet to report.
  host->Pause();
  // The pause is given one frame to reach its listeners before the counts are read; the same goes
  // for each resume.
  host->Frame();
  EXPECT_EQ(product.Count("track", "game_unfinished"), 0);
  EXPECT_EQ(notifications.Pending().count(TesvoGame::NotificationSender::LONG_TIME_NO_SEE), 1u);
  host->Resume();
  host->Frame();
  // The columns turned up, so the table is no longer as dealt.
  Table& t = Control().table();
  // Turning cards is enough to count as progress; no move has to be made.
  for (CardAnchor* column : t.cardAnchorList())
    for (CardBase* c : column->cardStack) c->Flip(true, false);
  host->Pause();
  host->Frame();
  EXPECT_EQ(product.Count("track", "game_unfinished"), 1);
  EXPECT_EQ(notifications.Pending().count(TesvoGame::NotificationSender::LONG_TIME_NO_SEE), 1u);
  // Taken after the first resume, so only the one that follows is measured.
  const int resumes = product.Count("user_set", "last_game_start_time");
  host->Resume();
  host->Frame();
  EXPECT_EQ(product.Count("user_set", "last_game_start_time"), resumes + 1) << "the resume was reported";
}

TEST_F(SdkStartupTest, TheBarsHintUndoAndStatisticsReachAnalytics) {
  OpenMainScene();
  UITesvo::UIBottom* bar = UITesvo::UIControl::Instance->bottom();
  ASSERT_NE(bar, nullptr);
  // The name carries the id of the running round, so it is built from the live round and not
  // written out.
  const std::string level = "HintUsed:Level_" + Control().currentRound->roundId;
  bar->OnHintBtn();
  bar->OnUndoBtn();
  bar->OnStatisticsBtn();
  EXPECT_GE(ga.Count("design", level), 1);
  EXPECT_GE(ga.Count("design", "UndoUsed:Level_" + Control().currentRound->roundId), 1);
  EXPECT_GE(ga.Count("design", "StatsOpen"), 1);
}

TEST_F(SdkStartupTest, AnAdEventBecomesAnalytics) {
  OpenMainScene(1);
  // The adapter is not given to the facade. The analytics listener works from the broadcast alone
  // and takes the last part of the event name from the adapter's ToString.
  FakeAd ad("admob");
  AdBase* raw = &ad;
  // One broadcast reaches both services: the design event of the game analytics and the tracked
  // "ad_opened" of the product analytics.
  TesvoSDK::PubSub::Broadcast(AdSdk::MESSAGE_ADSDK_EVENT, raw, AdEvent::interstitial_opened);
  EXPECT_EQ(ga.Count("design", "ADInterstitial:Open:admob"), 1);
  EXPECT_EQ(product.Count("track", "ad_opened"), 1);
}

TEST_F(SdkStartupTest, AGameReportCarriesItsHelperCountsAndTheNextDealStartsAtZero) {
  OpenMainScene();
  UITesvo::UIBottom* bar = UITesvo::UIControl::Instance->bottom();
  ASSERT_NE(bar, nullptr);
  Table& t = Control().table();
  // Drawing from the deck is the first move. It starts the round's clock and gives the undo below
  // something to take back.
  t.TapCard(t.cardDeck()->GetTopCard());
  host->RunSeconds(0.5);
  bar->OnUndoBtn();
  // Two hints, with 3 s after each so that the first is over before the second is asked for.
  for (int i = 0; i < 2; ++i) {
    bar->OnHintBtn();
    host->RunSeconds(3);
  }
  ASSERT_NE(table->wand(), nullptr);
  ASSERT_TRUE(table->wand()->UseItem());
  host->RunSeconds(4);
  // Set directly, to a number that no counter in this test reaches by chance.
  DataStatistics::Instance()->dataSave.playtimes = 7;
  // Leaving a round that is still being played reports it as "game_fail", the report read below.
  ASSERT_TRUE(Control().StartNewGame("menu", false));

  using engine::analytics::PropertyValue;
  const auto* report = product.Last("track", "game_fail");
  ASSERT_NE(report, nullptr);
  // Captures the report pointer by reference, so after it is reassigned further down the same
  // lambda reads the second report. A key that is absent gives a default value and not a null
  // pointer.
  auto value = [&](const char* key) {
    const PropertyValue* v = report->values.Find(key);
    return v ? *v : PropertyValue();
  };
  EXPECT_EQ(value("hints_used"), PropertyValue(std::int64_t{2}));
  EXPECT_EQ(value("undo_used"), PropertyValue(std::int64_t{1}));
  EXPECT_EQ(value("wand_used"), PropertyValue(std::int64_t{1}));
  EXPECT_EQ(value("play_times"), PropertyValue(std::int64_t{7}));
  ASSERT_TRUE(std::holds_alternative<std::int64_t>(value("duration")));
  // The runs since the draw add up to 0.5 + 3 + 3 + 4 = 10.5 s, so a whole number of seconds is at
  // least 10.
  EXPECT_GE(std::get<std::int64_t>(value("duration")), 10) << "played from the first draw on";

  host->RunSeconds(3);
  ASSERT_TRUE(Control().currentRound);
  // No helper was used in this round. The zeros also prove that a new report was sent, because the
  // previous one carried 2, 1 and 1.
  ASSERT_TRUE(Control().StartNewGame("menu", false));
  report = product.Last("track", "game_fail");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(value("hints_used"), PropertyValue(std::int64_t{0}));
  EXPECT_EQ(value("undo_used"), PropertyValue(std::int64_t{0}));
  EXPECT_EQ(value("wand_used"), PropertyValue(std::int64_t{0}));
}

TEST_F(SdkStartupTest, TheFinishedRatePromptShowsTheBannerAgain) {
  OpenMainScene();
  std::shared_ptr<FakeAd> ad = FacadeWithReadyAd();
  AdSdk* sdk = AdSdk::Instance();
  // Hidden first, so that the banner showing afterwards can only come from the message.
  sdk->HideBanner();
  const int before = ad->bannerShows;
  Messenger::Broadcast(EventDefine::ShowFinishRateMessage);
  EXPECT_TRUE(Control().showRateFinish);
  EXPECT_TRUE(sdk->showBanner);
  // It is not enough that the flag is set: the adapter must have been told to show exactly once
  // more.
  EXPECT_EQ(ad->bannerShows, before + 1);
}

TEST_F(SdkStartupTest, TheServiceSettingsIdAndHostReachTheFacadeSelfPromotionAndAnalytics) {
  OpenMainScene(1);
  // The default id, as ResetShared has just put the settings back.
  const std::string shipped = TesvoSDK::ServiceSettings::Current().applicationId;
  EXPECT_EQ(shipped, "com.tesvo.solitaire") << "the id the watchdog and the fallback table know";
  EXPECT_EQ(AdSdk::Instance()->settings.applicationId, shipped);
  EXPECT_EQ(TesvoSDK::SelfAd::Instance()->applicationId, shipped);

  EXPECT_EQ(TesvoGame::TAEvent::defaultDomain, "") << "no asset host is shipped";

  TesvoSDK::ServiceSettings changed = TesvoSDK::ServiceSettings::Current();
  changed.applicationId = "com.example.cards";
  // The analytics need a bare host, so the scheme and the closing slash are dropped while the port
  // is kept: "cdn.example:8443".
  changed.assetHostUrl = "https://cdn.example:8443/";
  TesvoSDK::ServiceSettings::Set(changed);
  // Passes on settings that were changed after the links were installed; the facade, the
  // self-promotion and the analytics each hold the id or host themselves.
  SdkGameLinks::ShareServiceSettings();
  EXPECT_EQ(AdSdk::Instance()->settings.applicationId, "com.example.cards");
  EXPECT_EQ(TesvoSDK::SelfAd::Instance()->applicationId, "com.example.cards");
  EXPECT_EQ(TesvoGame::TAEvent::defaultDomain, "cdn.example:8443");
}

// ---------------------------------------------------------------- analytics downloads

// The allow-list and its version served from a folder as file:// addresses, fetched
// through the SDK's download queue.
class AllowListDownloadTest : public SdkStartupTest {
 protected:
  using TAEvent = TesvoGame::TAEvent;

  // The base comes first because it resets the analytics statics that are then pointed at the
  // folder. "{0}" is filled with the domain, so with "cdn.test" the list's address leads to
  // cdn.test/ta_keys.json in the folder, the very place where Serve writes.
  void SetUp() override {
    SdkStartupTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("allow-list-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "cdn.test");
    // Kept for TearDown: the formats are statics and would otherwise lead later tests to a folder
    // that is gone.
    keysFormat_ = TAEvent::keysUrlFormat;
    versionFormat_ = TAEvent::versionUrlFormat;
    TAEvent::keysUrlFormat = "file://" + dir_.string() + "/{0}/ta_keys.json";
    TAEvent::versionUrlFormat = "file://" + dir_.string() + "/{0}/ta_version.txt";
    TAEvent::defaultDomain = "cdn.test";
  }
  void TearDown() override {
    TAEvent::keysUrlFormat = keysFormat_;
    TAEvent::versionUrlFormat = versionFormat_;
    TAEvent::defaultDomain.clear();
    std::filesystem::remove_all(dir_);
    SdkStartupTest::TearDown();
  }
  void Serve(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // download can open it.
    std::ofstream(dir_ / "cdn.test" / name, std::ios::binary) << text;
  }
  std::string Url(const std::string& name) const { return "file://" + (dir_ / "cdn.test" / name).string(); }
  // Frames until the queue is idle (a bounded number).
  void RunQueue() {
    TesvoSDK::AssetDownloader* queue = TesvoSDK::AssetDownloader::Instance();
    // Stops when nothing runs and nothing waits. The limit of 200 frames lets a stuck download
    // fail the test's checks and not hang the run.
    for (int i = 0; i < 200 && (queue->isRunning || !queue->taskList.empty()); ++i) host->Frame();
  }

  std::filesystem::path dir_;
  std::string keysFormat_, versionFormat_;
};

TEST_F(AllowListDownloadTest, TheAdapterAnswersOnceForEachOutcome) {
  Serve("small.txt", "7\n");
  // One byte over the limit, the smallest size that has to be refused.
  Serve("huge.json", std::string(TAEvent::kMaxDownloadBytes + 1, 'x'));
  struct Case {
    std::string file;
    bool ok;
    std::string text;
  };
  // A missing file and one that is too large look the same to the caller: not ok, with an empty
  // text. The small file arrives unchanged, line break included.
  for (const Case& c :
       {Case{"small.txt", true, "7\n"}, Case{"missing.txt", false, ""}, Case{"huge.json", false, ""}}) {
    int answers = 0;
    // Starts as the opposite of what is expected, and the text as "unset", so a callback that is
    // never called cannot pass.
    bool ok = !c.ok;
    std::string text = "unset";
    game::SdkTextDownloader()(Url(c.file), [&](bool o, const std::string& t) {
      ++answers;
      ok = o;
      text = t;
    });
    RunQueue();
    EXPECT_EQ(answers, 1) << c.file;
    EXPECT_EQ(ok, c.ok) << c.file;
    EXPECT_EQ(text, c.text) << c.file;
  }
}

TEST_F(AllowListDownloadTest, TheInstalledLinksFetchTheListThroughTheQueue) {
  Serve("ta_keys.json", R"({"version":"3","keys":["game_start"]})");
  SdkGameLinks::Install();
  // The download is only queued here; nothing is ready until the queue has been given frames.
  TAEvent::LoadEventConfig(false);
  EXPECT_TRUE(TesvoSDK::AssetDownloader::Instance()->isRunning) << "queued with the SDK's downloads";
  RunQueue();
  ASSERT_TRUE(TAEvent::isReady);
  EXPECT_TRUE(TAEvent::IsEventEnabled("game_start"));
  // The list names only "game_start", so once it is loaded every other name is off.
  EXPECT_FALSE(TAEvent::IsEventEnabled("game_win"));

  // With the list saved, the same version text settles it without a second list.
  TAEvent::ResetForTesting();
  SdkGameLinks::Install();
  // With the list gone from the folder, a second fetch of it would fail. Being ready afterwards
  // therefore has to come from the saved list and the matching version, "3" in the list and "3\n"
  // in the version file.
  std::filesystem::remove(dir_ / "cdn.test" / "ta_keys.json");
  Serve("ta_version.txt", "3\n");
  TAEvent::LoadEventConfig(false);
  RunQueue();
  EXPECT_TRUE(TAEvent::isReady);
}

TEST_F(AllowListDownloadTest, AFailedDownloadLeavesEveryNameAllowed) {
  // Nothing is served in this test, so the folder holds neither the list nor the version.
  SdkGameLinks::Install();
  TAEvent::LoadEventConfig(false);
  RunQueue();
  EXPECT_FALSE(TAEvent::isReady);
  // Without a list there is no filter: being not ready means that all names pass, the opposite of
  // a loaded list that lacks the name.
  EXPECT_TRUE(TAEvent::IsEventEnabled("anything"));
}

}  // namespace
}  // namespace game::testing
