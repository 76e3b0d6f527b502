// The SDK's pieces of the main screen: the self-promotion icon on the bottom bar, the
// back key in front of the self-promotion advert and the SDK's quit dialog, and what
// the back key does before the game asks about leaving.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/analytics/LocalNotifications.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "engine/ui/Graphic.h"
#include "game/control/TableScene.h"
#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/core/PubSub.h"
#include "game/core/Singleton.h"
#include "game/custom/GameSetting.h"
#include "game/sdk/ads/AdConfig.h"
#include "game/sdk/ads/AdConfigSource.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/SelfAdWrapper.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/sdk/services/AssetDownloader.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/shell/ShellScenes.h"
#include "game/shell/UIBars.h"
#include "game/shell/UIControl.h"
#include "game/ui/UIGameDialogs.h"
#include "game/ui/UIShell.h"

namespace UITesvo::testing {
namespace {

using TesvoSDK::AdSdk;
using TesvoSDK::SelfAd;

// One app; the first icon leads to it, the second to an app the list does not offer.
constexpr const char* kList = R"({"show":"true","icon":["i1.png,1,com.a","i2.png,5,com.b"],
  "app":[{"id":"com.a","url":"market://details?id=com.a","portrait_pic":["p1.png"]}]})";

// Each test starts with an empty in-memory store, a scratch folder of its own and reset
// singletons. The helpers build on each other: OpenMainScene sets ui and table, ReceiveFixtureList
// gives the SDK an app to promote, and StartOwnProvider needs ui, because it hands the main
// screen's node to the SDK.
class ShellSelfAdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Error);
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    // The process id keeps test programs that run at the same time out of each other's folder. The
    // folder is removed first, so nothing left by an earlier run with the same id remains.
    root_ = std::filesystem::temp_directory_path() / ("shell-selfad-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    // "data" becomes the app's data folder, while "remote" plays the server the pictures are
    // downloaded from.
    for (const char* folder : {"data", "remote/icon", "remote/pic"})
      std::filesystem::create_directories(root_ / folder);
    engine::platform::SetDataFolder((root_ / "data").string());
    // A pointer to a fixture member is installed here, so TearDown has to install null before the
    // fixture is destroyed.
    engine::analytics::LocalNotifications::Install(&notifications_);
    host = std::make_unique<engine::TestHost>(options);
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    TesvoSDK::PubSub::ResetForTesting();
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    game::RegisterShellScenes();
  }
  void TearDown() override {
    // Requests still under way are cancelled before the host and the singletons go.
    engine::net::WebRequests::CancelAll();
    UIDialogHost::Instance().Clear();
    UIGameLink::Reset();
    host.reset();
    engine::SceneManager::Get().Reset();
    core::ResetSingletonsForTesting();
    Messenger::Bus().Clear();
    TesvoSDK::PubSub::ResetForTesting();
    TesvoSDK::SelfAdHooks::Reset();
    // StartOwnProvider replaces the static createRemoteConfig, which would otherwise outlast the
    // test and its config source.
    TesvoSDK::AdConfig::ResetStaticsForTesting();
    TesvoSDK::ServiceSettings::ResetForTesting();
    engine::analytics::LocalNotifications::Install(nullptr);
    // The data folder setting is cleared before the folder itself is deleted below.
    engine::platform::SetDataFolder("");
    engine::KeyValueStore::InstallDefault(nullptr);
    std::filesystem::remove_all(root_);
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }

  // The ASSERT macros return from the function they stand in, so a helper that uses them must
  // return void.
  void OpenMainScene() {
    engine::SceneManager::Get().LoadScene(game::kMainScene);
    host->RunSeconds(4);
    ui = UIControl::Instance;
    ASSERT_NE(ui, nullptr);
    table = engine::SceneManager::Get().FindObjectOfType<game::TableBehaviour>();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->control().currentRound) << "dealt";
  }
  // The list as the download delivers it, its pictures in a folder reached by file://.
  void ReceiveFixtureList() {
    // One backdrop serves as all three pictures. i2.png is supplied too, so when the second icon
    // is not offered the reason is its missing app and not a missing picture.
    for (const auto& [folder, name] : {std::pair{"icon", "i1.png"}, {"icon", "i2.png"}, {"pic", "p1.png"}})
      std::filesystem::copy_file(std::string(SOLITAIRE_ASSETS_DIR) + "/Textures/Background/bg01.png",
                                 root_ / "remote" / folder / name);
    SelfAd* selfAd = SelfAd::Instance();
    // Both addresses are set before ParseList, so that the pictures it asks for come from the
    // local folder.
    selfAd->mIconUrl = "file://" + (root_ / "remote/icon").string() + "/";
    selfAd->mPicUrl = "file://" + (root_ / "remote/pic").string() + "/";
    selfAd->ParseList(kList);
    // Frames advance the game's clock, while the sleep gives the downloads real time. The wait
    // ends as soon as everything is loaded, or after 3000 rounds of 200 microseconds, which is at
    // least 0.6 s of sleep.
    for (int i = 0; i < 3000 && !AllLoaded(); ++i) {
      host->Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(AllLoaded());
    ASSERT_TRUE(selfAd->IsShowAd());
  }
  // The counts match kList: two icons and one app. They are checked first, so that an empty list
  // does not pass as loaded and the index 0 below is valid.
  static bool AllLoaded() {
    const SelfAd* s = SelfAd::Instance();
    if (s->selfAdIconList.size() != 2 || s->selfAdUnitList.size() != 1) return false;
    for (const auto& icon : s->selfAdIconList)
      if (!icon.isLoaded) return false;
    return s->selfAdUnitList[0].IsAvailable();
  }
  // The facade as it stands once the "own" provider has started on the main screen.
  void StartOwnProvider() {
    AdSdk* sdk = AdSdk::Instance();
    // The source holds a single setting that names "own" as the ad provider. The test keeps a
    // handle to it, so it decides with Succeed when the config arrives.
    auto source = std::make_shared<TesvoSDK::StaticAdConfigSource>(
        std::map<std::string, std::string>{{"ad_provider", "own=1"}});
    // The factory hands out the same shared source that Succeed is called on below, and it is in
    // place before the config is initialised.
    TesvoSDK::AdConfig::createRemoteConfig = [source] { return source; };
    sdk->adConfig = std::make_shared<TesvoSDK::AdConfig>();
    sdk->adConfig->Init();
    source->Succeed();
    sdk->hooks.watchDogBlocksAds = [] { return false; };
    sdk->canvasGo = ui->node();
    sdk->showSelfAd = true;
    // The wrapper is kept in the fixture as well as given to the SDK, so a test can ask it for an
    // advert directly.
    own_ = std::make_shared<TesvoSDK::SelfAdWrapper>();
    own_->Init(sdk->canvasGo, sdk->adConfig, true,
               [sdk](TesvoSDK::AdBase* a, TesvoSDK::AdBase::AdEvent e) { sdk->OnAdEvent(a, e); });
    sdk->SetAdList(own_);
  }
  engine::Node* Holder(int orientation) { return ui->uiBottom[orientation]->uiDevAdGo; }
  // A missing holder counts as hidden. A test that expects false must therefore check separately
  // that the bar has its icon, as the first test does for landscape.
  bool HolderShown(int orientation) {
    return Holder(orientation) && Holder(orientation)->ActiveInHierarchy();
  }
  // A dialog that exists but is closed gives null, just like one that was never created.
  template <class T>
  T* UpDialog() {
    T* d = engine::SceneManager::Get().FindObjectOfType<T>();
    return d && d->GetDialogActiveSelf() ? d : nullptr;
  }
  void Back() {
    host->PressKey(engine::Key::Escape);
    host->Frame(2);
  }

  // Whether a node's centre lies on the window.
  bool OnScreen(const engine::Node* node) const {
    // Only the centre is tested, and the edges count as inside: on a 1280 by 720 window a centre
    // at x = 1280 passes and one at 1281 does not.
    const engine::Vec2 p = host->ScreenOf(node);
    const engine::Vec2 size = host->Options().screenSize;
    return p.x >= 0 && p.y >= 0 && p.x <= size.x && p.y <= size.y;
  }

  // SetUp reads these when it creates the host, so a derived fixture must change them before
  // calling the base SetUp.
  engine::TestHostOptions options;
  std::unique_ptr<engine::TestHost> host;
  UIControl* ui = nullptr;
  game::TableBehaviour* table = nullptr;
  std::filesystem::path root_;
  engine::analytics::DesktopNotifications notifications_;
  std::shared_ptr<TesvoSDK::SelfAdWrapper> own_;
};

