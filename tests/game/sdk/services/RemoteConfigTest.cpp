/*
 * Checks CloudRemoteConfig against a scripted configuration service and a local web server. A test
 * sets the service's values, calls Init and decides with Complete whether the fetch succeeds;
 * values can be read after a success. While the provider list stays empty, counted retries lead to
 * a fallback table on the local server, whose route and hit count the tests watch. The retry count
 * and the table flag are static, so they are reset around each test.
 */
#include "ServicesTestSupport.h"
#include "engine/platform/services/RemoteConfigService.h"
#include "game/sdk/services/RemoteConfig.h"

namespace {

using engine::platform::services::RemoteConfigFetchStatus;
using engine::platform::services::RemoteConfigService;
using engine::platform::services::ScriptedRemoteConfigService;
using TesvoSDK::CloudRemoteConfig;

class RemoteConfigTest : public sdktest::ServicesTest {
 protected:
  // The base fixture goes first, as it puts the store, data folder and settings in place. The
  // static retry and table state is then cleared before the engine host starts.
  void SetUp() override {
    ServicesTest::SetUp();
    RemoteConfigService::Install(&service_);
    CloudRemoteConfig::ResetForTesting();
    Host();
  }
  // service_ is a member of this fixture, so its installed pointer is withdrawn before the object
  // is destroyed.
  void TearDown() override {
    RemoteConfigService::Install(nullptr);
    CloudRemoteConfig::ResetForTesting();
    ServicesTest::TearDown();
  }
  // A config whose service answered with `values`.
  std::unique_ptr<CloudRemoteConfig> ReadyConfig(std::map<std::string, std::string> values) {
    service_.values = std::move(values);
    auto config = std::make_unique<CloudRemoteConfig>();
    config->onAdConfigReady = [this] { ++readyCalls_; };
    config->Init();
    EXPECT_TRUE(service_.Complete(RemoteConfigFetchStatus::Success));
    return config;
  }
  // Url("") gives scheme, host and port alone; with folder fb and this application id the table is
  // then requested at kTablePath.
  void UseFallbackHost() {
    TesvoSDK::ServiceSettings s;
    s.applicationId = "com.example.cards";
    s.assetHostUrl = server_.Url("");
    s.fallbackFolder = "fb";
    TesvoSDK::ServiceSettings::Set(s);
  }
  static constexpr const char* kTablePath = "/tesvo/fb/com.example.cards.csv";

