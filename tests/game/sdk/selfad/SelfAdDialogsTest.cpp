/*
 * Exercises the self-promotion adverts from a parsed list to the dialogs on the canvas: the
 * interstitial, the quit dialogs and the main screen icon. The fixture puts pictures on disk,
 * starts SelfAd with a JSON list and connects it to the SDK, after which the tests open dialogs
 * through the wrapper or the hooks and tap nodes found by path. Results are read from recorded
 * events, opened links and the count of requests to go to the background. The list has to be
 * started and pumped before an advert can be offered.
 */
#include "SelfAdFixture.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Controls.h"
#include "game/core/EventDefine.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/selfad/ConnectSelfAd.h"
#include "game/sdk/selfad/SelfAdDialogs.h"
#include "game/ui/UIRegistry.h"

namespace {

using TesvoSDK::AdBase;
using TesvoSDK::AdSdk;
using TesvoSDK::SelfAd;
using TesvoSDK::SelfAdHooks;
using TesvoSDK::SelfAdUnit;
using AdEvent = AdBase::AdEvent;

class SelfAdDialogsTest : public selfadtest::SelfAdTestBase {
 protected:
  // Component types are registered before a test opens a dialog, since the layouts are built from
  // them. ConnectSelfAd then ties the adverts to the SDK hooks that the tests call.
  void SetUp() override {
    SelfAdTestBase::SetUp();
    engine::RegisterUiComponents();
    engine::RegisterAnimComponents();
    UITesvo::RegisterGameUi();
    sdk_ = AdSdk::Instance();
    sdk_->hooks.sendToBack = [this] { ++sentToBack_; };
    TesvoSDK::ConnectSelfAd(sdk_);
  }
  // A parsed list with one available app whose picture is a real file.
  void StartWithOneApp() {
    // The pictures are in place before the list is started, and PumpIdle lets the loading finish
    // before IsShowAd is asked. The icon entry ends in com.a, the id of the one app.
    PutPicture("icon", "i1.png");
    PutPicture("pic", "p1.png");
    Start(R"({"show":"true","icon":["i1.png,1,com.a"],
        "app":[{"id":"com.a","url":"market://details?id=com.a","portrait_pic":["p1.png"]}]})");
    PumpIdle();
    ASSERT_TRUE(SelfAd::Instance()->IsShowAd());
  }
  engine::Node* Canvas() { return host_->Canvas(); }
  // Gives null both for a dialog that was never opened and for one already marked destroyed but
  // still found on the canvas.
  engine::Node* Dialog(const char* name) {
    engine::Node* n = Canvas()->Find(name);
    return n && !n->IsDestroyed() ? n : nullptr;
  }
  int Count(AdEvent e) const { return static_cast<int>(std::count(events_.begin(), events_.end(), e)); }

  AdSdk* sdk_ = nullptr;
  std::vector<AdEvent> events_;
  int sentToBack_ = 0;
};

TEST_F(SelfAdDialogsTest, ClosingTheInterstitialRaisesExactlyOneAdClosed) {
  StartWithOneApp();
  TesvoSDK::SelfAdWrapper own;
  own.Init(Canvas(), nullptr, true, [this](AdBase*, AdEvent e) { events_.push_back(e); });
  ASSERT_TRUE(own.IsInterstitalLoaded());
  own.ShowInterstitial();
  engine::Node* window = Dialog("UIAdsWindow");
  ASSERT_NE(window, nullptr);
  auto* dialog = window->GetComponent<TesvoSDK::SelfAdInterstitial>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(window->ActiveSelf());
  ASSERT_NE(dialog->uiAdImage, nullptr);
  EXPECT_NE(dialog->uiAdImage->sprite(), nullptr) << "the cached picture is shown";
  const engine::Color tint = dialog->uiAdImage->GetColor();
  EXPECT_TRUE(tint.r == 1 && tint.g == 1 && tint.b == 1) << "untinted by the placeholder colour";

  // Both requests come within one frame, so the dialog has to remember that it is closing, or
  // ad_closed would be raised twice.
  dialog->OnBackKey();
  dialog->OnCloseBtn();  // a second close request before the dialog is gone
  host_->Frame();
  EXPECT_EQ(Count(AdEvent::ad_will_open), 1);
  EXPECT_EQ(Count(AdEvent::ad_closed), 1);
  EXPECT_EQ(Dialog("UIAdsWindow"), nullptr) << "the dialog is destroyed; the next advert makes a new one";

  // The next advert opens a fresh dialog and closes once more.
  own.ShowInterstitial();
  ASSERT_NE(Dialog("UIAdsWindow"), nullptr);
  host_->Frame();
  ASSERT_TRUE(host_->TapNode(Dialog("UIAdsWindow")->Find("Panel/Close")));
  host_->Frame();
  // The events add up over the whole test: one close from the first dialog and one from this.
  EXPECT_EQ(Count(AdEvent::ad_closed), 2);
}

