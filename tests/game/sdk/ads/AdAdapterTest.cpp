/*
 * Runs the two network adapters and the self-promotion wrapper against desktop networks that
 * answer when frames pass. A test builds a policy, Init turns its weights and identifiers into
 * load requests, and host.Frame lets the answers arrive; the adapter's events then collect in the
 * fixture's list. AdAdmob talks to the network called first and AdFacebook to second. A load fails
 * unless the test has switched on fill for that format, so fill is set before the frames run. The
 * Simulate calls stand for what a network reports later, such as a reward, a close or a payment.
 */
#include "game/sdk/ads/AdAdmob.h"
#include "game/sdk/ads/AdFacebook.h"
#include "tests/game/sdk/ads/AdFixture.h"

namespace TesvoSDK::testing {
namespace {

class AdAdapterTest : public AdFixture {
 protected:
  // Every kind on, weights for "admob" and "fb", identifiers for both.
  std::shared_ptr<AdConfig> AllOn(const std::string& fbFullWeight = "5") {
    // The repeated keys are deliberate. The video weight comes first as an unreadable x and then
    // as 4, and the interstitial identifier is followed by an empty one, so that Init has to
    // choose between them.
    return ReadyConfig({{"ad_provider", "admob=1;fb=1"},
                        {"ad_opts", "banner_on=1;full_on=1;rewardedvideo_on=1"},
                        {"banner_opts", "admob_b=2;fb_b=3"},
                        {"full_opts", "admob_f=7;fb_f=" + fbFullWeight},
                        {"video_opts", "admob_v=x;admob_v=4;fb_v=6"},
                        {"admob_ids", "admob_b=B1;admob_f=F1;admob_f=;admob_v=V1;app_key=K"},
                        {"fb_ids", "fb_b=FB;fb_f=FF;fb_v=FV"}});
  }
};

TEST_F(AdAdapterTest, InitReadsWeightsAndIdentifiersAndRequestsEveryWeightedKind) {
  AdAdmob admob;
  admob.Init(nullptr, AllOn(), true, Recorder());
  EXPECT_EQ(admob.priorityBanner, 2);
  EXPECT_EQ(admob.priorityInterstitial, 7);
  EXPECT_EQ(admob.priorityVideo, 4) << "last occurrence wins";
  EXPECT_EQ(admob.idInterstitail, "F1") << "empty values are ignored";
  EXPECT_EQ(admob.appKey, "K");
  // No frame has run yet, so the requests are made inside Init itself, in the order banner,
  // interstitial, video.
  EXPECT_EQ(events, (std::vector<AdEvent>{AdEvent::banner_request, AdEvent::interstitial_request,
                                          AdEvent::rewardvideo_request}));
  EXPECT_EQ(first->LastUnit(AdFormat::interstitial)->UnitId(), "F1");
  // With consent given the request carries no extras; the next test shows the one added without
  // it.
  EXPECT_TRUE(first->LastUnit(AdFormat::banner)->LastRequest().extras.empty());
}

TEST_F(AdAdapterTest, WithoutConsentEveryRequestAsksForNonPersonalisedAds) {
  AdAdmob admob;
  admob.Init(nullptr, AllOn(), false, Recorder());
  EXPECT_EQ(first->LastUnit(AdFormat::rewarded)->LastRequest().extras.at("npa"), "1");
}

TEST_F(AdAdapterTest, AWeightOfZeroIsNotRequestedAtInit) {
  AdFacebook fb;
  // The zero replaces the interstitial weight alone, so banner and video are still requested.
  fb.Init(nullptr, AllOn("0"), true, Recorder());
  EXPECT_EQ(second->UnitCount(AdFormat::interstitial), 0);
  host.Frame(5);
  EXPECT_FALSE(fb.IsInterstitalLoaded());
  EXPECT_EQ(second->UnitCount(AdFormat::interstitial), 0) << "the second network's poll has no side effect";

  AdAdmob admob;
  // ReadyConfig adds to whatever the source already holds. A new source is needed here, or the
  // interstitial weight of 7 set by AllOn would still apply.
  source = std::make_shared<StaticAdConfigSource>();
  auto noWeight = ReadyConfig({{"ad_opts", "full_on=1"}, {"admob_ids", "admob_f=F1"}});
  admob.Init(nullptr, noWeight, true, Recorder());
  EXPECT_EQ(first->UnitCount(AdFormat::interstitial), 0);
  EXPECT_FALSE(admob.IsInterstitalLoaded());
  EXPECT_EQ(first->UnitCount(AdFormat::interstitial), 1) << "the first network's poll starts a load";
}

TEST_F(AdAdapterTest, ThreeFailedLoadsInARowStopThatKind) {
  AdAdmob admob;
  admob.Init(nullptr, AllOn(), true, Recorder());
  // Nothing fills, so each failure leads to another attempt until the third. Ten frames leave time
  // for more, which is why a count of exactly 3 shows that the retries stopped.
  host.Frame(10);
  EXPECT_EQ(Count(AdEvent::interstitial_failed), 3);
  EXPECT_EQ(first->LoadCount(AdFormat::interstitial), 3);
  EXPECT_EQ(Count(AdEvent::banner_failed), 3);
  EXPECT_FALSE(admob.bannerRequesting);

  // A later request makes one attempt only, then a success resets the count.
  events.clear();
  // The failure count is still at its limit, so this request fails once and isn't repeated. Only a
  // successful load brings the count back to 0.
  admob.RequestInterstitial();
  host.Frame(5);
  EXPECT_EQ(Count(AdEvent::interstitial_failed), 1);
  first->SetFill(AdFormat::interstitial, true);
  admob.RequestInterstitial();
  host.Frame(2);
  EXPECT_EQ(admob.interstitialFailedTimes, 0);
  EXPECT_TRUE(admob.IsInterstitalLoaded());
}

TEST_F(AdAdapterTest, AFirstNetworkVideoFinishesOnceWhicheverOfRewardAndCloseComesFirst) {
  first->SetFill(AdFormat::rewarded, true);
  AdAdmob admob;
  admob.Init(nullptr, AllOn(), true, Recorder());
  host.Frame(2);
  for (bool rewardFirst : {true, false}) {
    ASSERT_TRUE(admob.IsVideoLoaded());
    // Keep this unit now: closing it makes the adapter load another, and LastUnit would then
    // return the new one.
    auto unit = first->LastUnit(AdFormat::rewarded);
    admob.ShowRewardedVideo();
    host.Frame(2);
    // Drops the load and show events so that the counts below cover one viewing.
    events.clear();
    if (rewardFirst) {
      unit->SimulateReward();
      EXPECT_EQ(Count(AdEvent::rewardvideo_finished), 0) << "waits for the close";
      unit->SimulateClosed();
    } else {
      // In this order the close arrives without a reward, so the finish can be reported only when
      // the reward follows.
      unit->SimulateClosed();
      unit->SimulateReward();
    }
    EXPECT_EQ(Count(AdEvent::rewardvideo_finished), 1) << (rewardFirst ? "reward first" : "close first");
    EXPECT_EQ(Count(AdEvent::ad_closed), 1);
    host.Frame(2);  // the next video loads
  }
}

TEST_F(AdAdapterTest, AClosedInterstitialReportsCloseAndLoadsTheNext) {
  // All formats fill so that failed loads of the other kinds don't mix into the exact event lists
  // below.
  for (AdFormat f : {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded}) first->SetFill(f, true);
  AdAdmob admob;
  admob.Init(nullptr, AllOn(), true, Recorder());
  host.Frame(2);
  auto unit = first->LastUnit(AdFormat::interstitial);
  events.clear();
  admob.ShowInterstitial();
  // The announcement is made within the show call, while the opened event needs a frame for the
  // network to answer.
  EXPECT_EQ(events, std::vector<AdEvent>{AdEvent::ad_will_open});
  host.Frame(2);
  unit->SimulateClosed();
  EXPECT_EQ(events, (std::vector<AdEvent>{AdEvent::ad_will_open, AdEvent::interstitial_opened,
                                          AdEvent::interstitial_closed, AdEvent::ad_closed}));
  // The next unit is created while the close is being handled, before another frame runs.
  EXPECT_NE(first->LastUnit(AdFormat::interstitial), unit);
  host.Frame(2);
  EXPECT_TRUE(admob.IsInterstitalLoaded());
}

TEST_F(AdAdapterTest, HidingASecondNetworkBannerDisposesItAndLoadsAFreshOne) {
  second->SetFill(AdFormat::banner, true);
  AdFacebook fb;
  fb.Init(nullptr, AllOn(), true, Recorder());
  host.Frame(2);
  ASSERT_TRUE(fb.IsBannerLoaded());
  // Held across the hide so that the test can see this very unit being disposed.
  auto shown = second->LastUnit(AdFormat::banner);
  fb.ShowBanner();
  EXPECT_TRUE(shown->Visible());
  fb.HideBanner();
  EXPECT_FALSE(shown->IsValid());
  EXPECT_FALSE(fb.IsBannerLoaded());
  // One unit came from Init and one from HideBanner. The new one isn't loaded until frames have
  // passed, so the adapter has no banner to offer in between.
  EXPECT_EQ(second->UnitCount(AdFormat::banner), 2);
  host.Frame(2);
  EXPECT_TRUE(fb.IsBannerLoaded());
}

TEST_F(AdAdapterTest, ASecondNetworkVideoFinishesOnComplete) {
  second->SetFill(AdFormat::rewarded, true);
  AdFacebook fb;
  fb.Init(nullptr, AllOn(), true, Recorder());
  host.Frame(2);
  ASSERT_TRUE(fb.IsVideoLoaded());
  auto unit = second->LastUnit(AdFormat::rewarded);
  fb.ShowRewardedVideo();
  host.Frame(1);
  EXPECT_FALSE(fb.IsVideoLoaded()) << "the impression starts the next load";
  // Here the completion alone earns the finish and the close adds only ad_closed. The first
  // network, in contrast, needs both a reward and a close.
  unit->SimulateComplete();
  unit->SimulateClosed();
  EXPECT_EQ(Count(AdEvent::rewardvideo_finished), 1);
  EXPECT_EQ(Count(AdEvent::ad_closed), 1);
}

TEST_F(AdAdapterTest, EmptySecondNetworkIdentifiersSkipTheirLoads) {
  AdFacebook fb;
  // The kinds are switched on and weighted, but no identifiers are given. The adapter then creates
  // no unit at all, rather than one that is bound to fail.
  fb.Init(nullptr,
          ReadyConfig({{"ad_opts", "banner_on=1;full_on=1;rewardedvideo_on=1"},
                       {"banner_opts", "fb_b=1"},
                       {"full_opts", "fb_f=1"},
                       {"video_opts", "fb_v=1"}}),
          true, Recorder());
  EXPECT_TRUE(second->Units().empty());
}

TEST_F(AdAdapterTest, PaidEventsBroadcastTheRevenueInMicroUnits) {
  first->SetFill(AdFormat::interstitial, true);
  std::vector<std::pair<std::string, float>> paid;
  PubSub::AddListener("ad_value_get",
                      [&](const std::string& type, float value) { paid.emplace_back(type, value); });
  AdAdmob admob;
  admob.Init(nullptr, AllOn(), true, Recorder());
  host.Frame(2);
  // 1500 micro-units are 0.0015 EUR. The listener receives the raw 1500 with the kind of advert,
  // and the currency isn't passed on.
  first->LastUnit(AdFormat::interstitial)->SimulatePaid(1500, "EUR");
  EXPECT_EQ(paid, (std::vector<std::pair<std::string, float>>{{"interstitial", 1500.f}}));
}

TEST_F(AdAdapterTest, SelfPromotionIsLoadedOnlyWhenTheManagerHasAnAdvert) {
  SelfAdWrapper own;
  std::vector<std::string> started;
  SelfAdHooks::Current().init = [&](const std::string& c, const std::string& i, const std::string& p) {
    started = {c, i, p};
  };
  // The options hold two of the three values the hook takes, so the third arrives as empty text.
  own.Init(nullptr, ReadyConfig({{"own_opts", "conf=C;icon_url=I"}}), true, Recorder());
  EXPECT_EQ(started, (std::vector<std::string>{"C", "I", ""}));
  EXPECT_FALSE(own.IsInterstitalLoaded());

  std::vector<std::string> opened;
  // The wrapper asks this hook at each poll, so an advert that turns up later counts as loaded
  // without another Init.
  SelfAdHooks::Current().getAvailableAd = [](const std::string&, bool) { return SelfAdUnit{"game-a"}; };
  SelfAdHooks::Current().openAdsWindow = [&](engine::Node*, const SelfAdUnit& u) { opened.push_back(u.id); };
  EXPECT_TRUE(own.IsInterstitalLoaded());
  own.ShowInterstitial();
  EXPECT_EQ(opened, std::vector<std::string>{"game-a"});
  // The advert window reports its closing over the bus, and the wrapper turns that message into
  // the adapter event ad_closed.
  PubSub::Broadcast(SelfAdWrapper::SELFAD_CLOSED);
  EXPECT_EQ(events, (std::vector<AdEvent>{AdEvent::ad_will_open, AdEvent::ad_closed}));
}

}  // namespace
}  // namespace TesvoSDK::testing
