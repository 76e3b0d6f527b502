/*
 * Tests the facade that chooses among adapters, applies the policy's limits and tells the game the
 * outcome over the bus. Most tests give it a ready policy and fake adapters directly, then ask for
 * an advert and compare show counts, cancels and announcements. The start-up tests go through
 * InitAds instead, where a timed sequence waits for the remote answer before it goes on.
 * Interstitials, reward callbacks and adapter events are delivered on a later frame, so a frame
 * must run before their effect is checked.
 */
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "game/core/GameSaveData.h"
#include "game/sdk/ads/AdSdk.h"
#include "tests/game/sdk/ads/AdFixture.h"

namespace TesvoSDK::testing {
namespace {

class AdSdkTest : public AdFixture {
 protected:
  void SetUp() override {
    AdFixture::SetUp();
    // The old facade has to go before Instance is called, so that each test gets one without
    // adapters or counters from the last.
    core::ResetSingletonsForTesting();
    sdk = AdSdk::Instance();
    // The hooks read the members at each call, so a test can change the answer midway by setting
    // dogBlocks or rated.
    sdk->hooks.watchDogBlocksAds = [this] { return dogBlocks; };
    sdk->hooks.isRated = [this] { return rated; };
    // Added after the base set-up, which clears the bus and would remove these listeners.
    PubSub::AddListener(AdSdk::MESSAGE_ADSDK_CANCEL_EVENT, [this] { ++cancels; });
    PubSub::AddListener(AdSdk::MESSAGE_REWARDED_VIDEO_COMPLETE, [this] { ++completes; });
    PubSub::AddListener(AdSdk::MESSAGE_ADSDK_EVENT,
                        [this](AdBase* ad, AdEvent e) { heard.emplace_back(ad, e); });
  }
  void TearDown() override {
    // The facade's hooks refer to this fixture, so it is dropped before the fixture goes away.
    core::ResetSingletonsForTesting();
    AdFixture::TearDown();
  }
  // A ready policy with every kind on and `extra` as "full_opts_extra".
  void Policy(const std::string& extra, const std::string& appOpts = "") {
    // Installs the policy without InitAds. A second call overwrites these same four keys, so no
    // option of the previous policy stays behind.
    sdk->adConfig = ReadyConfig({{"ad_provider", "admob=1"},
                                 {"ad_opts", "banner_on=1;full_on=1;rewardedvideo_on=1"},
                                 {"full_opts_extra", extra},
                                 {"app_opts", appOpts}});
    // Start-up is skipped here, so the rating switch has to be copied by hand from the policy.
    sdk->adAfterRate = AdConfig::LastInt(sdk->adConfig->GetAppOpts(), "ad_after_rate", 0);
  }
  FakeAd* Add(std::string name, int interstitialWeight, int videoWeight, int bannerWeight = 0) {
    auto ad = std::make_shared<FakeAd>(std::move(name), interstitialWeight, videoWeight, bannerWeight);
    // Sends the adapter's reports to the facade; without this a Report would not reach it.
    ad->eventCallback = [this](AdBase* a, AdEvent e) { sdk->OnAdEvent(a, e); };
    sdk->SetAdList(ad);
    // The facade's list keeps the adapter alive, so the raw pointer is good while the list holds
    // it.
    return ad.get();
  }

