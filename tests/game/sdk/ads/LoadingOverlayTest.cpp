// The interstitial gate with its real loading-ad overlay ("Prefabs/UILoadingAds"), in
// portrait and in landscape: the overlay covers the screen while a request waits and
// is gone when the wait ends.
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/InterstitalController.h"
#include "game/sdk/services/ui/SdkDialog.h"
#include "tests/game/sdk/ads/AdFixture.h"

namespace TesvoSDK::testing {
namespace {

using game::InterstitalController;

// Runs each test once per orientation; the bool parameter is true for landscape. Unlike a test
// with a recorder for the overlay, this one leaves the gate's own dialog in place and judges it by
// its active state and by whether taps get through to a button below.
class LoadingOverlayTest : public AdFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    AdFixture::SetUp();
    core::ResetSingletonsForTesting();
    InterstitalController::isFinished = false;
    const bool landscape = GetParam();
    const engine::Vec2 screen = landscape ? engine::Vec2{1280, 720} : engine::Vec2{720, 1280};
    host.Resize(screen);
    // The reference resolution follows the screen, 1280x720 or 720x1280, so the scaler has no
    // difference between the two to make up for.
    host.Canvas()->GetComponent<engine::CanvasScaler>()->referenceResolution = screen;
    // A control of the table underneath: the overlay must keep taps off it.
    table = host.Canvas()->CreateChild("TableButton");
    // Pinned near a corner and away from the centre, where the overlay's Panel sits, so a blocked
    // tap shows that the cover reaches beyond the middle of the screen.
    table->SetAnchors({0, 0}, {0, 0});
    table->SetSize({160, 160});
    table->SetAnchoredPosition({120, 120});
    table->AddComponent<engine::Image>();
    table->AddComponent<engine::Button>()->onClick.AddListener([this] { ++tableTaps; });

    sdk = AdSdk::Instance();
    sdk->hooks.watchDogBlocksAds = [] { return false; };
    sdk->adConfig = ReadyConfig({{"ad_provider", "a=1"},
                                 {"ad_opts", "full_on=1"},
                                 {"full_opts_extra", "times=1"},
                                 {"app_opts", "ad_loading=1"}});
    ad = std::make_shared<FakeAd>("a", 1, 0);
    ad->eventCallback = [this](AdBase* a, AdEvent e) { sdk->OnAdEvent(a, e); };
    sdk->SetAdList(ad);
    gate = InterstitalController::Instance();
    // The overlay is created under this canvas during Init, after the table button, which is why
    // the button must already exist for the overlay to be the later child.
    gate->Init(host.Canvas());
    host.Frame();
  }
  void TearDown() override {
    core::ResetSingletonsForTesting();
    AdFixture::TearDown();
  }
  // Starts a request without waiting for its end; the extra frame lets the coroutine and the
  // overlay take effect before a test looks at them.
  void NewDeal() {
    engine::Timing::RunCoroutine(gate->WaitForInterstitial([this] { ++dealsReleased; }));
    host.Frame();
  }
  // A missing overlay counts as not up, so a test that needs to tell missing from hidden checks
  // uiLoadingAds itself.
  bool OverlayUp() const {
    const TesvoSDK::UIDialog* overlay = gate->uiLoadingAds.get();
    return overlay && overlay->GetDialogActiveSelf();
  }
  // Compares the counter before and after, so it can be called repeatedly in one test without
  // resetting tableTaps.
  bool TableTakesATap() {
    const int before = tableTaps;
    host.TapNode(table);
    return tableTaps > before;
  }

  AdSdk* sdk = nullptr;
  std::shared_ptr<FakeAd> ad;
  InterstitalController* gate = nullptr;
  engine::Node* table = nullptr;
  int tableTaps = 0;
  int dealsReleased = 0;
};

TEST_P(LoadingOverlayTest, CoversTheScreenWhileWaitingAndGoesWhenTheAdvertCloses) {
  ASSERT_NE(gate->uiLoadingAds.get(), nullptr) << "made from the layout at Init";
  EXPECT_FALSE(OverlayUp()) << "hidden until a request shows it";
  EXPECT_TRUE(TableTakesATap());

  NewDeal();
  ASSERT_TRUE(OverlayUp());
  engine::Node* overlay = gate->uiLoadingAds->node();
  EXPECT_EQ(overlay->Parent(), host.Canvas());
  // The Panel's centre must land within one pixel of the middle of the screen: (640, 360) in
  // landscape, (360, 640) in portrait.
  const engine::Vec2 centre = host.ScreenOf(overlay->Find("Panel"));
  const engine::Vec2 screen = GetParam() ? engine::Vec2{1280, 720} : engine::Vec2{720, 1280};
  EXPECT_NEAR(centre.x, screen.x / 2, 1);
  EXPECT_NEAR(centre.y, screen.y / 2, 1);
  auto* label = overlay->Find("Panel/Label")->GetComponent<engine::Text>();
  EXPECT_FALSE(label->text().empty()) << "the loading text is filled from the table when shown";
  EXPECT_FALSE(TableTakesATap()) << "the overlay keeps taps off the table";

  // Just past the loading time of ad_loading=1, so the advert has been shown but has not yet
  // closed.
  host.RunSeconds(1.1);
  ASSERT_EQ(ad->interstitialShows, 1);
  EXPECT_TRUE(OverlayUp()) << "stays while the advert is up";
  ad->Report(AdEvent::ad_closed);
  host.RunSeconds(0.3);
  EXPECT_FALSE(OverlayUp());
  EXPECT_EQ(dealsReleased, 1);
  EXPECT_TRUE(TableTakesATap());
}

TEST_P(LoadingOverlayTest, AWaitNothingAnswersEndsWithinTheSafetyLimit) {
  NewDeal();
  ASSERT_TRUE(OverlayUp());
  // No ad_closed is ever reported here, so only the safety limit can end the wait. The two steps
  // stop 0.3 seconds before the limit and 0.3 seconds after it, which pins the release between
  // them.
  host.RunSeconds(InterstitalController::SAFETY_TIMEOUT - 0.3);
  EXPECT_TRUE(OverlayUp());
  host.RunSeconds(0.6);
  EXPECT_FALSE(OverlayUp());
  EXPECT_EQ(dealsReleased, 1);

  // The next request shows the same overlay again.
  NewDeal();
  EXPECT_TRUE(OverlayUp());
  EXPECT_EQ(gate->uiLoadingAds->node()->Parent(), host.Canvas());
}

INSTANTIATE_TEST_SUITE_P(Orientations, LoadingOverlayTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The returned word becomes the end of the test's name, so it has to be
                           // unique and made of letters, digits or underscores.
                           return info.param ? "Landscape" : "Portrait";
                         });

}  // namespace
}  // namespace TesvoSDK::testing
