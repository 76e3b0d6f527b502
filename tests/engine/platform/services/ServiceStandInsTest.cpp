#include <gtest/gtest.h>

#include "engine/platform/services/InstalledApps.h"
#include "engine/platform/services/RemoteConfigService.h"
#include "engine/platform/services/StoreLinks.h"

namespace engine::platform::services {
namespace {

TEST(RemoteConfigStandIn, ValuesAppearOnlyAfterASuccessfulCompletion) {
  ScriptedRemoteConfigService service;
  service.values = {{"k", "v"}};
  EXPECT_FALSE(service.Complete(RemoteConfigFetchStatus::Success)) << "nothing pending";
  std::vector<RemoteConfigFetchStatus> seen;
  service.FetchConfigs([&](const RemoteConfigFetchResponse& r) { seen.push_back(r.status); });
  EXPECT_EQ(service.GetString("k"), "");
  // A failure uses up the pending fetch and publishes no values, so a second fetch has to be
  // started before the success below can count.
  EXPECT_TRUE(service.Complete(RemoteConfigFetchStatus::Failure));
  EXPECT_EQ(service.GetString("k"), "");
  service.FetchConfigs([&](const RemoteConfigFetchResponse& r) { seen.push_back(r.status); });
  EXPECT_TRUE(service.Complete(RemoteConfigFetchStatus::Success));
  EXPECT_FALSE(service.Complete(RemoteConfigFetchStatus::Success)) << "each fetch answers once";
  EXPECT_EQ(service.GetString("k"), "v");
  EXPECT_EQ(seen, (std::vector{RemoteConfigFetchStatus::Failure, RemoteConfigFetchStatus::Success}));
  EXPECT_EQ(service.fetches, 2);
}

TEST(PlatformStandIns, InstalledServicesReplaceTheDesktopOnesUntilRemoved) {
  RecordingStoreLinks links;
  StoreLinks::Install(&links);
  StoreLinks::Current().Open("market://details?id=a.b");
  EXPECT_EQ(links.opened, std::vector<std::string>{"market://details?id=a.b"});
  // The recording object still holds one entry after this, which shows that the second Open no
  // longer reached it.
  StoreLinks::Install(nullptr);
  StoreLinks::Current().Open("market://details?id=c.d");
  EXPECT_EQ(links.opened.size(), 1u);

  EXPECT_TRUE(InstalledApps::Current().List().empty()) << "a desktop lists no applications";
  ScriptedInstalledApps apps;
  apps.packages = {"x.y"};
  InstalledApps::Install(&apps);
  EXPECT_EQ(InstalledApps::Current().List(), apps.packages);
  InstalledApps::Install(nullptr);
}

}  // namespace
}  // namespace engine::platform::services
