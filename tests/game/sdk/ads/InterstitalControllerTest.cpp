/*
 * Drives the pause between deals in which an advert may be shown. A request is either refused,
 * which releases the deal at once, or it raises the overlay, waits the loading time, asks for the
 * advert and releases the deal when that closes, is not available or takes too long. Counters in
 * the fixture record overlay raises, cancel events and released deals, while a FakeAd reports back
 * through the SDK. Time passes only as the tests move the host on.
 */
#include "engine/platform/Random.h"
#include "engine/routine/RoutineRunner.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/InterstitalController.h"
#include "tests/game/sdk/ads/AdFixture.h"

namespace TesvoSDK::testing {
namespace {

using game::InterstitalController;

class PacingTest : public AdFixture {
 protected:
  void SetUp() override {
    AdFixture::SetUp();
    core::ResetSingletonsForTesting();
    // A static member outlives the singletons reset above, so a value left by an earlier test must
    // be cleared by hand.
    InterstitalController::isFinished = false;
    sdk = AdSdk::Instance();
    sdk->hooks.watchDogBlocksAds = [this] { return dogBlocks; };
    gate = InterstitalController::Instance();
    gate->showOverlay = [this](bool show) {
      overlay = show;
      overlayShows += show;
    };
    gate->Init(host.Canvas());
    PubSub::AddListener(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, [this] { ++cancels; });
  }
  // The SDK and the gate hold callbacks that capture this fixture, so they go before the base
  // takes down its part.
  void TearDown() override {
    core::ResetSingletonsForTesting();
    AdFixture::TearDown();
  }
  // Replaces the whole configuration. With times=N every Nth deal asks for an advert, and
  // ad_loading is the loading time in seconds.
  void Policy(const std::string& extra, const std::string& appOpts = "ad_loading=1") {
    sdk->adConfig = ReadyConfig({{"ad_provider", "a=1"},
                                 {"ad_opts", "full_on=1"},
                                 {"full_opts_extra", extra},
                                 {"app_opts", appOpts}});
  }
  FakeAd* Add(int weight) {
    auto ad = std::make_shared<FakeAd>("a", weight, 0);
    ad->eventCallback = [this](AdBase* a, AdEvent e) { sdk->OnAdEvent(a, e); };
    sdk->SetAdList(ad);
    // The pointer is only borrowed: the advert lives on through the share handed to SetAdList.
    return ad.get();
  }
  // Starts one request the way the game does, without waiting for it.
  void NewDeal() {
    engine::Timing::RunCoroutine(gate->WaitForInterstitial([this] { ++dealsReleased; }));
  }

