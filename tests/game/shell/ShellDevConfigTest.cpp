// The SDK's flows played in the running main scene with the developer configuration
// (docs/dev-config): the local remote values, the watchdog's answer and the filling
// stand-in networks bring up the consent dialog, banners, interstitials behind the
// loading-ad overlay, rewarded videos, self-promotion, the rate prompt after a win and
// the attribution connector, each driven by the player's input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Random.h"
#include "engine/platform/ads/AdNetwork.h"
#include "engine/platform/ads/DesktopAdNetwork.h"
#include "engine/platform/analytics/AnalyticsServices.h"
#include "engine/platform/analytics/DesktopAnalytics.h"
#include "engine/platform/analytics/LocalNotifications.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/control/TableScene.h"
#include "game/core/Messenger.h"
#include "game/core/PubSub.h"
#include "game/core/Singleton.h"
#include "game/goals/DataMagicWand.h"
#include "game/goals/UIMagicWandDialogs.h"
#include "game/sdk/ads/AdConfig.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/InterstitalController.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/sdk/services/DataGDPRConfirm.h"
#include "game/sdk/services/RemoteConfig.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/ui/RateDialogs.h"
#include "game/sdk/services/ui/SdkDialog.h"
#include "game/sdk/startup/AdInit.h"
#include "game/sdk/startup/DevConfig.h"
#include "game/sdk/startup/SdkGameLinks.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIBars.h"
#include "game/shell/UIControl.h"
#include "game/table/CardPiles.h"
#include "game/ui/UIGameDialogs.h"
#include "game/ui/UIShell.h"
#include "tests/game/shell/FinishedTable.h"

namespace UITesvo::testing {
namespace {

using engine::ads::AdFormat;
using TesvoSDK::AdSdk;

const std::string kConfig = std::string(SOLITAIRE_SOURCE_DIR) + "/docs/dev-config/dev-config.json";

class ShellDevConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    data_ = std::filesystem::temp_directory_path() / ("shell-devconfig-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    engine::platform::SetDataFolder(data_.string());
    engine::analytics::LocalNotifications::Install(&notifications_);
    scoped_ = std::make_unique<engine::analytics::ScopedServices>(
        engine::analytics::Services{nullptr, nullptr, nullptr, &attribution_});
    host = std::make_unique<engine::TestHost>(options);
    Reset();
    game::RegisterShellScenes();
    std::string error;
    ASSERT_TRUE(game::DevConfig::Load(kConfig, error)) << error;
  }
  void TearDown() override {
    engine::net::WebRequests::CancelAll();
    host.reset();
    engine::SceneManager::Get().Reset();
    Reset();
    game::DevConfig::ResetForTesting();
    scoped_.reset();
    engine::analytics::LocalNotifications::Install(nullptr);
    engine::platform::SetDataFolder("");
    engine::KeyValueStore::InstallDefault(nullptr);
    std::filesystem::remove_all(data_);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }
  static void Reset() {
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    TesvoSDK::PubSub::ResetForTesting();
    game::SdkGameLinks::Uninstall();
    game::AdInit::ResetStaticsForTesting();
    TesvoSDK::SelfAdHooks::Reset();
    TesvoSDK::AdConfig::ResetStaticsForTesting();
    TesvoSDK::ServiceSettings::ResetForTesting();
    TesvoSDK::CloudRemoteConfig::ResetForTesting();
    engine::ads::AdNetwork::ResetForTesting();
  }

