// The base of every ad adapter. An adapter reads its weights and ad unit identifiers
// from the ad policy, loads banners, interstitials and rewarded videos through its
// network, retries failed loads a fixed number of times and reports everything as
// AdEvent values through one callback. It knows nothing about pacing or caps.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/sdk/ads/AdConfig.h"

namespace engine {
class Node;
}

namespace TesvoSDK {

class AdBase {
 public:
  // Values travel on the bus and reach analytics: never renumber.
  enum class AdEvent {
    banner_loaded = 0,
    banner_failed = 1,
    interstitial_loaded = 2,
    interstitial_failed = 3,
    interstitial_opened = 4,
    interstitial_closed = 5,
    rewardvideo_loaded = 6,
    rewardvideo_failed = 7,
    rewardvideo_opened = 8,
    rewardvideo_finished = 9,
    rewardvideo_closed = 10,
    interstitial_request = 11,
    rewardvideo_request = 12,
    banner_request = 13,
    ad_will_open = 14,
    ad_closed = 15,
  };
  using EventCallback = std::function<void(AdBase*, AdEvent)>;

  static constexpr int maxRetryTimes = 3;

  EventCallback eventCallback;
  int priorityBanner = 0;
  int priorityInterstitial = 0;
  int priorityVideo = 0;
  engine::Node* goParent = nullptr;
  std::string appKey;
  std::string idBanner;
  std::string idInterstitail;
  std::string idVideo;
  std::shared_ptr<AdConfig> adConf;
  bool bannerLoaded = false;
  bool interstitialLoaded = false;
  int bannerFailedTimes = 0;
  int interstitialFailedTimes = 0;
  int rewardVideoFailedTimes = 0;
  bool gdprAgreeState = true;
  bool bannerRequesting = false;

  AdBase() = default;
  AdBase(const AdBase&) = delete;
  AdBase& operator=(const AdBase&) = delete;
  virtual ~AdBase() = default;

  // The provider name: the adapter's identity in the provider list, its keys and reports.
  virtual std::string ToString() const { return "adbase"; }
  virtual void ChangeParent(engine::Node* go) { goParent = go; }
  virtual void Init(engine::Node* go, std::shared_ptr<AdConfig> conf, bool gdprState, EventCallback callback);

 protected:
  virtual void OnInit();

 public:
  virtual void RequestBanner() {}
  virtual void RequestInterstitial() {}

 protected:
  virtual void RequestVideo() {}

 public:
  virtual void AddTestDevice(const std::string& deviceId) { (void)deviceId; }
  virtual void SplashScreen() {}
  virtual void ShowBanner() {}
  virtual void HideBanner() {}
  virtual void ShowInterstitial() {}
  virtual void ShowRewardedVideo() {}
  virtual bool IsBannerLoaded() { return false; }
  virtual bool IsInterstitalLoaded() { return false; }
  virtual bool IsVideoLoaded() { return false; }
  virtual void OnPause(bool isPaused) { (void)isPaused; }
  virtual void SetMute() {}
  virtual void LoadBannerAgain() {}

  void SafeCallback(AdEvent adEvent);
  // Weights from the banner, interstitial and video option lists: "<name>_b", "_f", "_v".
  void GetPriority(const AdConfig& conf);

 protected:
  // The retry rule: logs, counts the failure and answers whether to load again at once
  // (while the count is at most maxRetryTimes - 1).
  bool CountFailure(int& failedTimes, const std::string& kind, const std::string& error);
  // Ad unit identifiers and the application key from "<name>_ids" (last non-empty wins).
  void ReadIdentifiers(const AdConfig& conf);
};

const char* ToString(AdBase::AdEvent adEvent);

}  // namespace TesvoSDK