TEST_F(ShellSelfAdTest, WithoutAListTheIconStaysHiddenInBothOrientations) {
  OpenMainScene();
  host->RunSeconds(11);  // several checks
  EXPECT_FALSE(ui->bottom()->selfAdInit);
  EXPECT_FALSE(HolderShown(0));
  ui->ChangeOrientation(1);
  host->RunSeconds(6);
  EXPECT_FALSE(HolderShown(1));
  ASSERT_NE(ui->uiBottom[1]->uiAdIconNewGame, nullptr) << "the landscape bar carries the icon too";
}

TEST_F(ShellSelfAdTest, AFixtureListShowsItsIconInPortraitBesideTheGoalsButton) {
  OpenMainScene();
  ReceiveFixtureList();
  host->RunSeconds(5.5);  // the next check finds it
  UIBottom* bar = ui->bottom();
  ASSERT_TRUE(bar->selfAdInit);
  ASSERT_TRUE(HolderShown(0));
  UIAdIconNewGame* icon = bar->uiAdIconNewGame;
  ASSERT_TRUE(icon->data.has_value());
  EXPECT_EQ(icon->data->icon, "i1.png") << "only an icon whose app can be shown is offered";
  ASSERT_NE(icon->uiIconNewGame, nullptr);
  EXPECT_NE(icon->uiIconNewGame->sprite(), nullptr) << "the cached picture is shown";
  const float width = host->Options().screenSize.x;
  EXPECT_LT(host->ScreenOf(Holder(0)).x, width / 2) << "right-handed: on the goals button's side";

  // Collapsing the bar takes the icon off the screen; expanding brings it back.
  ASSERT_TRUE(host->RunUntil([&] { return bar->Expanded(); }));
  bar->uiUpDownBtn->Click();
  ASSERT_TRUE(host->RunUntil([&] { return bar->IsCollapse(); }));
  // The bar slides out rather than being switched off, so the position is checked here: a centre
  // left of 0 is outside the window.
  EXPECT_LT(host->ScreenOf(Holder(0)).x, 0);
  bar->uiUpDownBtn->Click();
  ASSERT_TRUE(host->RunUntil([&] { return bar->Expanded(); }));
  EXPECT_GT(host->ScreenOf(Holder(0)).x, 0);

  // The setting is changed first, then the layout is told to follow it.
  game::GameSetting::Instance()->leftHanded = 1;
  ui->ChangeHandedLayout();
  EXPECT_GT(host->ScreenOf(Holder(0)).x, width / 2) << "left-handed: mirrored";

  // Landscape never shows it; portrait shows it again at once.
  ui->ChangeOrientation(1);
  host->Frame(2);
  EXPECT_FALSE(HolderShown(1));
  EXPECT_FALSE(HolderShown(0));
  ui->ChangeOrientation(0);
  host->Frame(2);
  EXPECT_TRUE(HolderShown(0));
}