  ScriptedRemoteConfigService service_;
  sdktest::LocalServer server_;
  int readyCalls_ = 0;
};

TEST_F(RemoteConfigTest, ValuesAreEmptyUntilASuccessfulFetch) {
  service_.values = {{"rate_pop", "3"}};
  CloudRemoteConfig config;
  config.onAdConfigReady = [this] { ++readyCalls_; };
  config.Init();
  EXPECT_EQ(service_.fetches, 1);
  EXPECT_EQ(config.GetValue("rate_pop"), "");
  service_.Complete(RemoteConfigFetchStatus::Failure);
  EXPECT_FALSE(config.ready);
  EXPECT_EQ(config.GetInt("rate_pop", 0), 0);
  EXPECT_EQ(readyCalls_, 0);

  // A failed fetch does not end the matter: a second Init fetches again, and the callback attached
  // earlier then fires once.
  config.Init();
  service_.Complete(RemoteConfigFetchStatus::Success);
  EXPECT_TRUE(config.ready);
  EXPECT_EQ(readyCalls_, 1);
  EXPECT_EQ(config.GetInt("rate_pop", 0), 3);
}

TEST_F(RemoteConfigTest, AnAnswerAfterTheConfigIsGoneIsIgnored) {
  auto config = std::make_unique<CloudRemoteConfig>();
  config->Init();
  // The fetch is still open here, so the late answer must not reach through a pointer to the
  // destroyed config.
  config.reset();
  EXPECT_TRUE(service_.Complete(RemoteConfigFetchStatus::Success));
}

TEST_F(RemoteConfigTest, EmptyProviderReadsCountOneRetryPerDelayAndNeverFetchTheTableEarly) {
  UseFallbackHost();
  auto config = ReadyConfig({{"app_opts", "rate_pop=3"}});
  // No frame runs between the ten reads, so the delay cannot pass and the count stays at 1 instead
  // of reaching 10.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(config->GetValue("ad_provider"), "");
  EXPECT_EQ(CloudRemoteConfig::retryTimes, 1);
  PumpIdle();
  EXPECT_EQ(server_.Hits(kTablePath), 0);
}

TEST_F(RemoteConfigTest, AProviderListMakesTheServiceAvailable) {
  auto config = ReadyConfig({{"ad_provider", "net_a,net_b"}});
  EXPECT_EQ(config->GetValue("ad_provider"), "net_a,net_b");
  EXPECT_TRUE(config->isAvailable);
  EXPECT_EQ(CloudRemoteConfig::retryTimes, 0);
}

TEST_F(RemoteConfigTest, AfterFiveCountedRetriesTheFallbackTableReplacesTheService) {
  UseFallbackHost();
  server_.Route(kTablePath,
                "key,type,value,segment,priority\n"
                "ad_provider,string,net_a,,1\n"
                "app_opts,string,\"rate_pop=2;x=1\",,1\n");
  auto config = ReadyConfig({{"ad_provider", ""}, {"novice", "1"}});
  // Each counted retry needs one read to start it and one read after the delay to clear it.
  for (int i = 0; i < 5; ++i) {
    config->GetValue("ad_provider");
    // 3.1 seconds outlast the retry delay; five rounds take the count from 0 to 5 without touching
    // the table.
    Host().RunSeconds(3.1);
    config->GetValue("ad_provider");
  }
  EXPECT_EQ(CloudRemoteConfig::retryTimes, 5);
  EXPECT_EQ(server_.Hits(kTablePath), 0);
  config->GetValue("ad_provider");  // now asks for the table
  config->GetValue("ad_provider");  // joins the same request
  ASSERT_TRUE(PumpUntil([] { return CloudRemoteConfig::isFromCDN; }));
  EXPECT_EQ(server_.Hits(kTablePath), 1);
  EXPECT_EQ(config->GetValue("ad_provider"), "net_a");
  EXPECT_EQ(config->GetValue("app_opts"), "rate_pop=2;x=1");
  EXPECT_EQ(config->GetValue("novice"), "") << "the table replaces the service for every key";
}

TEST_F(RemoteConfigTest, ATableThatDoesNotReadAsOneIsNotUsed) {
  // A sign-in page, a header without rows and an empty text are all refused, and a refusal leaves
  // isFromCDN false.
  const char* bad[] = {"<html><body>Sign in to the network</body></html>", "key,value\n", ""};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(TesvoSDK::RemoteConfigProvider::LoadFallbackTable(text));
    EXPECT_FALSE(TesvoSDK::RemoteConfigProvider::isFromCDN);
  }
  // The columns come in reverse order, so they must be found by header name; of k1's two rows v1
  // is kept.
  EXPECT_TRUE(TesvoSDK::RemoteConfigProvider::LoadFallbackTable("value,key\nv1,k1\nv2,k1\n"));
  EXPECT_EQ(TesvoSDK::RemoteConfigProvider::GetValueFromCache("k1"), "v1") << "the first row wins";
  EXPECT_EQ(TesvoSDK::RemoteConfigProvider::GetValueFromCache("k2"), "");
}

TEST_F(RemoteConfigTest, TypedReadsFallBackToTheirDefaultsOnBadValues) {
  auto config =
      ReadyConfig({{"i", " 12 "},
                   {"bad_i", "12abc"},
                   {"huge_i", "99999999999"},
                   {"d", "2.5"},
                   {"bad_d", "nan"},
                   {"b_on", "TRUE"},
                   {"b_off", "0"},
                   {"bad_b", "yes"},
                   {"long", std::string(TesvoSDK::RemoteConfigProvider::kMaxValueLength + 1, 'x')}});
  EXPECT_EQ(config->GetInt("i", -1), 12);
  EXPECT_EQ(config->GetInt("bad_i", -1), -1);
  // 99999999999 is above 2147483647, the largest 32-bit int, so the default comes back instead of
  // a wrapped number.
  EXPECT_EQ(config->GetInt("huge_i", -1), -1);
  EXPECT_EQ(config->GetInt("missing", 7), 7);
  EXPECT_DOUBLE_EQ(config->GetDouble("d", 0), 2.5);
  EXPECT_DOUBLE_EQ(config->GetDouble("bad_d", 1.5), 1.5);
  // In these two reads the default is the opposite of the expected result, so a value that was not
  // parsed would show.
  EXPECT_TRUE(config->GetBool("b_on", false));
  EXPECT_FALSE(config->GetBool("b_off", true));
  EXPECT_TRUE(config->GetBool("bad_b", true));
  EXPECT_EQ(config->GetString("long", "dflt"), "dflt");
  EXPECT_EQ(config->GetString("missing", "dflt"), "dflt");
}

}  // namespace