TEST_F(SelfAdDialogsTest, AnAdvertThatCannotOpenStillEndsInOneAdClosed) {
  StartWithOneApp();
  TesvoSDK::SelfAdWrapper own;
  // Without a canvas the dialog has nowhere to go. The close event must still come, because a
  // caller that waits for it would otherwise wait on.
  own.Init(nullptr, nullptr, true, [this](AdBase*, AdEvent e) { events_.push_back(e); });  // no canvas
  own.ShowInterstitial();
  EXPECT_EQ(Count(AdEvent::ad_closed), 1);
}

TEST_F(SelfAdDialogsTest, AListThatSaysNotToShowOffersNoAdvert) {
  PutPicture("icon", "i1.png");
  PutPicture("pic", "p1.png");
  // The pictures are on disk, so missing files cannot be the reason for the refusal.
  Start(R"({"show":"no","icon":["i1.png"],"app":[{"id":"com.a","portrait_pic":["p1.png"]}]})");
  PumpIdle();
  EXPECT_FALSE(SelfAdHooks::Current().getAvailableAd("interstitial", true).has_value());
  EXPECT_FALSE(sdk_->hooks.rewardBoardReady());
}

TEST_F(SelfAdDialogsTest, TappingThePictureOpensTheStorePageWithTracking) {
  StartWithOneApp();
  std::vector<std::string> clicks;
  TesvoSDK::PubSub::AddListener(TesvoSDK::SelfAdInterstitial::EVENT_ICON_CLICK,
                                [&](const TesvoSDK::SelfAdUnitDetail& u) { clicks.push_back(u.assetName); });
  // The advert is asked for by the icon's name, and that name returns as the second part of the
  // campaign in the link below.
  const std::optional<SelfAdUnit> unit = SelfAdHooks::Current().getAvailableAd("i1.png", true);
  ASSERT_TRUE(unit.has_value());
  SelfAdHooks::Current().openAdsWindow(Canvas(), *unit);
  host_->Frame();
  ASSERT_TRUE(host_->TapNode(Dialog("UIAdsWindow")->Find("Panel/Picture")));
  EXPECT_EQ(clicks, std::vector<std::string>{"p1.png"});
  ASSERT_EQ(links_.opened.size(), 1u);
  // Decoded, the referrer reads utm_source=<applicationId>&utm_campaign=p1.png,i1.png. Its inner
  // =, & and comma are escaped as %3D, %26 and %2C so that the whole text stays one parameter of
  // the link.
  EXPECT_EQ(links_.opened[0], "market://details?id=com.a&referrer=utm_source%3D" +
                                  SelfAd::Instance()->applicationId + "%26utm_campaign%3Dp1.png%2Ci1.png");
}

