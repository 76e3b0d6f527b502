// Shared set-up of the ad tests: a headless engine, desktop stand-ins for both ad
// networks, a scripted remote configuration and a clean SDK bus.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/ads/DesktopAdNetwork.h"
#include "engine/store/KeyValueStore.h"
#include "engine/testing/TestHost.h"
#include "game/core/PubSub.h"
#include "game/core/Singleton.h"
#include "game/sdk/ads/AdBase.h"
#include "game/sdk/ads/Config.h"
#include "game/sdk/ads/SelfAdWrapper.h"

namespace TesvoSDK::testing {

using engine::ads::AdFormat;
using AdEvent = AdBase::AdEvent;

// An adapter whose readiness the test sets and whose shows it counts.
class FakeAd : public AdBase {
 public:
  // A weight of 0 keeps the adapter out of the choice for that kind of advert, so tests pass 0 for
  // the kinds they don't need.
  FakeAd(std::string name, int interstitialWeight, int videoWeight, int bannerWeight = 0)
      : name_(std::move(name)) {
    priorityInterstitial = interstitialWeight;
    priorityVideo = videoWeight;
    priorityBanner = bannerWeight;
  }
  std::string ToString() const override { return name_; }
  bool IsInterstitalLoaded() override { return interstitial; }
  bool IsVideoLoaded() override { return video; }
  bool IsBannerLoaded() override { return banner; }
  // The shows count calls and send no events. A test plays the rest of an advert's life through
  // Report.
  void ShowInterstitial() override { ++interstitialShows; }
  void ShowRewardedVideo() override { ++videoShows; }
  void ShowBanner() override { bannerShown = true; }
  void HideBanner() override { bannerShown = false; }
  // Reports an event the way a network adapter does.
  void Report(AdEvent e) { SafeCallback(e); }

  // Interstitial and video start out loaded, but the banner does not; banner tests have to switch
  // it on.
  bool interstitial = true, video = true, banner = false, bannerShown = false;
  int interstitialShows = 0, videoShows = 0;

 private:
  std::string name_;
};

// Much of the advert code keeps its state in statics and global registries, so each test starts by
// clearing them and ends by removing whatever refers to this fixture.
class AdFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetMinimumLevel(engine::LogLevel::Warning);
    // An in-memory store keeps saved values from reaching the disk.
    engine::KeyValueStore::InstallDefault(engine::KeyValueStore::OpenInMemory());
    PubSub::ResetForTesting();
    AdConfig::ResetStaticsForTesting();
    Config::ResetForTesting();
    SelfAdHooks::Reset();
    engine::ads::AdNetwork::ResetForTesting();
    engine::ads::AdNetwork::Install("first", first);
    engine::ads::AdNetwork::Install("second", second);
    // Reads the member at the time of the call, so a test that assigns a new source affects the
    // configs initialised afterwards.
    AdConfig::createRemoteConfig = [this] { return source; };
  }
  void TearDown() override {
    PubSub::ResetForTesting();
    AdConfig::ResetStaticsForTesting();
    SelfAdHooks::Reset();
    engine::ads::AdNetwork::ResetForTesting();
    engine::log::SetMinimumLevel(engine::LogLevel::Info);
  }

  // A ready policy made of `values`.
  std::shared_ptr<AdConfig> ReadyConfig(std::map<std::string, std::string> values) {
    // The source is shared, so keys from an earlier call stay in force unless this call sets them
    // again.
    for (auto& [k, v] : values) source->Set(k, v);
    auto config = std::make_shared<AdConfig>();
    config->Init();
    // Answers the fetch that Init began; without it the returned policy would have no values.
    source->Succeed();
    return config;
  }

  // Records every adapter event, in order.
  AdBase::EventCallback Recorder() {
    // The callback drops the adapter pointer, so tests that need to know the sender must install
    // their own.
    return [this](AdBase*, AdEvent e) { events.push_back(e); };
  }
  int Count(AdEvent e) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (AdEvent x : events) n += x == e;
    return n;
  }

  engine::TestHost host;
  std::shared_ptr<engine::ads::DesktopAdNetwork> first = std::make_shared<engine::ads::DesktopAdNetwork>();
  std::shared_ptr<engine::ads::DesktopAdNetwork> second = std::make_shared<engine::ads::DesktopAdNetwork>();
  std::shared_ptr<StaticAdConfigSource> source = std::make_shared<StaticAdConfigSource>();
  std::vector<AdEvent> events;
};

}  // namespace TesvoSDK::testing