  // The main scene at rest, with file:// transfers (the self-promotion list and its
  // pictures) moving on between frames.
  void OpenMainScene() {
    engine::SceneManager::Get().LoadScene(game::kMainScene);
    Run(4);
    ui = UIControl::Instance;
    ASSERT_NE(ui, nullptr);
    table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
    ASSERT_NE(table, nullptr);
  }
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) host->Frame();
  }
  template <class T>
  T* UpDialog() {
    T* d = engine::SceneManager::Get().FindObjectOfType<T>();
    return d && d->GetDialogActiveSelf() ? d : nullptr;
  }
  // The player answers the consent dialog the start-up opened.
  void Agree() {
    auto* consent = UpDialog<TesvoSDK::UIGDPRConfirmDialog>();
    ASSERT_NE(consent, nullptr) << "the watchdog's EU answer brings the consent dialog";
    ASSERT_TRUE(host->TapNode(consent->mAgreeBtn->node()));
    Run(1);
  }
  engine::ads::DesktopAdNetwork& First() {
    return static_cast<engine::ads::DesktopAdNetwork&>(engine::ads::AdNetwork::Get("first"));
  }
  int InterstitialShows() {
    int shows = 0;
    for (const auto& unit : First().Units())
      if (unit->Format() == AdFormat::interstitial) shows += unit->ShowCount();
    return shows;
  }
  bool OverlayUp() {
    auto& overlay = game::InterstitalController::Instance()->uiLoadingAds;
    return overlay && overlay->GetDialogActiveSelf();
  }
  game::GameControl& Control() { return table->control(); }

  engine::TestHostOptions options;
  std::unique_ptr<engine::TestHost> host;
  UIControl* ui = nullptr;
  game::TableBehaviour* table = nullptr;
  std::filesystem::path data_;
  engine::analytics::DesktopNotifications notifications_;
  engine::analytics::DesktopAttribution attribution_;
  std::unique_ptr<engine::analytics::ScopedServices> scoped_;
};

TEST_F(ShellDevConfigTest, ConsentBannerAndTheAttributionConnectorComeUpAtStart) {
  OpenMainScene();
  Agree();
  EXPECT_EQ(UpDialog<TesvoSDK::UIGDPRConfirmDialog>(), nullptr);
  TesvoSDK::DataGDPRConfirm* record = TesvoSDK::DataGDPRConfirm::Instance();
  EXPECT_TRUE(record->GetGDPRAnswered());
  EXPECT_TRUE(record->PersonalisedAdsAllowed());
  EXPECT_EQ(attribution_.Count("connector", ""), 1) << "af_connector=1 starts it";
  const auto banner = First().LastUnit(AdFormat::banner);
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->Visible());
  EXPECT_TRUE(AdSdk::Instance()->canWatchVideo()) << "the rewarded video fills";
}

// F2 deals anew: the loading-ad overlay covers the table for "ad_loading" seconds, the
// stand-in interstitial plays and closes by itself, and the game goes on.
TEST_F(ShellDevConfigTest, ANewDealShowsTheLoadingOverlayThenTheInterstitial) {
  OpenMainScene();
  Agree();
  const int before = InterstitialShows();
  host->PressKey(engine::Key::F2);
  Run(0.5);
  EXPECT_TRUE(OverlayUp());
  EXPECT_EQ(InterstitialShows(), before);
  Run(2);
  EXPECT_EQ(InterstitialShows(), before + 1);
  EXPECT_TRUE(OverlayUp()) << "stays while the advert plays";
  Run(3.5);
  EXPECT_FALSE(OverlayUp());
  EXPECT_TRUE(Control().currentRound) << "the new deal is under way";
}

// With the policy's random delay of up to 30 s the advert opens while its deal waits or
// never: over ten seeded deals, no advert comes up once the overlay has gone.
TEST_F(ShellDevConfigTest, ADelayedInterstitialNeverOpensOverTheGameInPlay) {
  game::DevConfigData data = game::DevConfig::Data();
  data.remoteValues["full_opts_extra"] = "times=1;delay=30";
  data.remoteValues["app_opts"] = "ad_loading=1";
  game::DevConfig::ReplaceForTesting(data);
  OpenMainScene();
  Agree();
  int dropped = 0;
  for (int seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    engine::random::Seed(static_cast<std::uint64_t>(seed));
    const int before = InterstitialShows();
    host->PressKey(engine::Key::F2);
    Run(0.2);
    ASSERT_TRUE(OverlayUp());
    ASSERT_TRUE(host->RunUntil([&] { return !OverlayUp(); }, 600)) << "the deal is released";
    const int atRelease = InterstitialShows();
    Run(31);
    EXPECT_EQ(InterstitialShows(), atRelease) << "no advert over the game that went on";
    if (atRelease == before) ++dropped;
  }
  EXPECT_GT(dropped, 0) << "some seeds must draw a delay past the wait";
}

