// The ad policy, read from remote values: which providers run, the per-kind switches,
// interstitial spacing, the rewarded-video cap, the resume and menu video rules and
// the random show delay. Created by the ad facade; ready once a non-empty provider
// list has been parsed. Most values are option strings ("a=1;b=2"), see ParserParams.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/sdk/ads/AdConfigSource.h"

namespace TesvoSDK {

class AdConfig : public std::enable_shared_from_this<AdConfig> {
 public:
  using Options = std::vector<std::pair<std::string, std::string>>;

  // Bus event raised with the AdConfig* when the policy is ready.
  static inline const std::string AD_CONFIG_INITED = "ad_config_inited";
  // Longest random show delay accepted from the remote value, in seconds.
  static constexpr int MAX_DELAY = 30;

  static inline bool hasAdmobBidding = false;
  static inline bool admobBiddingReady = false;

  // Makes the remote source Init() reads from. Unset: there is no remote
  // configuration, the policy never becomes ready and no ad shows.
  static inline std::function<std::shared_ptr<AdConfigSource>()> createRemoteConfig;

  // "a=1;;b=;c=d=e;f" -> (a, 1), (b, ""); pieces that are not exactly key=value are skipped.
  static Options ParserParams(std::string_view paramStr);
  // Readers of one key of an option list. Last*: the last occurrence wins and a bad
  // number keeps `current`; First*: the first occurrence, a bad number gives `bad`.
  static int LastInt(const Options& opts, std::string_view key, int current);
  static int FirstInt(const Options& opts, std::string_view key, int missing, int bad);
  static std::string LastString(const Options& opts, std::string_view key, std::string missing = "");
  static std::string FirstString(const Options& opts, std::string_view key, std::string missing = "");
  static bool HasKey(const Options& opts, std::string_view key);

  std::vector<std::string> providers;
  std::shared_ptr<AdConfigSource> remoteConfig;

  bool showBanner() const { return showBanner_; }
  bool showInterstitial() const { return showInterstitial_; }
  bool showRewardedVideo() const { return showRewardedVideo_; }
  int showInterval() const { return showInterval_; }
  int showVideoTimes() const { return showVideoTimes_; }
  int menuVideoInterval() const { return menuVideoInterval_; }
  int resumeVideo() const { return resumeVideo_; }
  int delay() const { return delay_; }
  bool isInit() const { return isInit_; }

  // Clears the policy, creates the remote source and starts its fetch.
  void Init();
  void SetDefaultValue();
  // The fetch succeeded: bidding switch, providers, switches; then AD_CONFIG_INITED.
  void OnAdConfigReady();
  void ParseProvider();
  void ParseAdOpts();
  void OnAdmobBiddingReady() { admobBiddingReady = true; }

  Options GetBannerOpts() const { return GetOpts(BiddingKey("banner_opts")); }
  Options GetInterstitialOpts() const { return GetOpts(BiddingKey("full_opts")); }
  Options GetVideoOpts() const { return GetOpts(BiddingKey("video_opts")); }
  Options GetBiddingOpts() const { return GetOpts("bidding_opts"); }
  Options GetAdConfiguration(const std::string& key) const { return GetOpts(key); }
  Options GetAppOpts() const { return GetOpts("app_opts"); }
  Options GetNotification() const { return GetOpts("notification"); }
  Options GetFBShareOpts() const { return GetOpts("fb_share"); }
  Options GetIpFilterOpts() const { return GetOpts("ip_filter"); }
  Options GetOwnOpts() const { return GetOpts("own_opts"); }
  Options GetPlacementOpts() const { return GetOpts("own_n_opts"); }
  Options GetGameOpts() const { return GetOpts("in_game_opts"); }
  Options GetAdBuildOpts() const { return GetOpts("ad_build"); }
  Options GetOpts(const std::string& key) const { return ParserParams(GetValue(key)); }
  std::string GetValue(const std::string& key) const;
  // The key's "_abid" twin while bidding is on.
  static std::string BiddingKey(const std::string& key) { return hasAdmobBidding ? key + "_abid" : key; }

  static void ResetStaticsForTesting();

 private:
  bool showBanner_ = false;
  bool showInterstitial_ = false;
  bool showRewardedVideo_ = false;
  int showInterval_ = 0;
  int showVideoTimes_ = 0;
  int menuVideoInterval_ = 0;
  int resumeVideo_ = 0;
  int delay_ = 0;
  bool isInit_ = false;
};

}  // namespace TesvoSDK
