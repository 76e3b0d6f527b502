/*
 * Prepares an ad adapter from its configuration and starts its first loads. Init stores the
 * callback and clears the counters, then reads weights and identifiers under the adapter's own
 * name, and OnInit requests each format that is switched on and has a positive weight. Adapters
 * send their events through SafeCallback and ask CountFailure whether a failed load should be
 * repeated.
 */
#include "game/sdk/ads/AdBase.h"

#include <algorithm>

#include "game/core/Utils.h"
#include "game/sdk/ads/SdkLog.h"

namespace TesvoSDK {

namespace {
// Indexed by the AdEvent value, so the order must follow the enum exactly; the bound of 16 in
// ToString has to grow with it.
const char* const kEventNames[] = {
    "banner_loaded",       "banner_failed",        "interstitial_loaded", "interstitial_failed",
    "interstitial_opened", "interstitial_closed",  "rewardvideo_loaded",  "rewardvideo_failed",
    "rewardvideo_opened",  "rewardvideo_finished", "rewardvideo_closed",  "interstitial_request",
    "rewardvideo_request", "banner_request",       "ad_will_open",        "ad_closed",
};

const char* OnOff(bool on) {
  return on ? "true" : "false";
}
}  // namespace

const char* ToString(AdBase::AdEvent adEvent) {
  const int i = static_cast<int>(adEvent);
  return i >= 0 && i < 16 ? kEventNames[i] : "unknown";
}

void AdBase::Init(engine::Node* go, std::shared_ptr<AdConfig> conf, bool gdprState, EventCallback callback) {
  gdprAgreeState = gdprState;
  // Stored before OnInit runs, because the request events sent from there already go through it.
  eventCallback = std::move(callback);
  bannerFailedTimes = interstitialFailedTimes = rewardVideoFailedTimes = 0;
  bannerLoaded = interstitialLoaded = false;
  goParent = go;
  adConf = std::move(conf);
  if (!adConf) {
    AdWarning("AdBase " + ToString() + " Init without an ad configuration; nothing is requested");
    return;
  }
  GetPriority(*adConf);
  ReadIdentifiers(*adConf);
  AdLog("AdBase " + ToString() + " showBanner = " + OnOff(adConf->showBanner()) + ", showInterstitial = " +
        OnOff(adConf->showInterstitial()) + ", showRewardedVideo = " + OnOff(adConf->showRewardedVideo()));
  OnInit();
}

void AdBase::GetPriority(const AdConfig& conf) {
  const std::string name = ToString();
  // Starting from 0 means a format missing from its option list keeps no weight, and OnInit then
  // skips it. For the adapter named admob2 the banner key is admob2_b; if a key repeats, the last
  // value wins.
  priorityBanner = priorityInterstitial = priorityVideo = 0;
  for (const auto& [k, v] : conf.GetBannerOpts())
    if (k == name + "_b") priorityBanner = core::CommonUtils::ParserInt(v, 0);
  for (const auto& [k, v] : conf.GetInterstitialOpts())
    if (k == name + "_f") priorityInterstitial = core::CommonUtils::ParserInt(v, 0);
  for (const auto& [k, v] : conf.GetVideoOpts())
    if (k == name + "_v") priorityVideo = core::CommonUtils::ParserInt(v, 0);
  // A negative weight would corrupt the running totals of the weighted choice.
  if (priorityBanner < 0 || priorityInterstitial < 0 || priorityVideo < 0)
    AdWarning("AdBase " + name + " negative weight read as 0");
  priorityBanner = std::max(priorityBanner, 0);
  priorityInterstitial = std::max(priorityInterstitial, 0);
  priorityVideo = std::max(priorityVideo, 0);
  AdLog("AdBase " + name + " priorityBanner = " + std::to_string(priorityBanner) +
        ", priorityInterstitial = " + std::to_string(priorityInterstitial) +
        ", priorityVideo = " + std::to_string(priorityVideo));
}

void AdBase::ReadIdentifiers(const AdConfig& conf) {
  const std::string name = ToString();
  for (const auto& [k, v] : conf.GetAdConfiguration(name + "_ids")) {
    // An empty entry leaves the identifier as it was, so it cannot erase one set earlier.
    if (v.empty()) continue;
    if (k == name + "_b") idBanner = v;
    if (k == name + "_f") idInterstitail = v;
    if (k == name + "_v") idVideo = v;
    if (k == "app_key") appKey = v;
  }
}

void AdBase::OnInit() {
  // Identifiers are deployment data, not secrets; only whether each is set is logged.
  AdLog("AdBase " + ToString() + " OnInit banner id set = " + OnOff(!idBanner.empty()) +
        ", interstitial id set = " + OnOff(!idInterstitail.empty()) +
        ", video id set = " + OnOff(!idVideo.empty()));
  if (!adConf) return;
  if (adConf->showBanner() && priorityBanner > 0) {
    // The request event goes out before the load starts, so listeners hear of the request ahead of
    // its outcome.
    SafeCallback(AdEvent::banner_request);
    RequestBanner();
  }
  if (adConf->showInterstitial() && priorityInterstitial > 0) {
    SafeCallback(AdEvent::interstitial_request);
    RequestInterstitial();
  }
  if (adConf->showRewardedVideo() && priorityVideo > 0) {
    SafeCallback(AdEvent::rewardvideo_request);
    RequestVideo();
  }
}

void AdBase::SafeCallback(AdEvent adEvent) {
  if (eventCallback) eventCallback(this, adEvent);
}

bool AdBase::CountFailure(int& failedTimes, const std::string& kind, const std::string& error) {
  AdLog("AdBase " + ToString() + " " + kind + " failed: " + error + ", times " + std::to_string(failedTimes) +
        " of " + std::to_string(maxRetryTimes));
  // With maxRetryTimes at 3, the first and second failures answer true and the third false: one
  // load plus two retries. The caller's counter is not reset here; adapters clear it on a
  // successful load, so until then further failures get no retry. The log line above shows the
  // count before this failure, starting at 0.
  ++failedTimes;
  return failedTimes <= maxRetryTimes - 1;
}

}  // namespace TesvoSDK