// The self-promotion list, icons and pictures come from file:// addresses: the bar shows
// the icon, a tap opens the advert, and the back key offers the promoted quit dialog.
TEST_F(ShellDevConfigTest, SelfPromotionIconAdvertAndQuitDialog) {
  OpenMainScene();
  Agree();
  Run(6);  // the bar's next self-promotion check
  engine::Node* holder = ui->bottom()->uiDevAdGo;
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->ActiveInHierarchy()) << "the icon is offered";
  UIAdIconNewGame* icon = ui->bottom()->uiAdIconNewGame;
  ASSERT_TRUE(host->TapNode(icon->uiIconNewGame->node()));
  Run(0.2);
  ASSERT_NE(UpDialog<TesvoSDK::SelfAdInterstitial>(), nullptr);
  host->PressKey(engine::Key::Escape);
  Run(1);
  EXPECT_EQ(UpDialog<TesvoSDK::SelfAdInterstitial>(), nullptr);

  host->PressKey(engine::Key::Escape);
  Run(0.5);
  EXPECT_NE(UpDialog<TesvoSDK::SelfAdQuitDialog>(), nullptr) << "the promoted quit dialog";
}

// With no wand left the wand button offers a video; the stand-in video plays to its
// end and the player gets the wand.
TEST_F(ShellDevConfigTest, AWatchedVideoBringsAWand) {
  OpenMainScene();
  Agree();
  game::DataMagicWand* wands = game::DataMagicWand::Instance();
  wands->UpdateCount(-wands->GetCount());
  Run(0.5);
  UIBottom* bar = ui->bottom();
  ASSERT_TRUE(host->TapNode(bar->uiMagicWand->node()));
  Run(1);
  UIFetchMagicWand* fetch = ui->uiFetchMagicWand;
  ASSERT_TRUE(fetch->IsShow()) << "no wand left: the video offer";
  const int before = First().LastUnit(AdFormat::rewarded)->ShowCount();
  ASSERT_TRUE(host->TapNode(fetch->btnWatch->node()));
  Run(1);
  EXPECT_EQ(First().LastUnit(AdFormat::rewarded)->ShowCount(), before + 1) << "the video plays";
  EXPECT_EQ(wands->GetCount(), 0);
  Run(4);
  EXPECT_EQ(wands->GetCount(), 1) << "watched to its end: one wand";
}

// "rate_pop=1": the win dialog offers the rate box.
TEST_F(ShellDevConfigTest, AWinOffersTheRatePrompt) {
  OpenMainScene();
  Agree();
  LayOutAFinishedTable(Control().table());
  Run(0.1);
  ASSERT_TRUE(Control().CheckGamePoint());
  Run(0.1);
  UIBottom* bar = ui->bottom();
  ASSERT_TRUE(bar->uiAutoPlayBtn->node()->ActiveInHierarchy());
  ASSERT_TRUE(host->TapNode(bar->uiAutoPlayBtn->node()));
  ASSERT_TRUE(host->RunUntil([&] { return Control().isWin; }, 3000));
  ASSERT_TRUE(host->RunUntil([&] { return UpDialog<TesvoSDK::UIRateBox>() != nullptr; }, 1200))
      << "the rate box follows the win";
}

}  // namespace
}  // namespace UITesvo::testing
