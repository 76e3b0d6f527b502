// The first ad network's adapters: "admob" and "admob2" outside bidding mode,
// "admobbid" in bidding mode. They reach the network registered as "first".
//
// Polling IsInterstitalLoaded() or IsVideoLoaded() starts a new load whenever nothing
// is ready; a rewarded video reports rewardvideo_finished once both the reward grant
// and the close have arrived, in either order.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/ads/AdNetwork.h"
#include "game/sdk/ads/AdBase.h"

namespace TesvoSDK {

class AdAdmob : public AdBase {
 public:
  static constexpr const char* NETWORK = "first";
  // Developer test mode: every request uses the network's published test units.
  static inline bool useTestUnits = false;

  std::shared_ptr<engine::ads::AdUnit> bannerView;
  std::shared_ptr<engine::ads::AdUnit> interstitial;
  std::shared_ptr<engine::ads::AdUnit> rewardedAd;
  bool getReward = false;
  std::string testDeviceId;
  bool hasRewardClosed = false;

  ~AdAdmob() override;

  std::string ToString() const override { return "admob"; }
  void RequestBanner() override;
  void RequestInterstitial() override;
  void AddTestDevice(const std::string& deviceId) override { testDeviceId = deviceId; }
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewardedVideo() override;
  bool IsBannerLoaded() override { return bannerLoaded; }
  bool IsInterstitalLoaded() override;
  bool IsVideoLoaded() override;
  void LoadBannerAgain() override;

 protected:
  void RequestVideo() override;

 private:
  engine::ads::AdNetwork& Network() const;
  engine::ads::AdRequest NewRequest() const;
  std::string UnitFor(engine::ads::AdFormat format, const std::string& id) const;
  void OnRewardGranted();
  void OnRewardedClosed();
  // A video closed before its reward: kept (not destroyed) so a late grant still counts.
  std::shared_ptr<engine::ads::AdUnit> awaitingReward_;
  void ReportPaid(const char* adType, std::int64_t valueMicros, const std::string& currency);
};

class AdAdmob2 : public AdAdmob {
 public:
  std::string ToString() const override { return "admob2"; }
};

class AdAdmobBid : public AdAdmob {
 public:
  std::string ToString() const override { return "admobbid"; }
};

}  // namespace TesvoSDK