TEST_F(SelfAdDialogsTest, ThePromotedQuitDialogExitsToTheBackground) {
  StartWithOneApp();
  const auto unit = SelfAdHooks::Current().getAvailableAd("quit", true);
  // True means that a quit dialog is up, whether this call opened it or it was there before, as
  // the second call shows.
  ASSERT_TRUE(sdk_->hooks.openQuitDialog(Canvas(), unit));
  ASSERT_NE(Dialog("UIAdQuit"), nullptr);
  EXPECT_TRUE(sdk_->hooks.isQuitDialogShowing());
  EXPECT_TRUE(sdk_->hooks.openQuitDialog(Canvas(), unit)) << "a second back key does not open another";
  host_->Frame();
  ASSERT_TRUE(host_->TapNode(Dialog("UIAdQuit")->Find("Panel/Content/Buttons/Exit")));
  host_->Frame();
  EXPECT_EQ(sentToBack_, 1);
  EXPECT_FALSE(sdk_->hooks.isQuitDialogShowing());
  EXPECT_EQ(Dialog("UIAdQuit"), nullptr);
}

TEST_F(SelfAdDialogsTest, WithoutAnAdvertThePlainQuitWindowOpensAndCancelStays) {
  // An empty optional selects the plain window, which has its own node name and button paths.
  ASSERT_TRUE(sdk_->hooks.openQuitDialog(Canvas(), std::nullopt));
  ASSERT_NE(Dialog("UIQuitWindow"), nullptr);
  host_->Frame();
  ASSERT_TRUE(host_->TapNode(Dialog("UIQuitWindow")->Find("Panel/Buttons/Cancel")));
  host_->Frame();
  EXPECT_EQ(sentToBack_, 0);
  EXPECT_FALSE(sdk_->hooks.isQuitDialogShowing());
}

TEST_F(SelfAdDialogsTest, TheMainScreenIconFollowsTheOrientationAndAsksForARefresh) {
  StartWithOneApp();
  engine::Node* n = engine::Layout::Instantiate("Prefabs/UIAdIconNewGame", Canvas());
  ASSERT_NE(n, nullptr);
  auto* icon = n->GetComponent<UITesvo::UIAdIconNewGame>();
  ASSERT_NE(icon, nullptr);
  std::vector<std::string> shown, recorded;
  icon->showSelfAdForIcon = [&](const TesvoSDK::SelfAdIconData& d) { shown.push_back(d.icon); };
  icon->recordEvent = [&](const std::string& e, const std::string& name) {
    recorded.push_back(e + ":" + name);
  };
  int refreshes = 0;
  Messenger::AddListener(EventDefine::SelfAdIconRefresh, [&] { ++refreshes; });
  icon->SetData(*SelfAd::Instance()->GetRandomIcon("", true));
  EXPECT_NE(icon->uiIconNewGame->sprite(), nullptr);

  // Layout value 1 hides the icon and 0 shows it. It must go on listening while its node is
  // inactive, or the second message could not bring it back.
  Messenger::Broadcast(EventDefine::UI_LAYOUT_CHANGED, 1);
  EXPECT_FALSE(n->ActiveSelf());
  Messenger::Broadcast(EventDefine::UI_LAYOUT_CHANGED, 0);
  EXPECT_TRUE(n->ActiveSelf());

  host_->Frame();
  ASSERT_TRUE(host_->TapNode(n->Find("Icon")));
  EXPECT_EQ(shown, std::vector<std::string>{"i1.png"});
  EXPECT_EQ(recorded, std::vector<std::string>{"stats_enter:i1.png"});
  // The refresh follows the tap after about a second, so the count is checked on both sides of
  // that delay.
  EXPECT_EQ(refreshes, 0);
  host_->Frame(70);  // a little over one second
  EXPECT_EQ(refreshes, 1);
}

TEST(SelfAdPicture, AFileThatIsNotAPictureLeavesTheImageEmpty) {
  engine::Image image;
  EXPECT_FALSE(TesvoSDK::ShowLocalPicture(&image, "/nonexistent/picture.png"));
  EXPECT_EQ(image.sprite(), nullptr);
  EXPECT_TRUE(TesvoSDK::ShowLocalPicture(
      &image, std::string("file://") + SOLITAIRE_ASSETS_DIR + "/Textures/Background/bg01.png"));
  EXPECT_NE(image.sprite(), nullptr);
}

}  // namespace
