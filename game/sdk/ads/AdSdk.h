// The one object through which the game asks for ads. Once the watchdog allows ads it
// starts the ad policy, announces each configured provider so an adapter is created
// for it, keeps the live adapters and serves banner, interstitial, rewarded-video and
// self-promotion requests under the policy's switches, spacing and caps. Every adapter
// event is re-broadcast on the SDK bus one frame later.
//
// A refused show request is answered with MESSAGE_ADSDK_CANCEL_EVENT (the spacing test
// and the menu video refuse silently), so nothing waiting for an advert waits for ever.
// A rewarded video's callback runs at most once, one frame after the adapter reports
// the reward earned, and never for a refused, failed or unrewarded video.
//
// The watchdog, the rate record, the consent record, the browser, the task switcher and
// the self-promotion dialogs belong to other parts of the SDK; they are reached through
// `hooks`, whose defaults keep ads off and log what could not be done.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"
#include "game/sdk/ads/AdBase.h"
#include "game/sdk/ads/AdConfig.h"
#include "game/sdk/ads/SelfAdWrapper.h"

namespace TesvoSDK {

// The provider announcement carried by MESSAGE_ADSDK_INIT.
struct AdInitObject {
  std::string adName;
  engine::Node* canvasGo = nullptr;
  std::shared_ptr<AdConfig> adConfig;
  bool gdprConsent = false;
  AdBase::EventCallback OnAdEvent;
};

// What the facade asks of the rest of the SDK and of the platform.
struct AdSdkHooks {
  // True while the watchdog blocks ads (also before it has answered).
  std::function<bool()> watchDogBlocksAds;
  // The user has rated the game (the "ad_after_rate" rule).
  std::function<bool()> isRated;
  // The user agreed to personalised ads.
  std::function<bool()> gdprConsent;
  // Opens an address outside the game (store page, redirect).
  std::function<void(const std::string& url)> openUrl;
  std::function<void()> sendToBack;
  // Lists the installed applications (asked once by InitWidgets).
  std::function<void()> getAllPackages;
  // Opens the self-promotion quit dialog "UIAdQuit" with an advert (true when it
  // opened), or the plain quit dialog "UIQuitWindow" when the advert is null.
  std::function<bool(engine::Node* canvas, const std::optional<SelfAdUnit>& ad)> openQuitDialog;
  std::function<bool()> isQuitDialogShowing;
  // The reward board and the self-promotion manager are initialised.
  std::function<bool()> rewardBoardReady;
};

// Addresses and identities the facade uses: deployment settings, not code.
struct AdSdkSettings {
  // Set from the service settings at start-up (the one place the id is kept); this
  // default is the same value for a facade used on its own.
  std::string applicationId = "com.tesvo.solitaire";
  std::string applicationVersion = "0.1.0";
  std::string storeLinkPrefix = "market://details?id=";
  // Shared when "fb_share" names no "url".
  std::string defaultShareUrl = "https://www.facebook.com/watch/";
  // Longest loading-ad screen accepted from "ad_loading", in seconds: shorter than the
  // interstitial gate's five-second safety wait, so the advert is asked for while it waits.
  float maxAdLoadingDuration = 4;
};

class AdSdk : public Singleton<AdSdk> {
 public:
  using AdEvent = AdBase::AdEvent;
  using VideoFinishCallback = std::function<void()>;

  static inline const std::string MESSAGE_ADSDK_INIT = "MESSAGE_ADSDK_INIT";
  static inline const std::string MESSAGE_ADSDK_EVENT = "MESSAGE_ADSDK_EVENT";
  static inline const std::string MESSAGE_ADSDK_CANCEL_EVENT = "MESSAGE_ADSDK_CANCEL_EVENT";
  static inline const std::string MESSAGE_REWARDED_VIDEO_COMPLETE = "MESSAGE_REWARDED_VIDEO_COMPLETE";
  static inline const std::string MESSAGE_ADSDK_OPEN_ADS_LOADED = "MESSAGE_ADSDK_OPEN_ADS_LOADED";
  static inline const std::string MESSAGE_REWARDED_DOWNLOAD_COMPLETE = "MESSAGE_REWARDED_DOWNLOAD_COMPLETE";
  static constexpr const char* LAST_DT_KEY = "lastDT";

