// The second ad network's adapters, "fb" and "fb2", over the network registered as
// "second". An empty identifier skips that kind's loads; hiding a banner disposes it
// and loads a fresh one for the next show.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/ads/AdNetwork.h"
#include "game/sdk/ads/AdBase.h"

namespace TesvoSDK {

class AdFacebook : public AdBase {
 public:
  static constexpr const char* NETWORK = "second";
  static constexpr int BANNER_HEIGHT = 50;

  std::shared_ptr<engine::ads::AdUnit> bannerAd;
  std::shared_ptr<engine::ads::AdUnit> interstitialAd;
  std::shared_ptr<engine::ads::AdUnit> rewardedVideoAd;
  bool videoLoaded = false;

  ~AdFacebook() override;

  std::string ToString() const override { return "fb"; }
  void RequestBanner() override;
  void RequestInterstitial() override;
  void AddTestDevice(const std::string& deviceId) override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewardedVideo() override;
  bool IsBannerLoaded() override { return bannerLoaded; }
  bool IsInterstitalLoaded() override { return interstitialLoaded; }
  bool IsVideoLoaded() override { return videoLoaded; }
  void LoadBannerAgain() override;

 protected:
  void RequestVideo() override;

 private:
  engine::ads::AdNetwork& Network() const;
};

class AdFacebook2 : public AdFacebook {
 public:
  std::string ToString() const override { return "fb2"; }
};

}  // namespace TesvoSDK
