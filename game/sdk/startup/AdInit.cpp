/*
 * Brings up the advertising side in stages, then reacts to bus messages. Awake applies the
 * developer configuration and launches a coroutine that reads the test switches, subscribes to the
 * bus, starts analytics, waits for the online services and asks AdLogicManager to begin. After
 * that the work is message-driven: a configuration message settles the bidding providers, an init
 * message produces an adapter for the facade, and ad events and values go on to analytics. The
 * static flags are shared by all instances, while the test device and the subscription belong to
 * one instance.
 */
#include "game/sdk/startup/AdInit.h"

#include <exception>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/analytics/AnalyticsServices.h"
#include "engine/scene/Registry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/NotificationSender.h"
#include "game/core/PubSub.h"
#include "game/sdk/ads/AdAdmob.h"
#include "game/sdk/ads/AdConfig.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/InterstitalController.h"
#include "game/sdk/startup/AdLogicManager.h"
#include "game/sdk/startup/DevConfig.h"

namespace game {

using TesvoSDK::AdBase;
using TesvoSDK::AdConfig;
using TesvoSDK::AdSdk;
using TesvoSDK::PubSub;

void AdInit::ResetStaticsForTesting() {
  forTest = false;
  testAdmobBiding = false;
  afConnectorEnabled = false;
  onlineServicesReady = nullptr;
}

void AdInit::Awake() {
  if (!uiRoot) uiRoot = node();
  // The service settings and the SDK's links are in place already: the main scene's
  // composition root makes them before this wakes.
  // A developer's local stand-ins (--dev-config) go in before anything asks a service.
  DevConfig::Apply();
  StartCoroutine(StartUp());
}

// The steps run over the first frames; a failure ends the sequence with a log line and
// leaves the game as it is (no ads).
engine::Routine AdInit::StartUp() {
  // Subscribing comes before InitAds further down, so a message published while the ads start
  // finds its handler in place. If analytics start-up throws, the subscription stays until
  // OnDestroy removes it.
  try {
    ReadTestSwitches();
    Listen(true);
    TesvoGame::AnalyticsManager::StartUp();
  } catch (const std::exception& e) {
    engine::log::Warning(std::string("AdInit: start-up stopped: ") + e.what());
    co_return;
  }
  co_await engine::WaitFrame{};
  while (onlineServicesReady && !onlineServicesReady()) co_await engine::WaitFrame{};
  try {
    // Set before the call, so adsRequested() answers true even when there is no AdLogicManager or
    // InitAds throws.
    adsRequested_ = true;
    if (auto* logic = TesvoSDK::AdLogicManager::Instance()) logic->InitAds(uiRoot);
  } catch (const std::exception& e) {
    engine::log::Warning(std::string("AdInit: start-up stopped: ") + e.what());
  }
}

void AdInit::ReadTestSwitches() {
  // A missing key reads as 0 and just the value 1 turns a switch on.
  const engine::KeyValueStore& store = engine::KeyValueStore::Default();
  forTest = store.GetInt(TEST_AD_KEY, 0) == 1;
  testAdmobBiding = store.GetInt(TEST_BIDDING_KEY, 0) == 1;
  TesvoSDK::AdAdmob::useTestUnits = forTest;
  // Cleared first, so a read with both switches off leaves no device from an earlier read.
  testDevice_.clear();
  if (forTest || testAdmobBiding) testDevice_ = store.GetString(TEST_DEVICE_KEY, "");
  // The device identifier is not logged: only whether one is registered.
  if (forTest)
    engine::log::Info(std::string("AdInit: test ads on") + (testDevice_.empty() ? "" : ", test device set"));
}

void AdInit::Listen(bool on) {
  // Repeated calls with the same value do nothing, so handlers are not registered twice, and
  // OnDestroy is harmless if StartUp had not subscribed yet.
  if (on == listening_) return;
  listening_ = on;
  const char* who = "AdInit";
  PubSub::ListenOrLog(on, AdSdk::MESSAGE_ADSDK_EVENT, this, &AdInit::OnAdSdkEventFire, who);
  PubSub::ListenOrLog(on, AdSdk::MESSAGE_ADSDK_INIT, this, &AdInit::OnAdInit, who);
  PubSub::ListenOrLog(on, AdSdk::MESSAGE_ADSDK_OPEN_ADS_LOADED, this, &AdInit::OnOpenAdsLoaded, who);
  PubSub::ListenOrLog(on, AdConfig::AD_CONFIG_INITED, this, &AdInit::OnAdConfigReady, who);
  PubSub::ListenOrLog(on, AD_VALUE_GET, this, &AdInit::OnAdValueGet, who);
}

void AdInit::Start() {
  InterstitalController::Instance()->Init(uiRoot);
  if (auto* sender = TesvoGame::NotificationSender::Instance()) sender->Init();
  if (auto* logic = TesvoSDK::AdLogicManager::Instance()) logic->ShowGDPRDialog(nullptr);
}

void AdInit::OnApplicationPause(bool paused) {
  AdSdk* sdk = AdSdk::Instance();
  if (paused) {
    if (sdk) sdk->OnPause();
    return;
  }
  // Analytics hears of the resume even when no facade exists.
  if (sdk) sdk->OnResume();
  TesvoGame::AnalyticsManager::OnResume();
}

void AdInit::OnDestroy() {
  Listen(false);
}

// ---------------------------------------------------------------- bus handlers

void AdInit::OnAdConfigReady(AdConfig* const& config) {
  if (!config) return;
  // The test switch replaces the configured provider list with the options whose value is "1": {a:
  // "1", b: "0"} leaves just a. The static flag has to be set before the check below, which starts
  // the bidding.
  if (testAdmobBiding) {
    AdConfig::hasAdmobBidding = true;
    config->providers.clear();
    for (const auto& [name, value] : config->GetOpts("ad_provider_abid")) {
      if (value != "1") continue;
      engine::log::Info("AdmobBid provider " + name);
      config->providers.push_back(name);
    }
  }
  // The first network's stand-in is ready as soon as it is asked: bidding can start.
  if (AdConfig::hasAdmobBidding) config->OnAdmobBiddingReady();
  for (const auto& [name, value] : config->GetAppOpts()) {
    if (name != "af_connector" || value != "1") continue;
    // Started once per process; a later configuration answer finds it running.
    if (afConnectorEnabled) break;
    engine::analytics::AttributionService().StartAdRevenueConnector();
    // The flag also travels with each ad value that OnAdValueGet passes to analytics.
    afConnectorEnabled = true;
    engine::log::Info("AdInit: the attribution ad-revenue connector started");
  }
}

void AdInit::OnAdInit(const TesvoSDK::AdInitObject& obj) {
  // hasAdmobBidding is read at this moment, so a change made by OnAdConfigReady affects adapters
  // created afterwards. A null adapter drops the provider without telling the facade.
  std::shared_ptr<AdBase> adapter = TesvoSDK::CreateNetworkAdapter(obj.adName, AdConfig::hasAdmobBidding);
  if (!adapter) return;
  if (!testDevice_.empty() && (obj.adName == "fb" || obj.adName == "fb2"))
    adapter->AddTestDevice(testDevice_);
  // Init comes after the test device is added and before the facade receives the adapter.
  adapter->Init(obj.canvasGo, obj.adConfig, obj.gdprConsent, obj.OnAdEvent);
  if (AdSdk* sdk = AdSdk::Instance()) sdk->SetAdList(adapter);
}

void AdInit::OnAdSdkEventFire(AdBase* const& ad, const AdBase::AdEvent& e) {
  const std::string name = ad ? ad->ToString() : "";
  const std::string event = TesvoSDK::ToString(e);
  // Opening has its own analytics call and returns here, so it is not reported a second time as a
  // general event.
  if (e == AdBase::AdEvent::ad_will_open) {
    TesvoGame::AnalyticsManager::OnAdWillOpen(name);
    return;
  }
  TesvoGame::AnalyticsManager::OnAdSdkEvent(name, event);
  if (e == AdBase::AdEvent::banner_loaded) {
    if (AdSdk* sdk = AdSdk::Instance()) {
      sdk->showBanner = true;
      sdk->ShowBanner();
    }
  }
}

void AdInit::OnOpenAdsLoaded(const int& type) {
  engine::log::Info("open ads loaded:" + std::to_string(type));
  AdSdk* sdk = AdSdk::Instance();
  if (!sdk) return;
  // Type 0 shows an interstitial and type 1 a rewarded video without a finish callback; other
  // values are just logged.
  if (type == 0) sdk->ShowInterstitial();
  if (type == 1) sdk->ShowRewardedVideo(nullptr);
}

void AdInit::OnAdValueGet(const std::string& adType, const float& adValue) {
  TesvoGame::AnalyticsManager::OnAdValueGet(adType, adValue, afConnectorEnabled);
}

REGISTER_BEHAVIOUR(AdInit);

}  // namespace game