TEST_F(ShellSelfAdTest, TheIconOpensTheAdvertWhichTakesTheBackKey) {
  OpenMainScene();
  ReceiveFixtureList();
  StartOwnProvider();
  host->RunSeconds(5.5);
  UIAdIconNewGame* icon = ui->bottom()->uiAdIconNewGame;
  ASSERT_TRUE(HolderShown(0));
  int picks = 0;
  // The listener is added after the bar has made its first pick, so the count covers later picks
  // only.
  TesvoSDK::PubSub::AddListener(SelfAd::SELFAD_ICON_SHOW, [&](const TesvoSDK::SelfAdIconData&) { ++picks; });
  ASSERT_TRUE(host->TapNode(icon->uiIconNewGame->node()));
  host->Frame(2);
  ASSERT_NE(UpDialog<TesvoSDK::SelfAdInterstitial>(), nullptr) << "the icon's app is advertised";

  Back();
  EXPECT_EQ(UpDialog<TesvoSDK::SelfAdInterstitial>(), nullptr);
  EXPECT_FALSE(ui->uiAlert->IsShow()) << "the back key went to the advert, not to the quit question";
  // Only a few frames have passed since the tap, so the delayed pick is not due yet; the 1.2 s
  // below carry the clock past it.
  EXPECT_EQ(picks, 0);
  host->RunSeconds(1.2);
  EXPECT_EQ(picks, 1) << "a fresh pick a second after the tap";
  EXPECT_TRUE(HolderShown(0));
  EXPECT_TRUE(table->control().currentRound) << "the game goes on";
}