  // ---- fields ----
  std::vector<std::shared_ptr<AdBase>> adList;
  AdBase* currentBanner = nullptr;
  int PopVideoTimes = 0;
  engine::Node* canvasGo = nullptr;
  std::shared_ptr<AdConfig> adConfig;
  bool showSelfAd = false;
  bool isAdInited = false;
  bool showBanner = true;
  int switchMenu = 1;
  int adAfterRate = 0;
  std::string email;
  int redirectType = 0;
  double pauseDT = 0;  // Unix seconds
  double lastDT = 0;   // Unix seconds
  bool uiMoreDialogShow = false;
  bool mute = false;
  VideoFinishCallback rewardedVideoFinishCallback;

  AdSdkHooks hooks = DefaultHooks();
  AdSdkSettings settings;
  static AdSdkHooks DefaultHooks();

  // ---- start-up ----
  void InitWidgets(engine::Node* go);
  void InitAds(engine::Node* go);
  void SetAdList(std::shared_ptr<AdBase> adapter);

  // ---- requests from the game ----
  void ShowBanner();
  void HideBanner();
  void ShowSmartInterstitial(int times);
  bool CanShowInterstitial(int times);
  void ShowInterstitial();
  // Drops an interstitial still waiting out its random delay: the game it was meant to
  // come before has gone on. True when one was waiting.
  bool CancelDelayedInterstitial();
  bool HasDelayedInterstitial() const { return delayedInterstitial_ != 0; }
  void ShowRewardedVideo(VideoFinishCallback videoFinishCallback);
  bool IsVideoReady();
  bool canWatchVideo();
  void ShowSwitchMenuVideo();
  void ShowSelfAd(const std::string& iconPlacement, bool portrait);
  void ShowQuit();
  bool IsShowSelfAd();
  bool IsShowRewardBoard();
  bool IsShowingQuitDialog() const;
  bool IsShowingMoreDialog() const { return uiMoreDialogShow; }
  void SetUIMoreState(bool isshow) { uiMoreDialogShow = isshow; }
  void ShowRate();
  void SentToBack();
  void SetMute() { mute = true; }
  void OnPause();
  void OnResume();
  void DebugFunction();

  // The callback every adapter reports through: re-broadcast one frame later.
  void OnAdEvent(AdBase* ad, AdEvent adEvent);

  // ---- configuration queries ----
  bool IsAdConfInited() const { return adConfig && adConfig->isInit(); }
  bool IsShowProvider(const std::string& provider) const;
  std::string GetOnlineParam(const std::string& key) const;
  AdConfig::Options GetRemoteConfig(const std::string& key) const;
  bool GetVideoSwitch() const { return switchMenu == 1; }
  bool GetAdAfterRated() const { return adAfterRate == 1; }
  std::string GetContactEmail() const { return email; }
  int GetRatePopTimes() const;
  bool IsForceRedirect();
  int GetRedirectType();
  std::string GetRedirectUrl() const;
  bool IsSkipAd() const;
  float GetAdLoadingDuration() const;
  std::string GetFbShareUrl() const;
  std::vector<int> GetNotificationContent() const;
  bool IsFilterIp() const;
  std::string GetCheckUrl() const;

  // Percent-decoding ("%2F" -> "/", "+" kept); a broken escape is kept as it stands.
  static std::string UrlUnescape(const std::string& text);

 private:
  enum class Kind { interstitial, video };

  bool WatchDogBlocks(const char* what);
  bool RateRuleBlocks() const;
  void Refuse();
  void SafeBroadcast(const std::string& name);
  void SafeBroadcastEvent(AdBase* ad, AdEvent adEvent);
  AdBase* ChooseWeighted(Kind kind);
  void DoShowBanner();
  void ReadAppOpts();
  void OpenRedirect();
  void StoreLastDT();
  void LoadLastDT();

  engine::Routine WaitForConfig();
  engine::Routine WaitForBidding();
  engine::Routine StartNetworks();
  engine::Routine DeferEvent(AdBase* ad, AdEvent adEvent);
  engine::Routine DelayedInterstitial(AdBase* ad);

  engine::RoutineId delayedInterstitial_ = 0;
};

// The network adapter for an announced provider, as the start-up code creates it:
// "admobbid" only in bidding mode, "admob" and "admob2" only outside it, "fb" and
// "fb2" always; null for anything else ("own" is created by the facade itself).
std::shared_ptr<AdBase> CreateNetworkAdapter(const std::string& adName, bool biddingMode);

}  // namespace TesvoSDK
