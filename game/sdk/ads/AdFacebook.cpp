/*
 * Loads and shows banners, interstitials and rewarded videos through the engine's ad units, and
 * reports results through SafeCallback. Each request drops the old unit, creates a new one,
 * installs its listener and starts the load; the loaded flag set by that listener then gates the
 * matching show method. A failed load is retried from the listener for as long as CountFailure
 * allows, and a success resets the count. Interstitial and video units are reloaded after closing,
 * while a hidden banner is replaced.
 */
#include "game/sdk/ads/AdFacebook.h"

#include "game/sdk/ads/Config.h"
#include "game/sdk/ads/SdkLog.h"

namespace TesvoSDK {

using engine::ads::AdFormat;
using engine::ads::AdListener;

namespace {
// Destroys the unit only while it is still valid, then nulls the caller's pointer, so the null
// checks elsewhere hold.
void Dispose(std::shared_ptr<engine::ads::AdUnit>& unit) {
  if (unit && unit->IsValid()) unit->Destroy();
  unit.reset();
}
}  // namespace

// The listeners capture a raw `this`, so the units are destroyed together with the adapter.
AdFacebook::~AdFacebook() {
  Dispose(bannerAd);
  Dispose(interstitialAd);
  Dispose(rewardedVideoAd);
}

engine::ads::AdNetwork& AdFacebook::Network() const {
  return engine::ads::AdNetwork::Get(NETWORK);
}

void AdFacebook::AddTestDevice(const std::string& deviceId) {
  Network().AddTestDevice(deviceId);
}

// ---------------------------------------------------------------- banner

void AdFacebook::RequestBanner() {
  if (idBanner.empty()) {
    AdLog("AdSdk Facebook RequestBanner banner id = null");
    return;
  }
  Dispose(bannerAd);
  bannerLoaded = false;
  // Stays true through the retries, so LoadBannerAgain() does not dispose a unit that is still
  // loading. It is cleared by a success or by the failure after which CountFailure permits no
  // retry.
  bannerRequesting = true;
  engine::ads::AdUnitOptions options;
  options.heightPoints = BANNER_HEIGHT;
  options.position =
      Config::BANNER_POSITION == 1 ? engine::ads::BannerPosition::top : engine::ads::BannerPosition::bottom;
  bannerAd = Network().CreateUnit(AdFormat::banner, idBanner, options);
  AdListener l;
  l.onLoaded = [this] {
    bannerRequesting = false;
    bannerFailedTimes = 0;
    bannerLoaded = true;
    SafeCallback(AdEvent::banner_loaded);
  };
  l.onFailed = [this](const std::string& error) {
    if (CountFailure(bannerFailedTimes, "banner", error)) {
      if (bannerAd) bannerAd->Load({});
    } else {
      bannerRequesting = false;
    }
    SafeCallback(AdEvent::banner_failed);
  };
  // The listener goes in before Load, so that no result can arrive unheard.
  bannerAd->SetListener(std::move(l));
  bannerAd->Load({});
}

void AdFacebook::ShowBanner() {
  if (bannerLoaded && bannerAd) bannerAd->Show();
}

void AdFacebook::HideBanner() {
  if (!bannerAd) return;
  // Cleared here because RequestBanner() returns before its own reset when the identifier is
  // empty.
  bannerLoaded = false;
  Dispose(bannerAd);
  RequestBanner();
}

void AdFacebook::LoadBannerAgain() {
  if (!bannerRequesting) RequestBanner();
}

// ---------------------------------------------------------------- interstitial

void AdFacebook::RequestInterstitial() {
  if (idInterstitail.empty()) {
    AdLog("Facebook RequestBanner interstitail id = null");
    return;
  }
  Dispose(interstitialAd);
  interstitialAd = Network().CreateUnit(AdFormat::interstitial, idInterstitail);
  AdListener l;
  l.onLoaded = [this] {
    interstitialFailedTimes = 0;
    interstitialLoaded = true;
    SafeCallback(AdEvent::interstitial_loaded);
  };
  l.onFailed = [this](const std::string& error) {
    interstitialLoaded = false;
    if (CountFailure(interstitialFailedTimes, "interstitial", error) && interstitialAd)
      interstitialAd->Load({});
    SafeCallback(AdEvent::interstitial_failed);
  };
  l.onClosed = [this] {
    SafeCallback(AdEvent::interstitial_closed);
    SafeCallback(AdEvent::ad_closed);
    if (interstitialAd) interstitialAd->Load({});
  };
  l.onClick = [this] { AdLog(ToString() + " interstitial click"); };
  interstitialAd->SetListener(std::move(l));
  interstitialAd->Load({});
}

void AdFacebook::ShowInterstitial() {
  if (!interstitialLoaded || !interstitialAd) return;
  SafeCallback(AdEvent::ad_will_open);
  interstitialAd->Show();
  // One load allows one show; the flag returns with the next onLoaded.
  interstitialLoaded = false;
}

// ---------------------------------------------------------------- rewarded video

void AdFacebook::RequestVideo() {
  if (idVideo.empty()) return;
  Dispose(rewardedVideoAd);
  rewardedVideoAd = Network().CreateUnit(AdFormat::rewarded, idVideo);
  AdListener l;
  l.onLoaded = [this] {
    rewardVideoFailedTimes = 0;
    videoLoaded = true;
    SafeCallback(AdEvent::rewardvideo_loaded);
  };
  l.onFailed = [this](const std::string& error) {
    if (CountFailure(rewardVideoFailedTimes, "rewarded video", error) && rewardedVideoAd)
      rewardedVideoAd->Load({});
    SafeCallback(AdEvent::rewardvideo_failed);
  };
  // The impression is what uses up a loaded video, so the flag falls here and not in
  // ShowRewardedVideo().
  l.onImpression = [this] {
    videoLoaded = false;
    if (rewardedVideoAd) rewardedVideoAd->Load({});
  };
  // Completion is reported apart from closing, because AdSdk grants the reward on
  // rewardvideo_finished alone; a video closed early brings only the closing events.
  l.onComplete = [this] { SafeCallback(AdEvent::rewardvideo_finished); };
  l.onClosed = [this] {
    SafeCallback(AdEvent::rewardvideo_closed);
    SafeCallback(AdEvent::ad_closed);
    if (rewardedVideoAd) rewardedVideoAd->Load({});
  };
  l.onClick = [this] { AdLog(ToString() + " rewarded video click"); };
  rewardedVideoAd->SetListener(std::move(l));
  rewardedVideoAd->Load({});
}

void AdFacebook::ShowRewardedVideo() {
  if (!videoLoaded || !rewardedVideoAd) return;
  SafeCallback(AdEvent::ad_will_open);
  rewardedVideoAd->Show();
}

}  // namespace TesvoSDK