TEST_F(ShellSelfAdTest, BackKeyWithNothingOpenSavesAndSetsTheReminderBeforeAsking) {
  OpenMainScene();
  // An open dialog would take the back key itself, and a game already saved would hide whether the
  // key did the saving. Both are ruled out first.
  ASSERT_EQ(UIDialogHost::Instance().Count(), 0);
  ASSERT_TRUE(engine::KeyValueStore::Default().GetString("SaveHistory_GameType", "").empty());
  Back();
  EXPECT_FALSE(engine::KeyValueStore::Default().GetString("SaveHistory_GameType", "").empty())
      << "the game under way is saved";
  EXPECT_EQ(notifications_.Pending().count(10001), 1u) << "the come-back reminder";
  EXPECT_TRUE(ui->uiAlert->IsShow()) << "no promoted app: the game's own question";
}

TEST_F(ShellSelfAdTest, BackKeyOffersThePromotedQuitDialogWhenTheSdkHasAnApp) {
  OpenMainScene();
  ReceiveFixtureList();
  StartOwnProvider();
  // The same key press led to the game's own question in the test before; the list and the started
  // provider make the difference.
  Back();
  ASSERT_NE(UpDialog<TesvoSDK::SelfAdQuitDialog>(), nullptr);
  EXPECT_FALSE(ui->uiAlert->IsShow());
  Back();
  EXPECT_EQ(UpDialog<TesvoSDK::SelfAdQuitDialog>(), nullptr) << "the back key closes it";
  EXPECT_FALSE(ui->uiAlert->IsShow());
  EXPECT_FALSE(host->GetEngine().QuitRequested());

  // Its exit button saves and ends the game: there is no background to go to here.
  Back();
  // The dialog was closed by the last key press, so this also shows that it can be offered again.
  auto* quit = UpDialog<TesvoSDK::SelfAdQuitDialog>();
  ASSERT_NE(quit, nullptr);
  int quits = 0;
  auto listener = Messenger::AddListener(EventDefine::QUIT_GAME, [&] { ++quits; });
  quit->OnExitBtn();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(host->GetEngine().QuitRequested());
  // The listener refers to a local counter, so it is removed before the counter goes out of scope.
  Messenger::RemoveListener(EventDefine::QUIT_GAME, listener);
}

// On a wide window the advert and the promoted quit dialog use their landscape
// layouts: every button is on the window and answers a tap.
class ShellSelfAdLandscapeTest : public ShellSelfAdTest {
 protected:
  void SetUp() override {
    // A window wider than it is high makes the main screen start in landscape, without a turn
    // during the test.
    options.screenSize = {1280, 720};
    ShellSelfAdTest::SetUp();
  }
};

TEST_F(ShellSelfAdLandscapeTest, TheQuitDialogAndTheAdvertKeepTheirButtonsOnTheWindow) {
  OpenMainScene();
  ReceiveFixtureList();
  StartOwnProvider();
  Back();
  auto* quit = UpDialog<TesvoSDK::SelfAdQuitDialog>();
  ASSERT_NE(quit, nullptr);
  // The dialog gets time to reach its final place before positions are measured.
  host->Frame(30);
  for (const char* button : {"Panel/Close", "Panel/Content/Buttons/More", "Panel/Content/Buttons/Exit"}) {
    // Adds the button's path to a failure message, since the checks are shared by all three
    // buttons.
    SCOPED_TRACE(button);
    const engine::Node* n = quit->node()->Find(button);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(OnScreen(n));
  }
  ASSERT_TRUE(host->TapNode(quit->node()->Find("Panel/Close")));
  host->Frame(30);
  EXPECT_EQ(UpDialog<TesvoSDK::SelfAdQuitDialog>(), nullptr) << "closed by its own button";

  // The advert is requested from the provider directly, because the icon that opens it in portrait
  // is not shown in landscape.
  own_->ShowInterstitial();
  host->Frame(3);
  auto* advert = UpDialog<TesvoSDK::SelfAdInterstitial>();
  ASSERT_NE(advert, nullptr);
  host->Frame(30);
  const engine::Node* close = advert->node()->Find("Panel/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(OnScreen(close));
  ASSERT_TRUE(host->TapNode(close));
  host->Frame(30);
  EXPECT_EQ(UpDialog<TesvoSDK::SelfAdInterstitial>(), nullptr);
  EXPECT_TRUE(table->control().currentRound) << "the game goes on";
}

}  // namespace
}  // namespace UITesvo::testing
