/*
 * Checks how option strings from the remote configuration become the advert policy, and how the
 * small SDK resource is read. Values are put into a scripted source, Init starts the fetch and
 * Succeed answers it; only then are providers, switches and numbers filled in. The string parser
 * keeps duplicates, so each reader decides whether the first or the last one counts. Much of the
 * state is static, so tests reset it to stay independent of one another.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/core/PubSub.h"
#include "game/sdk/ads/AdConfig.h"
#include "game/sdk/ads/Config.h"

namespace TesvoSDK {
namespace {

using Options = AdConfig::Options;

TEST(ParserParams, KeepsOnlyExactKeyValuePiecesInOrder) {
  struct Case {
    std::string text;
    Options expected;
  };
  // A piece is kept when it has exactly one equals sign. So a and c=d=e are dropped, while b=
  // keeps an empty value and =x an empty key. Repeated keys stay in order for the readers to
  // choose from.
  const std::vector<Case> cases = {
      {"", {}},
      {"admob=1;;fb=1;own=0", {{"admob", "1"}, {"fb", "1"}, {"own", "0"}}},
      {"a;b=;c=d=e;=x", {{"b", ""}, {"", "x"}}},
      {"k=1;k=2", {{"k", "1"}, {"k", "2"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(AdConfig::ParserParams(c.text), c.expected) << c.text;
}

// The statics are reset before and after each test, because the factory, the bidding flag and the
// bus listeners outlive the config object.
class AdConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdConfig::ResetStaticsForTesting();
    PubSub::ResetForTesting();
    // The source is looked up when the factory is called. The lambda holds this fixture, so
    // TearDown has to remove it before the fixture is destroyed.
    AdConfig::createRemoteConfig = [this] { return source; };
    config = std::make_shared<AdConfig>();
  }
  void TearDown() override {
    AdConfig::ResetStaticsForTesting();
    PubSub::ResetForTesting();
  }
  // Fetches `values` and parses them.
  void Ready(std::map<std::string, std::string> values) {
    for (auto& [k, v] : values) source->Set(k, v);
    // Init comes before Succeed, since the answer is what triggers the parsing.
    config->Init();
    source->Succeed();
  }
  std::shared_ptr<StaticAdConfigSource> source = std::make_shared<StaticAdConfigSource>();
  std::shared_ptr<AdConfig> config;
};

TEST_F(AdConfigTest, ProvidersAreTheKeysSwitchedOnAndTheConfigAnnouncesItself) {
  std::vector<AdConfig*> heard;
  PubSub::AddListener(AdConfig::AD_CONFIG_INITED, [&](AdConfig* c) { heard.push_back(c); });
  Ready({{"ad_provider", "admob=1;;fb=1;own=0"}});
  EXPECT_EQ(config->providers, (std::vector<std::string>{"admob", "fb"}));
  EXPECT_TRUE(config->isInit());
  EXPECT_EQ(heard, std::vector<AdConfig*>{config.get()});

  source->Succeed();  // a second successful fetch appends again and announces again
  EXPECT_EQ(config->providers, (std::vector<std::string>{"admob", "fb", "admob", "fb"}));
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(AdConfigTest, AnEmptyProviderValueLeavesAdsUninitialised) {
  // The key is absent altogether, which reads as empty text. Other valid options aren't enough to
  // make the config count as initialised.
  Ready({{"ad_opts", "banner_on=1"}});
  EXPECT_FALSE(config->isInit());
  EXPECT_TRUE(config->providers.empty());
}

TEST_F(AdConfigTest, NoProviderSwitchedOnStillCountsAsInitialised) {
  // Only the value 1 switches a provider on, so 2 counts as off. The text isn't empty, though, and
  // that is what decides initialisation.
  Ready({{"ad_provider", "admob=0;fb=2"}});
  EXPECT_TRUE(config->isInit());
  EXPECT_TRUE(config->providers.empty());
}

TEST_F(AdConfigTest, BeforeTheFetchEveryValueIsEmpty) {
  // The source already has the value, but without Succeed the config must not hand it out.
  source->Set("ad_provider", "admob=1");
  config->Init();
  EXPECT_EQ(config->GetValue("ad_provider"), "");
  EXPECT_FALSE(config->isInit());
}

TEST_F(AdConfigTest, WithoutARemoteServiceTheConfigNeverBecomesReady) {
  AdConfig::createRemoteConfig = nullptr;
  config->Init();
  EXPECT_EQ(config->remoteConfig, nullptr);
  EXPECT_EQ(config->GetValue("ad_provider"), "");
  EXPECT_FALSE(config->isInit());
}

TEST_F(AdConfigTest, SwitchesTakeTheLastOccurrence) {
  // The second full_on turns interstitials off again, and yes is not accepted in place of 1.
  Ready({{"ad_provider", "admob=1"}, {"ad_opts", "banner_on=1;full_on=1;full_on=0;rewardedvideo_on=yes"}});
  EXPECT_TRUE(config->showBanner());
  EXPECT_FALSE(config->showInterstitial());
  EXPECT_FALSE(config->showRewardedVideo());
}

TEST_F(AdConfigTest, NumbersMissingStayZeroAndBadOnesTakeTheirDefaults) {
  // Each key is present with an unreadable number, which selects that setting's own default: 3,
  // 100 and 10 for the first three and 0 for the others.
  Ready({{"ad_provider", "admob=1"},
         {"full_opts_extra", "times=x;video_cap=?;video_menu=;delay=z;rewardedvideo=q"}});
  EXPECT_EQ(config->showInterval(), 3);
  EXPECT_EQ(config->showVideoTimes(), 100);
  EXPECT_EQ(config->menuVideoInterval(), 10);
  EXPECT_EQ(config->delay(), 0);
  EXPECT_EQ(config->resumeVideo(), 0);

  auto other = std::make_shared<AdConfig>();
  // Replaces the whole string, so the earlier bad values are gone and their keys are now missing.
  // A missing number gives 0, not the default used for a bad one.
  source->Set("full_opts_extra", "rewardedvideo=1");
  other->Init();
  source->Succeed();
  EXPECT_EQ(other->showInterval(), 0) << "no \"times\": interstitials are forbidden";
  EXPECT_EQ(other->showVideoTimes(), 0);
  EXPECT_EQ(other->menuVideoInterval(), 0);
  EXPECT_EQ(other->resumeVideo(), 1);
}

TEST_F(AdConfigTest, HostileNumbersAreBroughtIntoRange) {
  // The two values are treated differently: a delay that is too long is cut to the maximum, while
  // a negative menu interval is replaced by its default of 10 rather than raised to 0.
  Ready({{"ad_provider", "admob=1"}, {"full_opts_extra", "times=2;delay=86400;video_menu=-5"}});
  EXPECT_EQ(config->showInterval(), 2);
  EXPECT_EQ(config->delay(), AdConfig::MAX_DELAY);
  EXPECT_EQ(config->menuVideoInterval(), 10);
}

TEST_F(AdConfigTest, BiddingSwitchesToTheAbidKeysAndTheLastAdmobPairWins) {
  // The first pair says 0 and the second 1, so bidding is on. From then on providers and weights
  // come from the keys ending in _abid, and the plain values beside them are ignored.
  Ready({{"bidding_opts", "admob=0;admob=1"},
         {"ad_provider", "admob=1"},
         {"ad_provider_abid", "admobbid=1;fb=1"},
         {"full_opts", "admob_f=10"},
         {"full_opts_abid", "admobbid_f=20"}});
  EXPECT_TRUE(AdConfig::hasAdmobBidding);
  EXPECT_EQ(config->providers, (std::vector<std::string>{"admobbid", "fb"}));
  EXPECT_EQ(config->GetInterstitialOpts(), (Options{{"admobbid_f", "20"}}));
}

TEST_F(AdConfigTest, OptionReaders) {
  const Options opts = AdConfig::ParserParams("n=1;n=bad;s=a;s=b;m=7");
  EXPECT_EQ(AdConfig::LastInt(opts, "n", 5), 1) << "a bad value keeps the current one";
  EXPECT_EQ(AdConfig::LastInt(opts, "absent", 5), 5);
  // The last two arguments are the results for a missing key and for an unreadable number. In the
  // next line the first n is bad, so the answer is 0 and the good one behind it isn't tried.
  EXPECT_EQ(AdConfig::FirstInt(opts, "n", 9, 0), 1);
  EXPECT_EQ(AdConfig::FirstInt(AdConfig::ParserParams("n=bad;n=1"), "n", 9, 0), 0);
  EXPECT_EQ(AdConfig::FirstInt(opts, "absent", 9, 0), 9);
  EXPECT_EQ(AdConfig::LastString(opts, "s"), "b");
  EXPECT_EQ(AdConfig::FirstString(opts, "s"), "a");
}

TEST(SdkConfig, ReadsTheThreeIntegersAndTreatsMissingOnesAsZero) {
  ConfigObject obj;
  ASSERT_TRUE(Config::Parse(R"({"BannerPosition":1,"AdOrientation":1})", obj));
  EXPECT_EQ(obj.BannerPosition, 1);
  EXPECT_EQ(obj.AdOrientation, 1);
  EXPECT_EQ(obj.BiddingTimeout, 0);
  EXPECT_FALSE(Config::Parse("not json", obj));
  // Valid JSON is not enough: the top level has to be an object.
  EXPECT_FALSE(Config::Parse("[1,2]", obj));
}

TEST(SdkConfig, TheShippedResourceLoadsAndABadTimeoutIsClamped) {
  engine::Resources::SetRoot(SOLITAIRE_ASSETS_DIR);
  Config::ResetForTesting();
  // A value the resource doesn't hold, so that reading 0 afterwards proves Init overwrote it.
  Config::BANNER_POSITION = 7;
  Config::Init();
  EXPECT_EQ(Config::BANNER_POSITION, 0);
  EXPECT_EQ(Config::BIDDING_TIMEOUT, 10);
  // The timeout of -4 is raised to 0.
  Config::UpdateConfig({1, 0, -4});
  EXPECT_EQ(Config::BIDDING_TIMEOUT, 0);
  Config::ResetForTesting();
}

}  // namespace
}  // namespace TesvoSDK