  AdSdk* sdk = nullptr;
  InterstitalController* gate = nullptr;
  bool dogBlocks = false;
  bool overlay = false;
  int overlayShows = 0;
  int cancels = 0;
  int dealsReleased = 0;
};

TEST_F(PacingTest, OnlyEveryIntervalthDealShowsTheOverlayAndAsksForTheAd) {
  Policy("times=3");
  FakeAd* ad = Add(1);
  for (int i = 0; i < 2; ++i) {
    NewDeal();
    EXPECT_EQ(cancels, i + 1) << "refused at once";
    host.Frame(2);
    EXPECT_EQ(dealsReleased, i + 1);
  }
  EXPECT_EQ(overlayShows, 0);

  NewDeal();
  EXPECT_TRUE(overlay);
  // With ad_loading=1 the advert is due after 1 s: 0.9 s falls short of it, and 0.9 + 0.2 = 1.1 s
  // is past it.
  host.RunSeconds(0.9);
  EXPECT_EQ(ad->interstitialShows, 0) << "the overlay stays for the loading time first";
  host.RunSeconds(0.2);
  EXPECT_EQ(ad->interstitialShows, 1);
  EXPECT_TRUE(overlay) << "waits for the advert to close";
  ad->Report(AdEvent::ad_closed);
  host.RunSeconds(0.3);
  EXPECT_FALSE(overlay);
  EXPECT_EQ(dealsReleased, 3);

  const int cancelsBefore = cancels;
  // Six seconds outlast the five-second limit, so a timer still running would show as one more
  // cancel.
  host.RunSeconds(6);
  EXPECT_EQ(cancels, cancelsBefore) << "the safety timer was cancelled";
}

TEST_F(PacingTest, NoInterstitialLoadedClosesTheOverlayAfterTheLoadingTime) {
  Policy("times=1");
  FakeAd* ad = Add(1);
  ad->interstitial = false;
  NewDeal();
  EXPECT_TRUE(overlay);
  host.RunSeconds(0.9);
  EXPECT_TRUE(overlay);
  host.RunSeconds(0.4);
  EXPECT_FALSE(overlay);
  EXPECT_EQ(dealsReleased, 1);
  EXPECT_EQ(ad->interstitialShows, 0);
}

TEST_F(PacingTest, AnAdvertThatNeverClosesIsGivenUpAfterFiveSeconds) {
  Policy("times=1");
  FakeAd* ad = Add(1);
  NewDeal();
  // The limit counts from the request, not from the advert's opening: the advert opens after about
  // 1 s, and five more would end at 6 s, yet the deal is released by 4.8 + 0.5 = 5.3 s.
  host.RunSeconds(4.8);
  EXPECT_EQ(ad->interstitialShows, 1);
  EXPECT_TRUE(overlay);
  EXPECT_EQ(dealsReleased, 0);
  host.RunSeconds(0.5);
  EXPECT_FALSE(overlay);
  EXPECT_EQ(dealsReleased, 1);
}

TEST_F(PacingTest, ComingBackFromTheBackgroundEndsTheWaitAndNoAdvertFollows) {
  // A loading time of 3 s puts the pause at 0.5 s inside the wait, before the advert is asked for.
  Policy("times=1", "ad_loading=3");
  FakeAd* ad = Add(1);
  NewDeal();
  host.RunSeconds(0.5);
  host.Pause();
  host.Resume();
  host.RunSeconds(0.5);
  EXPECT_FALSE(overlay);
  EXPECT_EQ(dealsReleased, 1);
  host.RunSeconds(5);
  EXPECT_EQ(ad->interstitialShows, 0) << "no advert over the game that went on";
}

TEST_F(PacingTest, WithoutPolicyOrWithTheWatchdogSayingNoEveryDealGoesAheadAtOnce) {
  NewDeal();  // no policy at all
  host.Frame(2);
  EXPECT_EQ(dealsReleased, 1);
  Policy("times=1");
  Add(1);
  dogBlocks = true;
  NewDeal();
  host.Frame(2);
  EXPECT_EQ(dealsReleased, 2);
  EXPECT_EQ(overlayShows, 0);
  EXPECT_EQ(gate->times, 2) << "every request is counted";
}

// The policy may hold the advert back a random time of up to 30 s. Over ten seeded deals
// it either opens while its deal still waits, or never: never over the game that went on.
TEST_F(PacingTest, ADelayedAdvertNeverOpensAfterItsDealWasReleased) {
  Policy("times=1;delay=30");
  FakeAd* ad = Add(1);
  int dropped = 0;
  for (int seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    engine::random::Seed(static_cast<std::uint64_t>(seed));
    const int showsBefore = ad->interstitialShows;
    const int released = dealsReleased;
    NewDeal();
    ASSERT_TRUE(host.RunUntil([&] { return dealsReleased > released; }, 400)) << "the deal is released";
    const int showsAtRelease = ad->interstitialShows;
    EXPECT_FALSE(sdk->HasDelayedInterstitial());
    // Longer than the largest delay of 30 s, so an advert still scheduled would open here.
    host.RunSeconds(31);
    EXPECT_EQ(ad->interstitialShows, showsAtRelease) << "no advert after the deal went on";
    if (showsAtRelease == showsBefore) ++dropped;
  }
  // Without one dropped advert the loop would have passed without meeting the late case at all.
  EXPECT_GT(dropped, 0) << "some seeds must draw a delay past the wait";
}

TEST_F(PacingTest, AnImmediateRefusalAfterNoLoadingTimeEndsTheWait) {
  Policy("times=1", "ad_loading=0");
  FakeAd* ad = Add(1);
  ad->interstitial = false;
  NewDeal();
  host.Frame(3);
  EXPECT_FALSE(overlay);
  EXPECT_EQ(overlayShows, 1);
  EXPECT_EQ(dealsReleased, 1);
}

}  // namespace
}  // namespace TesvoSDK::testing