  AdSdk* sdk = nullptr;
  bool dogBlocks = false;
  bool rated = false;
  int cancels = 0;
  int completes = 0;
  std::vector<std::pair<AdBase*, AdEvent>> heard;
};

TEST_F(AdSdkTest, InterstitialsAreSharedByWeightAmongLoadedAdapters) {
  Policy("times=1");
  engine::random::Seed(7);
  FakeAd* a = Add("a", 30, 0);
  FakeAd* b = Add("b", 70, 0);
  constexpr int kShows = 2000;
  for (int i = 0; i < kShows; ++i) {
    sdk->ShowInterstitial();
    // The show is delayed to a later frame, so each request needs one before the next.
    host.Frame();
  }
  EXPECT_EQ(a->interstitialShows + b->interstitialShows, kShows);
  // Weight 30 of 100 should give 0.3. Over 2000 shows the standard deviation is about 0.01, so the
  // margin of 0.04 is some four times that.
  EXPECT_NEAR(a->interstitialShows / double(kShows), 0.3, 0.04);

  b->interstitial = false;
  sdk->ShowInterstitial();
  host.Frame();
  EXPECT_EQ(a->interstitialShows + b->interstitialShows, kShows + 1);

  // The one loaded adapter now has no weight, so there is nothing to choose and the request ends
  // in a cancel.
  a->priorityInterstitial = 0;
  const int before = a->interstitialShows;
  sdk->ShowInterstitial();
  host.Frame();
  EXPECT_EQ(a->interstitialShows, before) << "a weight of 0 never shows";
  EXPECT_EQ(cancels, 1);
}

TEST_F(AdSdkTest, TheFacadeAnnouncesTheInterstitialItOpens) {
  Policy("times=1");
  FakeAd* a = Add("a", 1, 0);
  sdk->ShowInterstitial();
  EXPECT_EQ(a->interstitialShows, 0) << "shown after the delay, at least one frame";
  host.Frame();
  EXPECT_EQ(a->interstitialShows, 1);
  // The fake adapter sends no events of its own, so the one heard here comes from the facade.
  EXPECT_EQ(heard, (std::vector<std::pair<AdBase*, AdEvent>>{{a, AdEvent::interstitial_opened}}));
}

TEST_F(AdSdkTest, SpacingAllowsEveryIntervalthRequestOnly) {
  struct Case {
    std::string extra;
    std::vector<int> allowed, refused;
  };
  // A request passes when its number divides evenly by the interval: with 3, request 6 is allowed
  // and 4 is not. An interval of 0 refuses them all.
  const std::vector<Case> cases = {
      {"times=3", {3, 6, 9}, {1, 2, 4}},
      {"times=1", {1, 2, 5}, {}},
      {"times=0", {}, {1, 3, 6}},
      {"delay=1", {}, {1, 3}},  // no "times": interstitials are forbidden
  };
  Add("a", 1, 0);
  for (const auto& c : cases) {
    Policy(c.extra);
    for (int t : c.allowed) EXPECT_TRUE(sdk->CanShowInterstitial(t)) << c.extra << " times " << t;
    for (int t : c.refused) EXPECT_FALSE(sdk->CanShowInterstitial(t)) << c.extra << " times " << t;
  }
  EXPECT_EQ(cancels, 0) << "a spacing refusal is silent";
}

TEST_F(AdSdkTest, EveryRefusalOfAnInterstitialIsAnsweredWithACancel) {
  // The cancels add up through the test: one without a policy, two more without an adapter, and a
  // fourth when the adapter has nothing loaded.
  sdk->ShowInterstitial();  // no configuration yet
  EXPECT_EQ(cancels, 1);
  Policy("times=1");
  sdk->ShowInterstitial();  // no adapter: announced twice
  EXPECT_EQ(cancels, 3);
  FakeAd* a = Add("a", 1, 0);
  a->interstitial = false;
  sdk->ShowSmartInterstitial(1);  // nothing loaded
  EXPECT_EQ(cancels, 4);
  sdk->ShowSmartInterstitial(1);
  host.Frame();
  EXPECT_EQ(a->interstitialShows, 0);
}

TEST_F(AdSdkTest, RewardedVideosStopAfterTheCapPlusOne) {
  Policy("times=1;video_cap=2");
  FakeAd* a = Add("a", 0, 1);
  // With a cap of 2 the requests made at counts 0, 1 and 2 still play, which makes three videos.
  // The fourth is refused with a cancel and leaves the count at 3.
  for (int i = 0; i < 4; ++i) sdk->ShowRewardedVideo(nullptr);
  EXPECT_EQ(a->videoShows, 3);
  EXPECT_EQ(sdk->PopVideoTimes, 3);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(sdk->canWatchVideo());
  // Readiness asks whether a video is loaded and takes no notice of the cap; canWatchVideo is the
  // one that does.
  EXPECT_TRUE(sdk->IsVideoReady());
}

TEST_F(AdSdkTest, AVideoCallbackRunsOnceOnTheFrameAfterTheReward) {
  Policy("video_cap=5");
  FakeAd* a = Add("a", 0, 1);
  int rewards = 0;
  sdk->ShowRewardedVideo([&] { ++rewards; });
  a->Report(AdEvent::rewardvideo_finished);
  EXPECT_EQ(rewards, 0);
  host.Frame();
  EXPECT_EQ(rewards, 1);
  // The callback was used up by the first report. This one finds none and goes out as the
  // completion message instead, so the player isn't rewarded twice.
  a->Report(AdEvent::rewardvideo_finished);  // a stray second report
  host.Frame();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(completes, 1) << "without a callback the finish is announced";
}

TEST_F(AdSdkTest, AVideoClosedEarlyOrRefusedNeverRewards) {
  Policy("video_cap=5");
  FakeAd* a = Add("a", 0, 1);
  int rewards = 0;
  sdk->ShowRewardedVideo([&] { ++rewards; });
  a->Report(AdEvent::rewardvideo_closed);
  a->Report(AdEvent::ad_closed);
  // Three frames give a wrongly queued reward time to run, as rewards arrive late.
  host.Frame(3);
  EXPECT_EQ(rewards, 0);

  a->video = false;
  // A refused request must not keep its callback for some later video.
  sdk->ShowRewardedVideo([&] { ++rewards; });
  host.Frame(3);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(sdk->IsVideoReady());
}

TEST_F(AdSdkTest, NothingShowsWhileTheWatchdogSaysNo) {
  Policy("times=1;video_cap=5");
  FakeAd* a = Add("a", 1, 1, 1);
  a->banner = true;
  dogBlocks = true;
  int rewards = 0;
  sdk->ShowInterstitial();
  EXPECT_FALSE(sdk->CanShowInterstitial(1));
  sdk->ShowRewardedVideo([&] { ++rewards; });
  sdk->ShowBanner();
  host.Frame(3);
  EXPECT_EQ(a->interstitialShows + a->videoShows, 0);
  EXPECT_FALSE(a->bannerShown);
  EXPECT_FALSE(sdk->canWatchVideo());
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(cancels, 3);
}

TEST_F(AdSdkTest, TheUnconnectedWatchdogBlocksEverything) {
  // Puts the default hooks in place of the fixture's. The policy and the adapter would allow both
  // adverts, so the block comes from the default watchdog answer.
  sdk->hooks = AdSdk::DefaultHooks();
  Policy("times=1;video_cap=5");
  FakeAd* a = Add("a", 1, 1);
  sdk->ShowInterstitial();
  sdk->ShowRewardedVideo(nullptr);
  host.Frame(2);
  EXPECT_EQ(a->interstitialShows + a->videoShows, 0);
}

TEST_F(AdSdkTest, BeforeRatingNoBannerOrInterstitialButVideosPlay) {
  Policy("times=1;video_cap=5", "ad_after_rate=1");
  FakeAd* a = Add("a", 1, 1, 1);
  a->banner = true;
  sdk->ShowBanner();
  EXPECT_FALSE(sdk->CanShowInterstitial(1));
  sdk->ShowRewardedVideo(nullptr);
  EXPECT_FALSE(a->bannerShown);
  EXPECT_EQ(a->videoShows, 1);
  // The hook is asked anew at the next request, so no new policy is needed.
  rated = true;
  sdk->ShowBanner();
  EXPECT_TRUE(a->bannerShown);
}

TEST_F(AdSdkTest, TheBannerGoesToTheHeaviestLoadedAdapter) {
  Policy("times=1");
  FakeAd* a = Add("a", 0, 0, 5);
  FakeAd* b = Add("b", 0, 0, 5);
  FakeAd* c = Add("c", 0, 0, 9);
  // The adapter with weight 9 isn't loaded yet and is passed over despite being the heaviest. That
  // leaves two with weight 5, and the tie goes to the one added first.
  a->banner = b->banner = true;
  sdk->ShowBanner();
  EXPECT_TRUE(a->bannerShown) << "equal weights: the earlier adapter";
  c->banner = true;
  sdk->ShowBanner();
  EXPECT_FALSE(a->bannerShown) << "the old banner is hidden";
  EXPECT_TRUE(c->bannerShown);
  sdk->HideBanner();
  EXPECT_FALSE(c->bannerShown);
  EXPECT_FALSE(b->bannerShown);
}

TEST_F(AdSdkTest, AResumeOffersAnAdOnlyAfterALongEnoughAbsence) {
  std::vector<int> offers;
  PubSub::AddListener(AdSdk::MESSAGE_ADSDK_OPEN_ADS_LOADED, [&](int kind) { offers.push_back(kind); });
  Policy("video_menu=10;rewardedvideo=1;video_cap=5");
  Add("a", 0, 1);
  sdk->OnPause();
  host.Clock().Advance(9 * 60);
  sdk->OnResume();
  EXPECT_TRUE(offers.empty());
  sdk->OnPause();
  // Exactly ten minutes is enough for an interval of 10, while the nine minutes above were not.
  host.Clock().Advance(10 * 60);
  sdk->OnResume();
  EXPECT_EQ(offers, std::vector<int>{1});
  EXPECT_TRUE(GameSaveData::Exist(AdSdk::LAST_DT_KEY)) << "a resume video stores its time";

  // An interval of 0 accepts a resume with no time passed. Without the rewardedvideo option the
  // offer is of kind 0 instead of 1.
  Policy("video_menu=0");
  sdk->OnPause();
  sdk->OnResume();
  EXPECT_EQ(offers, (std::vector<int>{1, 0}));
}

TEST_F(AdSdkTest, MenuVideosAreSpacedByTheStoredTime) {
  Policy("video_menu=10;video_cap=5");
  FakeAd* a = Add("a", 0, 1);
  // Pretends a video has just been shown, so the ten-minute interval begins now.
  sdk->lastDT = engine::Time::UnixSeconds();
  sdk->ShowSwitchMenuVideo();
  EXPECT_EQ(a->videoShows, 0);
  host.Clock().Advance(11 * 60);
  sdk->ShowSwitchMenuVideo();
  EXPECT_EQ(a->videoShows, 1);
  // A session time of 0 alone would allow a video at once. The refusal shows that the time saved
  // by the video just played is used.
  sdk->lastDT = 0;  // the stored time wins over the session's
  sdk->ShowSwitchMenuVideo();
  EXPECT_EQ(a->videoShows, 1);

  GameSaveData::Save(AdSdk::LAST_DT_KEY, std::string("garbage"));
  sdk->lastDT = 0;
  sdk->ShowSwitchMenuVideo();
  EXPECT_EQ(a->videoShows, 2) << "an unreadable stored time is ignored";
}

TEST_F(AdSdkTest, StartUpWaitsForThePolicyThenAnnouncesOneProviderPerFrame) {
  std::vector<std::string> announced;
  // Takes the game's part in start-up: it answers each announcement by building the named adapter
  // and handing it to the facade. For a name that has no adapter in the current mode the factory
  // returns null and nothing is added.
  PubSub::AddListener(AdSdk::MESSAGE_ADSDK_INIT, [&](const AdInitObject& obj) {
    announced.push_back(obj.adName);
    if (auto ad = CreateNetworkAdapter(obj.adName, AdConfig::hasAdmobBidding)) {
      ad->Init(obj.canvasGo, obj.adConfig, obj.gdprConsent, obj.OnAdEvent);
      sdk->SetAdList(ad);
    }
  });
  source->Set("ad_provider", "admob=1;admobbid=1;fb=1;own=1");
  source->Set("ad_opts", "full_on=1");
  source->Set("full_opts", "admob_f=1");
  source->Set("app_opts", "switch_menu=0;contact_email=a@b.c");
  sdk->InitAds(nullptr);
  // A full second passes without an answer, to show that start-up waits for the policy instead of
  // going on without one.
  host.RunSeconds(1);
  EXPECT_TRUE(announced.empty()) << "no policy yet";
  EXPECT_FALSE(sdk->IsVideoReady());

  source->Succeed();
  // The first short wait is enough for the options to be read, the second for the four
  // announcements, which take a frame apiece.
  host.RunSeconds(0.2);
  EXPECT_EQ(sdk->GetContactEmail(), "a@b.c");
  EXPECT_FALSE(sdk->GetVideoSwitch());
  host.RunSeconds(0.2);
  EXPECT_EQ(announced, (std::vector<std::string>{"admob", "admobbid", "fb", "own"}));
  ASSERT_EQ(sdk->adList.size(), 3u) << "admob, fb and own; admobbid only in bidding mode";
  EXPECT_EQ(sdk->adList[2]->ToString(), "own");
  EXPECT_TRUE(sdk->showSelfAd);

  // Adapter events reach the bus one frame late.
  heard.clear();
  // The first frame brings the network's failure to the adapter, and the facade passes it to the
  // bus on the second.
  sdk->adList[0]->RequestInterstitial();
  host.Frame();
  EXPECT_TRUE(heard.empty()) << "the network answered this frame";
  host.Frame();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front().first, sdk->adList[0].get());
  EXPECT_EQ(heard.front().second, AdEvent::interstitial_failed);
  EXPECT_FALSE(sdk->IsVideoReady()) << "no fill on the desktop";
}

TEST_F(AdSdkTest, QueriesWithoutAndWithAPolicy) {
  // Without a policy each query falls back to a fixed answer, so callers need not check whether
  // the configuration has arrived.
  EXPECT_FLOAT_EQ(sdk->GetAdLoadingDuration(), 1);
  EXPECT_TRUE(sdk->IsFilterIp());
  EXPECT_EQ(sdk->GetNotificationContent(), (std::vector<int>{24, 72, 120, 360, 480, 600}));
  EXPECT_EQ(sdk->GetFbShareUrl(), sdk->settings.defaultShareUrl);
  EXPECT_EQ(sdk->GetOnlineParam("app_opts"), "");

  // Repeated keys are read differently: the loading time takes the first value, 3, and the share
  // address the last, u2. The unreadable rate_pop counts as 0.
  sdk->adConfig =
      ReadyConfig({{"ad_provider", "own=1"},
                   {"app_opts", "ad_loading=3;ad_loading=2;rate_pop=x;skip_ad=0.1.0;force_redirect=2"},
                   {"notification", "timespan=1,2;exe=1"},
                   {"ip_filter", "exe=0;exe=1"},
                   {"fb_share", "url=u1;url=u2"}});
  EXPECT_FLOAT_EQ(sdk->GetAdLoadingDuration(), 3);
  EXPECT_EQ(sdk->GetRatePopTimes(), 0);
  EXPECT_TRUE(sdk->IsSkipAd());
  EXPECT_EQ(sdk->GetRedirectType(), 2);
  // The timespan stands before exe=1 here and is not used, so the default hours remain. Below,
  // with exe=1 in front, the list 1,2 is taken.
  EXPECT_EQ(sdk->GetNotificationContent(), (std::vector<int>{24, 72, 120, 360, 480, 600}));
  EXPECT_FALSE(sdk->IsFilterIp());
  EXPECT_EQ(sdk->GetFbShareUrl(), "u2");
  EXPECT_TRUE(sdk->IsShowProvider("own"));

  // The queries read the source at each call, so these changes count without another fetch.
  source->Set("notification", "exe=1;timespan=1,2");
  source->Set("app_opts", "ad_loading=600");
  EXPECT_EQ(sdk->GetNotificationContent(), (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(sdk->GetAdLoadingDuration(), 1) << "a wait longer than the safety timer is refused";
}

TEST_F(AdSdkTest, ARedirectOpensOnlyWebAddresses) {
  std::vector<std::string> opened;
  sdk->hooks.openUrl = [&](const std::string& url) { opened.push_back(url); };
  source->Set("ad_provider", "x=1");
  // The address is percent-encoded because the option parser gives its own meaning to some
  // characters. %3A decodes to a colon and %2F to a slash.
  source->Set("app_opts", "force_redirect=1;redirect_url=https%3A%2F%2Fexample.org%2Fa");
  sdk->InitAds(nullptr);
  source->Succeed();
  host.RunSeconds(0.3);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a"});

  // An escape cut short or without two hex digits is left as it stands, while %41 becomes A.
  EXPECT_EQ(AdSdk::UrlUnescape("a%2"), "a%2");
  EXPECT_EQ(AdSdk::UrlUnescape("%41%zz"), "A%zz");
}

}  // namespace
}  // namespace TesvoSDK::testing
