// Event names of the native analytics agent (reached through
// TesvoGame::Utils::UmengOnEvnet). Only "stats_enter" and "stats_finish" are sent, by
// the self-promotion; the rest are defined for the agent and have no sender.
#pragma once

namespace TesvoGame {

struct UmengConst {
  static constexpr const char* STATS_ENTER = "stats_enter";
  static constexpr const char* STATS_FINISH = "stats_finish";
  static constexpr const char* EX_NO_VIDEO = "ex_no_video";
  static constexpr const char* AD_INTERSTITIAL_OPEN = "ad_interstitial_open";
  static constexpr const char* AD_INTERSTITIAL_FAIL = "ad_interstitial_fail";
  static constexpr const char* AD_INTERSTITIAL_LOADED = "ad_interstitial_loaded";
  static constexpr const char* AD_REWARDVIDEO_OPEN = "ad_rewardvideo_open";
  static constexpr const char* AD_REWARDVIDEO_FAIL = "ad_rewardvideo_fail";
  static constexpr const char* AD_REWARDVIDEO_FINISH = "ad_rewardvideo_finish";
  static constexpr const char* AD_REWARDVIDEO_LOADED = "ad_rewardvideo_loaded";
  static constexpr const char* AD_INTERSTITIAL_REQUEST = "ad_interstitial_request";
  static constexpr const char* AD_REWARDVIDEO_REQUEST = "ad_rewardvideo_request";
  static constexpr const char* AD_BANNER_REQUEST = "ad_banner_request";
  static constexpr const char* AD_BANNER_LOADED = "ad_banner_loaded";
  static constexpr const char* AD_BANNER_FAIL = "ad_banner_fail";
  static constexpr const char* AD_NATIVE_SHOW = "ad_native_show";
  static constexpr const char* AD_NATIVE_CLICK = "ad_native_click";
  static constexpr const char* BACK_FROM_NOTIFICATION = "back_from_notification";
};

}  // namespace TesvoGame
