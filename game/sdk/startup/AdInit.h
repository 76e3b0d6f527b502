// The game side of the SDK's start-up, a behaviour of the main scene. When created it
// starts the analytics services, reads the developer test switches, listens on the SDK
// bus, waits for the online services and hands over to AdLogicManager (watchdog, then
// the ad facade). It creates an adapter per provider the facade announces, forwards
// pause and resume to the facade and turns ad events into analytics.
//
// Nothing in the game waits for any of this: without network, or without a watchdog
// address (the desktop build), the facade never starts and no ad ever shows.
#pragma once

#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "game/sdk/ads/AdBase.h"

namespace TesvoSDK {
class AdConfig;
struct AdInitObject;
}  // namespace TesvoSDK

namespace game {

class AdInit : public engine::Behaviour {
 public:
  static inline bool forTest = false;
  static inline bool testAdmobBiding = false;
  static inline bool afConnectorEnabled = false;
  static inline const std::string AD_VALUE_GET = "ad_value_get";

  // Keys the developer toolkit writes into the engine's key-value store.
  static constexpr const char* TEST_AD_KEY = "testAd";
  static constexpr const char* TEST_BIDDING_KEY = "testAdmobBidding";
  static constexpr const char* TEST_DEVICE_KEY = "testDeviceHash";

  // Whether the engine's online services are up (the remote configuration leans on
  // them). The desktop build has nothing to wait for: the default answers true.
  static inline std::function<bool()> onlineServicesReady;

  // The interface canvas; the behaviour's own node when unset.
  engine::Node* uiRoot = nullptr;

  // The start-up sequence has reached the watchdog question.
  bool adsRequested() const { return adsRequested_; }
  // The test device registered with the second network's adapters ("" when none).
  const std::string& testDevice() const { return testDevice_; }

  static void ResetStaticsForTesting();

  // ---- SDK bus handlers ----
  void OnAdInit(const TesvoSDK::AdInitObject& obj);
  void OnAdConfigReady(TesvoSDK::AdConfig* const& config);
  void OnAdSdkEventFire(TesvoSDK::AdBase* const& ad, const TesvoSDK::AdBase::AdEvent& e);
  void OnOpenAdsLoaded(const int& type);
  void OnAdValueGet(const std::string& adType, const float& adValue);

 protected:
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  engine::Routine StartUp();
  void ReadTestSwitches();
  void Listen(bool on);

  bool listening_ = false;
  bool adsRequested_ = false;
  std::string testDevice_;
};

}  // namespace game
