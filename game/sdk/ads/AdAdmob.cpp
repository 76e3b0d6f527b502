/*
 * Loads and shows banners, interstitials and rewarded videos through one registered ad network,
 * turning its listener calls into AdEvent reports. Each request destroys the previous unit of its
 * format, creates a new one, attaches the listener and then starts the load; a failed load is
 * repeated on the same unit while the base's retry rule allows it. Closing an interstitial or a
 * video requests the next one. For videos, two flags join the reward grant and the close, which
 * may come in either order.
 */
#include "game/sdk/ads/AdAdmob.h"

#include "game/core/PubSub.h"
#include "game/sdk/ads/Config.h"
#include "game/sdk/ads/SdkLog.h"

namespace TesvoSDK {

using engine::ads::AdFormat;
using engine::ads::AdListener;

namespace {
// Takes the handle by reference so the member itself ends up null; an empty handle is accepted.
void DestroyUnit(std::shared_ptr<engine::ads::AdUnit>& unit) {
  if (unit) unit->Destroy();
  unit.reset();
}
}  // namespace

// The listeners capture this adapter, so its units are destroyed with it, including a closed video
// still waiting for its grant.
AdAdmob::~AdAdmob() {
  DestroyUnit(bannerView);
  DestroyUnit(interstitial);
  DestroyUnit(rewardedAd);
  DestroyUnit(awaitingReward_);
}

engine::ads::AdNetwork& AdAdmob::Network() const {
  return engine::ads::AdNetwork::Get(NETWORK);
}

engine::ads::AdRequest AdAdmob::NewRequest() const {
  engine::ads::AdRequest request;
  // Without consent the request carries npa=1, which asks for non-personalised ads.
  if (!gdprAgreeState) request.extras.emplace("npa", "1");
  return request;
}

std::string AdAdmob::UnitFor(AdFormat format, const std::string& id) const {
  // In test mode the configured identifier is ignored, even when it is empty.
  return useTestUnits ? Network().TestUnitId(format) : id;
}

// ---------------------------------------------------------------- banner

void AdAdmob::RequestBanner() {
  // Stays true through the retries and blocks LoadBannerAgain until the banner loads or the
  // retries run out.
  bannerRequesting = true;
  DestroyUnit(bannerView);
  engine::ads::AdUnitOptions options;
  options.position =
      Config::BANNER_POSITION == 1 ? engine::ads::BannerPosition::top : engine::ads::BannerPosition::bottom;
  bannerView = Network().CreateUnit(AdFormat::banner, UnitFor(AdFormat::banner, idBanner), options);
  AdListener l;
  l.onLoaded = [this] {
    bannerRequesting = false;
    bannerFailedTimes = 0;
    bannerLoaded = true;
    if (bannerView) bannerView->Hide();  // the facade decides when it shows
    SafeCallback(AdEvent::banner_loaded);
  };
  l.onFailed = [this](const std::string& error) {
    // The failure is reported below for every failed attempt, including those already being
    // retried.
    if (CountFailure(bannerFailedTimes, "banner", error)) {
      if (bannerView) bannerView->Load(NewRequest());
    } else {
      bannerRequesting = false;
    }
    SafeCallback(AdEvent::banner_failed);
  };
  bannerView->SetListener(std::move(l));
  bannerView->Load(NewRequest());
}

void AdAdmob::ShowBanner() {
  if (bannerLoaded && bannerView) bannerView->Show();
}

void AdAdmob::HideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdAdmob::LoadBannerAgain() {
  // Reloads the existing unit instead of creating one, so it does nothing until RequestBanner has
  // run.
  if (bannerRequesting || !bannerView) return;
  bannerRequesting = true;
  bannerView->Load(NewRequest());
}

// ---------------------------------------------------------------- interstitial

void AdAdmob::RequestInterstitial() {
  DestroyUnit(interstitial);
  interstitial =
      Network().CreateUnit(AdFormat::interstitial, UnitFor(AdFormat::interstitial, idInterstitail));
  AdListener l;
  l.onLoaded = [this] {
    interstitialFailedTimes = 0;
    interstitialLoaded = true;
    SafeCallback(AdEvent::interstitial_loaded);
  };
  l.onFailed = [this](const std::string& error) {
    interstitialLoaded = false;
    if (CountFailure(interstitialFailedTimes, "interstitial", error) && interstitial)
      interstitial->Load(NewRequest());
    SafeCallback(AdEvent::interstitial_failed);
  };
  l.onOpened = [this] { SafeCallback(AdEvent::interstitial_opened); };
  l.onClosed = [this] {
    interstitialLoaded = false;
    // This lambda belongs to the unit that RequestInterstitial is about to drop; the extra
    // reference keeps that unit alive until the callback returns.
    auto keep = interstitial;  // the next request replaces the unit reporting this
    RequestInterstitial();
    SafeCallback(AdEvent::interstitial_closed);
    SafeCallback(AdEvent::ad_closed);
  };
  l.onOpenFailed = [this](const std::string& error) {
    AdLog(ToString() + " interstitial failed to open: " + error);
  };
  l.onPaid = [this](std::int64_t micros, const std::string& currency) {
    ReportPaid("interstitial", micros, currency);
  };
  l.onImpression = [this] { AdLog(ToString() + " interstitial impression"); };
  l.onClick = [this] { AdLog(ToString() + " interstitial click"); };
  interstitial->SetListener(std::move(l));
  interstitial->Load(NewRequest());
}

bool AdAdmob::IsInterstitalLoaded() {
  // Both our own flag and the network's answer must agree before the ad counts as ready.
  if (interstitial && interstitialLoaded && interstitial->CanShow()) return true;
  RequestInterstitial();
  return false;
}

void AdAdmob::ShowInterstitial() {
  // The check also starts a load when nothing is ready, so a refused show prepares a later one.
  if (!IsInterstitalLoaded()) return;
  SafeCallback(AdEvent::ad_will_open);
  interstitial->Show();
}

// ---------------------------------------------------------------- rewarded video

void AdAdmob::RequestVideo() {
  DestroyUnit(rewardedAd);
  // With no video identifier rewardedAd stays null, so IsVideoLoaded answers false and nothing is
  // shown.
  if (idVideo.empty() && !useTestUnits) return;
  rewardedAd = Network().CreateUnit(AdFormat::rewarded, UnitFor(AdFormat::rewarded, idVideo));
  AdListener l;
  l.onLoaded = [this] {
    rewardVideoFailedTimes = 0;
    SafeCallback(AdEvent::rewardvideo_loaded);
  };
  l.onFailed = [this](const std::string& error) {
    if (CountFailure(rewardVideoFailedTimes, "rewarded video", error) && rewardedAd)
      rewardedAd->Load(NewRequest());
    SafeCallback(AdEvent::rewardvideo_failed);
  };
  l.onOpened = [this] {
    // A grant belongs to one showing, so the flag is cleared as each video opens.
    getReward = false;
    SafeCallback(AdEvent::rewardvideo_opened);
  };
  l.onReward = [this] { OnRewardGranted(); };
  l.onClosed = [this] { OnRewardedClosed(); };
  l.onOpenFailed = [this](const std::string& error) {
    AdLog(ToString() + " rewarded video failed to open: " + error);
  };
  l.onPaid = [this](std::int64_t micros, const std::string& currency) {
    ReportPaid("rewardedAd", micros, currency);
  };
  rewardedAd->SetListener(std::move(l));
  rewardedAd->Load(NewRequest());
}

void AdAdmob::OnRewardGranted() {
  getReward = true;
  // True when the close came first: the finish was held back then and is reported now. Otherwise
  // the grant is just remembered for OnRewardedClosed.
  if (hasRewardClosed) {
    SafeCallback(AdEvent::rewardvideo_finished);
    getReward = hasRewardClosed = false;
  }
}

void AdAdmob::OnRewardedClosed() {
  hasRewardClosed = true;
  // Grant then close: getReward is already true, so finished goes out before closed and both flags
  // clear. Close then grant: hasRewardClosed stays true and OnRewardGranted reports finished
  // later.
  if (getReward) {
    SafeCallback(AdEvent::rewardvideo_finished);
    getReward = hasRewardClosed = false;
  }
  SafeCallback(AdEvent::rewardvideo_closed);
  SafeCallback(AdEvent::ad_closed);
  SafeCallback(AdEvent::rewardvideo_request);
  auto keep = rewardedAd;  // the next request replaces the unit reporting this
  // Still true only if no grant has arrived. Moving the unit out leaves rewardedAd null, so
  // RequestVideo does not destroy it; just one unit can wait, and an older one is destroyed here.
  if (hasRewardClosed) {
    DestroyUnit(awaitingReward_);
    awaitingReward_ = std::move(rewardedAd);
  }
  RequestVideo();
}

bool AdAdmob::IsVideoLoaded() {
  if (rewardedAd && rewardedAd->CanShow()) return true;
  RequestVideo();
  return false;
}

void AdAdmob::ShowRewardedVideo() {
  if (!IsVideoLoaded()) return;
  SafeCallback(AdEvent::ad_will_open);
  rewardedAd->Show();
}

void AdAdmob::ReportPaid(const char* adType, std::int64_t valueMicros, const std::string& currency) {
  AdLog(ToString() + " paid event, currency " + currency);
  // Listeners receive the amount in micros, so 1,500,000 is sent as that number and not as 1.5;
  // the currency goes to the log only.
  PubSub::Broadcast("ad_value_get", std::string(adType), static_cast<float>(valueMicros));
}

}  // namespace TesvoSDK
