/*
 * Turns remote option strings into the fields of the ad policy. Init() resets the fields, creates
 * the source and gives it a callback; a successful fetch runs OnAdConfigReady(), which parses and
 * then broadcasts. The bidding switch is read first there, because BiddingKey() uses it to choose
 * the key of the provider list. Only a non-empty provider value sets isInit_, which is the flag
 * AdSdk waits for.
 */
#include "game/sdk/ads/AdConfig.h"

#include <algorithm>

#include "game/core/PubSub.h"
#include "game/core/Utils.h"
#include "game/sdk/ads/SdkLog.h"

namespace TesvoSDK {

namespace {

int ParseOr(std::string_view text, int defVal) {
  return core::CommonUtils::ParserInt(text, defVal);
}

// Keeps empty pieces, so "b=" split at '=' gives "b" and "", and an empty text gives one empty
// piece. ParserParams relies on this when it tests for exactly two parts. The views point into
// `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}
}  // namespace

AdConfig::Options AdConfig::ParserParams(std::string_view paramStr) {
  Options result;
  if (paramStr.empty()) return result;
  for (std::string_view piece : Split(paramStr, ';')) {
    const auto kv = Split(piece, '=');
    if (kv.size() != 2) continue;
    AdLog("ParserParams key " + std::string(kv[0]) + ", val = " + std::string(kv[1]));
    result.emplace_back(std::string(kv[0]), std::string(kv[1]));
  }
  return result;
}

// Each bad number falls back to the value found so far: with current 5, "a=7;a=x" gives 7, not 5.
int AdConfig::LastInt(const Options& opts, std::string_view key, int current) {
  for (const auto& [k, v] : opts)
    if (k == key) current = ParseOr(v, current);
  return current;
}

int AdConfig::FirstInt(const Options& opts, std::string_view key, int missing, int bad) {
  for (const auto& [k, v] : opts)
    if (k == key) return ParseOr(v, bad);
  return missing;
}

std::string AdConfig::LastString(const Options& opts, std::string_view key, std::string missing) {
  for (const auto& [k, v] : opts)
    if (k == key) missing = v;
  return missing;
}

std::string AdConfig::FirstString(const Options& opts, std::string_view key, std::string missing) {
  for (const auto& [k, v] : opts)
    if (k == key) return v;
  return missing;
}

bool AdConfig::HasKey(const Options& opts, std::string_view key) {
  return std::any_of(opts.begin(), opts.end(), [&](const auto& kv) { return kv.first == key; });
}

void AdConfig::SetDefaultValue() {
  showBanner_ = showInterstitial_ = showRewardedVideo_ = false;
  showInterval_ = showVideoTimes_ = menuVideoInterval_ = resumeVideo_ = delay_ = 0;
  isInit_ = false;
}

void AdConfig::Init() {
  SetDefaultValue();
  remoteConfig = createRemoteConfig ? createRemoteConfig() : nullptr;
  if (!remoteConfig) {
    AdLog("AdConfig: no remote configuration service on this platform; ads stay off");
    return;
  }
  // The config owns the source and the source may keep this callback, so a shared pointer captured
  // here would form a cycle and keep both alive. The weak one also turns a late answer into a
  // no-op once the config is gone.
  std::weak_ptr<AdConfig> self = weak_from_this();
  AdConfig* raw = this;  // for a config not owned by a shared_ptr (its owner keeps it alive)
  const bool shared = !self.expired();
  remoteConfig->Init([self, raw, shared] {
    if (!shared) return raw->OnAdConfigReady();
    if (auto alive = self.lock()) alive->OnAdConfigReady();
  });
}

std::string AdConfig::GetValue(const std::string& key) const {
  return remoteConfig ? remoteConfig->GetValue(key) : "";
}

void AdConfig::OnAdConfigReady() {
  // With no "admob" entry the static flag keeps its earlier value.
  for (const auto& [k, v] : GetBiddingOpts())
    if (k == "admob") hasAdmobBidding = v == "1";
  ParseProvider();
  ParseAdOpts();
  PubSub::Broadcast(AD_CONFIG_INITED, this);
}

void AdConfig::ParseProvider() {
  const std::string value = GetValue(BiddingKey("ad_provider"));
  // An empty value leaves isInit_ false, while a non-empty one marks the policy ready even if no
  // provider in it is set to "1".
  if (value.empty()) return;
  for (const auto& [k, v] : ParserParams(value))
    if (v == "1") providers.push_back(k);
  isInit_ = true;
}

void AdConfig::ParseAdOpts() {
  const Options adOpts = GetOpts("ad_opts");
  for (const auto& [k, v] : adOpts) {
    if (k == "banner_on") showBanner_ = v == "1";
    if (k == "full_on") showInterstitial_ = v == "1";
    if (k == "rewardedvideo_on") showRewardedVideo_ = v == "1";
  }
  const Options extra = GetOpts("full_opts_extra");
  for (const auto& [k, v] : extra) {
    // The fallbacks here are for unreadable numbers. A missing key leaves the 0 from
    // SetDefaultValue(), and a showInterval_ of 0 makes CanShowInterstitial() refuse.
    if (k == "times") showInterval_ = ParseOr(v, 3);
    if (k == "video_cap") showVideoTimes_ = ParseOr(v, 100);
    if (k == "video_menu") menuVideoInterval_ = ParseOr(v, 10);
    if (k == "delay") delay_ = ParseOr(v, 0);
    if (k == "rewardedvideo") resumeVideo_ = ParseOr(v, 0);
  }
  // Hostile values: a negative gap would count as "always", a huge delay would hold an
  // advert back for days and pop it over a later game.
  if (menuVideoInterval_ < 0) {
    AdWarning("AdConfig: video_menu " + std::to_string(menuVideoInterval_) + " is negative; 10 is used");
    menuVideoInterval_ = 10;
  }
  // A delay of 45 becomes 30 and -5 becomes 0.
  if (delay_ < 0 || delay_ > MAX_DELAY) {
    AdWarning("AdConfig: delay " + std::to_string(delay_) + " out of range; clamped");
    delay_ = std::clamp(delay_, 0, MAX_DELAY);
  }
}

void AdConfig::ResetStaticsForTesting() {
  hasAdmobBidding = false;
  admobBiddingReady = false;
  createRemoteConfig = nullptr;
}

}  // namespace TesvoSDK
