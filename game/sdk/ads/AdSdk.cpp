/*
 * Starts the ad networks once the remote policy is ready, then decides for every ad request
 * whether an ad may show and which adapter shows it. InitAds launches a chain of coroutines: wait
 * for the policy, wait for bidding if it is on, then announce the providers one per frame while
 * adapters gather in adList through SetAdList. Show requests pass the watchdog, policy and rating
 * checks before an adapter is picked by weight; refusals of interstitials and rewarded videos are
 * broadcast as a cancel event. Adapter events come back through OnAdEvent and are passed on a
 * frame later, which is also where a finished video pays out.
 */
#include "game/sdk/ads/AdSdk.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/platform/Random.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "game/core/GameSaveData.h"
#include "game/core/PubSub.h"
#include "game/core/Utils.h"
#include "game/sdk/ads/AdAdmob.h"
#include "game/sdk/ads/AdFacebook.h"
#include "game/sdk/ads/Config.h"
#include "game/sdk/ads/SdkLog.h"

namespace TesvoSDK {

namespace {
constexpr float kConfigPoll = 0.1f;

const char* OnOff(bool on) {
  return on ? "true" : "false";
}

// Logs once per process that a hook is not connected.
void NotConnected(const char* what, bool& said) {
  if (said) return;
  said = true;
  AdLog(std::string("AdSdk: ") + what);
}

bool IsWebAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}
}  // namespace

// Gives every hook an answer that works with nothing connected. The answers lean to the
// restrictive side: ads blocked, not rated, no consent, no quit dialog, so a forgotten connection
// shows up as missing ads and a log line.
AdSdkHooks AdSdk::DefaultHooks() {
  AdSdkHooks h;
  h.watchDogBlocksAds = [] {
    // One flag per lambda, so each missing connection is logged once on its own, however often the
    // hook is asked.
    static bool said = false;
    NotConnected("no watchdog connected; ads stay blocked", said);
    return true;
  };
  h.isRated = [] { return false; };
  h.gdprConsent = [] {
    static bool said = false;
    NotConnected("no consent record connected; ads are requested non-personalised", said);
    return false;
  };
  h.openUrl = [](const std::string& url) { AdLog("AdSdk: no browser on this platform; not opened: " + url); };
  h.sendToBack = [] { AdLog("AdSdk SentToBack: nothing to do on this platform"); };
  h.getAllPackages = [] {};
  h.openQuitDialog = [](engine::Node*, const std::optional<SelfAdUnit>&) {
    AdLog("AdSdk: no quit dialog connected");
    return false;
  };
  h.isQuitDialogShowing = [] { return false; };
  h.rewardBoardReady = [] { return false; };
  return h;
}

// ---------------------------------------------------------------- helpers

bool AdSdk::WatchDogBlocks(const char* what) {
  const bool blocked = !hooks.watchDogBlocksAds || hooks.watchDogBlocksAds();
  if (blocked) AdLog(std::string(what) + "isDog");
  return blocked;
}

// Blocks while the policy asks for a rating first (ad_after_rate=1) and the player has not rated;
// an empty isRated hook counts as not rated. Other values of ad_after_rate switch the rule off.
bool AdSdk::RateRuleBlocks() const {
  return adAfterRate == 1 && !(hooks.isRated && hooks.isRated());
}

// A throwing subscriber must not break the ad flow that raised the event, so the exception ends
// here as a warning.
void AdSdk::SafeBroadcast(const std::string& name) {
  try {
    PubSub::Broadcast(name);
  } catch (const std::exception& e) {
    AdWarning("AdSdk broadcast " + name + " failed: " + e.what());
  }
}

void AdSdk::SafeBroadcastEvent(AdBase* ad, AdEvent adEvent) {
  try {
    PubSub::Broadcast(MESSAGE_ADSDK_EVENT, ad, adEvent);
  } catch (const std::exception& e) {
    AdWarning("AdSdk broadcast " + MESSAGE_ADSDK_EVENT + " failed: " + e.what());
  }
}

void AdSdk::Refuse() {
  SafeBroadcast(MESSAGE_ADSDK_CANCEL_EVENT);
}

// ---------------------------------------------------------------- start-up

void AdSdk::InitWidgets(engine::Node* go) {
  canvasGo = go;
  if (hooks.getAllPackages) hooks.getAllPackages();
}

// Works once: a later call only moves the existing adapters to the new parent node, because a
// second policy and a second chain of coroutines would register the providers twice.
void AdSdk::InitAds(engine::Node* go) {
  if (isAdInited) {
    AdLog("AdSdk Already init ads!");
    for (auto& ad : adList) ad->ChangeParent(go);
    return;
  }
  isAdInited = true;
  // Both clocks start now, so the first menu video is measured from start-up unless LoadLastDT
  // finds a stored time.
  pauseDT = lastDT = engine::Time::UnixSeconds();
  adConfig = std::make_shared<AdConfig>();
  adConfig->Init();
  StartCoroutine(WaitForConfig());
}

void AdSdk::SetAdList(std::shared_ptr<AdBase> adapter) {
  if (adapter) adList.push_back(std::move(adapter));
}

// Polls until the policy has been parsed. A fetch that does not succeed leaves this loop waiting,
// with no network started. The redirect does not end the start-up; networks and app options still
// follow it.
engine::Routine AdSdk::WaitForConfig() {
  while (!adConfig || !adConfig->isInit()) co_await engine::WaitRealSeconds{kConfigPoll};
  AdLog("AdSdk config ready");
  if (IsForceRedirect() && !GetRedirectUrl().empty()) OpenRedirect();
  if (IsSkipAd()) {
    AdLog("AdSdk skip_ad matches this version; ad networks are not started");
  } else if (!AdConfig::hasAdmobBidding) {
    StartCoroutine(StartNetworks());
  } else {
    StartCoroutine(WaitForBidding());
  }
  ReadAppOpts();
}

// Bidding that does not report ready delays the networks but cannot stop them: after
// BIDDING_TIMEOUT they start anyway. The time is the sum of the poll steps, not a clock reading.
engine::Routine AdSdk::WaitForBidding() {
  float waited = 0;
  while (!AdConfig::admobBiddingReady && waited < static_cast<float>(Config::BIDDING_TIMEOUT)) {
    co_await engine::WaitRealSeconds{kConfigPoll};
    waited += kConfigPoll;
  }
  StartCoroutine(StartNetworks());
}

engine::Routine AdSdk::StartNetworks() {
  const bool consent = hooks.gdprConsent && hooks.gdprConsent();
  // A copy, because the loop suspends after each name and a further successful fetch may parse the
  // provider list again, which would invalidate an iterator into it.
  const std::vector<std::string> providers = adConfig->providers;
  for (const std::string& name : providers) {
    AdLog("AdSdk InitAds ad = " + name);
    // Carries everything an adapter needs for AdBase::Init, including the callback that leads its
    // events to OnAdEvent. The callback holds `this`, so this object must outlive the adapters
    // that keep it.
    AdInitObject obj{name, canvasGo, adConfig, consent, [this](AdBase* ad, AdEvent e) { OnAdEvent(ad, e); }};
    try {
      PubSub::Broadcast(MESSAGE_ADSDK_INIT, obj);
    } catch (const std::exception& e) {
      AdWarning("AdSdk announcing " + name + " failed: " + e.what());
    }
    // The self-promotion adapter is created here directly; CreateNetworkAdapter answers null for
    // "own". ShowSelfAd relies on the adapter of this name being a SelfAdWrapper.
    if (name == "own") {
      showSelfAd = true;
      auto own = std::make_shared<SelfAdWrapper>();
      own->Init(canvasGo, adConfig, consent, obj.OnAdEvent);
      SetAdList(own);
    }
    co_await engine::WaitFrame{};
  }
}

// Here the last occurrence of a key wins and a bad number keeps the current value, while the
// queries further down take the first occurrence: with "rate_pop=2;rate_pop=5", GetRatePopTimes
// answers 2.
void AdSdk::ReadAppOpts() {
  const AdConfig::Options opts = adConfig->GetAppOpts();
  switchMenu = AdConfig::LastInt(opts, "switch_menu", switchMenu);
  adAfterRate = AdConfig::LastInt(opts, "ad_after_rate", adAfterRate);
  email = AdConfig::LastString(opts, "contact_email", email);
}

void AdSdk::OpenRedirect() {
  // Decoded before the check, so the text that is tested is exactly the text that is opened.
  const std::string url = UrlUnescape(GetRedirectUrl());
  // A remote value may only send the player to a web page, never run or open anything else.
  if (!IsWebAddress(url)) {
    AdWarning("AdSdk force_redirect ignored: not a web address");
    return;
  }
  if (hooks.openUrl) hooks.openUrl(url);
}

// ---------------------------------------------------------------- adapter events

void AdSdk::OnAdEvent(AdBase* ad, AdEvent adEvent) {
  StartCoroutine(DeferEvent(ad, adEvent));
}

// Waits a frame so that subscribers and the reward callback run outside the adapter's own call.
// The event goes out first and the reward second; without a stored callback, as after
// ShowSwitchMenuVideo, the completion is broadcast instead.
engine::Routine AdSdk::DeferEvent(AdBase* ad, AdEvent adEvent) {
  co_await engine::WaitFrame{};
  SafeBroadcastEvent(ad, adEvent);
  if (adEvent != AdEvent::rewardvideo_finished) co_return;
  if (rewardedVideoFinishCallback) {
    VideoFinishCallback cb = std::move(rewardedVideoFinishCallback);
    rewardedVideoFinishCallback = nullptr;  // at most once, even if the callback asks again
    cb();
  } else {
    SafeBroadcast(MESSAGE_REWARDED_VIDEO_COMPLETE);
  }
}

// ---------------------------------------------------------------- weighted choice

AdBase* AdSdk::ChooseWeighted(Kind kind) {
  std::vector<std::pair<int, AdBase*>> totals;
  int total = 0;
  for (auto& ad : adList) {
    const bool loaded = kind == Kind::interstitial ? ad->IsInterstitalLoaded() : ad->IsVideoLoaded();
    const int weight = kind == Kind::interstitial ? ad->priorityInterstitial : ad->priorityVideo;
    AdLog("AdSdk " + ad->ToString() + " loaded = " + OnOff(loaded) + ", weight = " + std::to_string(weight) +
          ", total = " + std::to_string(total + (loaded ? std::max(weight, 0) : 0)));
    if (!loaded) continue;
    total += std::max(weight, 0);
    totals.emplace_back(total, ad.get());
  }
  const int r = total > 0 ? engine::random::Range(0, total) : 0;
  for (const auto& [runningTotal, ad] : totals)
    if (runningTotal > r) return ad;
  return nullptr;
}

// ---------------------------------------------------------------- interstitials

void AdSdk::ShowInterstitial() {
  if (WatchDogBlocks("AdSdk WatchDog is bad ")) return Refuse();
  if (!IsAdConfInited() || !adConfig->showInterstitial()) {
    AdLog("AdSdk IsAdConfInited false");
    return Refuse();
  }
  if (RateRuleBlocks()) {
    AdLog("AdSdk RateController false");
    return Refuse();
  }
  if (adList.empty()) {
    AdLog("AdSdk adList.Count is zero");
    Refuse();
  }
  AdBase* ad = ChooseWeighted(Kind::interstitial);
  if (!ad) return Refuse();
  AdLog("AdSdk ShowInterstitial");
  // At most one interstitial may be waiting; a new request replaces the pending one instead of
  // queuing behind it.
  CancelDelayedInterstitial();
  delayedInterstitial_ = StartCoroutine(DelayedInterstitial(ad));
}

// Answers true if an interstitial was still waiting. Once the delay is over the id is 0, so an ad
// already being shown cannot be cancelled here.
bool AdSdk::CancelDelayedInterstitial() {
  if (delayedInterstitial_ == 0) return false;
  StopCoroutine(delayedInterstitial_);
  delayedInterstitial_ = 0;
  AdLog("AdSdk delayed interstitial cancelled: the game went on");
  return true;
}

engine::Routine AdSdk::DelayedInterstitial(AdBase* ad) {
  // The policy's delay is an upper limit: 5 means a random wait of up to five seconds. With 0
  // there is still one frame in which the request can be cancelled.
  const int delay = adConfig ? adConfig->delay() : 0;
  if (delay > 0)
    co_await engine::WaitRealSeconds{engine::random::Range(0.0f, static_cast<float>(delay))};
  else
    co_await engine::WaitFrame{};
  // Cleared before showing, so that a cancel raised by a subscriber of the opened event does not
  // try to stop the coroutine it is running in.
  delayedInterstitial_ = 0;
  if (mute) ad->SetMute();
  SafeBroadcastEvent(ad, AdEvent::interstitial_opened);
  ad->ShowInterstitial();
}

bool AdSdk::CanShowInterstitial(int times) {
  if (WatchDogBlocks("AdSdk WatchDog is bad ")) {
    Refuse();
    return false;
  }
  if (!IsAdConfInited() || !adConfig->showInterstitial()) {
    AdLog("AdSdk IsAdConfInited false");
    Refuse();
    return false;
  }
  const int interval = adConfig->showInterval();
  // With an interval of 3, counts 0, 3 and 6 pass while 4 and 5 do not. An interval below 1 turns
  // these interstitials off and also keeps the modulo from dividing by zero.
  if (interval < 1 || times % interval != 0) {
    AdLog("AdSdk times not match");
    return false;
  }
  if (RateRuleBlocks()) {
    AdLog("AdSdk RateController false");
    Refuse();
    return false;
  }
  if (adList.empty()) {
    AdLog("AdSdk adList.Count is zero");
    Refuse();
    return false;
  }
  return true;
}

void AdSdk::ShowSmartInterstitial(int times) {
  AdLog("AdSdk ShowSmartInterstitial");
  if (!CanShowInterstitial(times)) return Refuse();
  AdLog("AdSdk CanShowInterstitial");
  ShowInterstitial();
}

// ---------------------------------------------------------------- rewarded videos

void AdSdk::ShowRewardedVideo(VideoFinishCallback videoFinishCallback) {
  if (WatchDogBlocks("WatchDog is bad state: ")) return Refuse();
  if (!IsAdConfInited() || !adConfig->showRewardedVideo() || PopVideoTimes > adConfig->showVideoTimes()) {
    AdLog("AdSdk ShowRewardedVideo refused: configuration, switch or cap");
    return Refuse();
  }
  if (adList.empty()) {
    AdLog("AdSdk adList.Count is zero");
    Refuse();
  }
  AdBase* ad = ChooseWeighted(Kind::video);
  if (!ad) return Refuse();
  if (mute) ad->SetMute();
  // Stored before the ad is shown, so the callback is in place whenever the finish event arrives.
  // It replaces one left over from an earlier video that did not finish.
  rewardedVideoFinishCallback = std::move(videoFinishCallback);
  ad->ShowRewardedVideo();
  // Counts videos started, not finished, so one closed early also uses up part of the cap.
  ++PopVideoTimes;
  SafeBroadcastEvent(ad, AdEvent::rewardvideo_opened);
}

bool AdSdk::IsVideoReady() {
  bool ready = false;
  for (auto& ad : adList)
    ready = ad->IsVideoLoaded() || ready;  // asks every adapter, as each poll may start a load
  return ready;
}

// Tests the same watchdog, switch and cap as ShowRewardedVideo but raises no cancel event, so it
// suits deciding whether to offer a video.
bool AdSdk::canWatchVideo() {
  if (WatchDogBlocks("WatchDog is bad state: ")) return false;
  if (!IsAdConfInited() || !adConfig->showRewardedVideo() || PopVideoTimes > adConfig->showVideoTimes())
    return false;
  return IsVideoReady();
}

void AdSdk::ShowSwitchMenuVideo() {
  if (WatchDogBlocks("WatchDog is bad state: ")) return;
  if (!IsAdConfInited() || !adConfig->showRewardedVideo() || RateRuleBlocks()) return;
  LoadLastDT();
  const double now = engine::Time::UnixSeconds();
  // The time is tested first, so adapters are not polled during the interval. The comparison is
  // strict: with an interval of 5, exactly 300 seconds is still too early and 301 passes.
  if ((now - lastDT) / 60.0 > adConfig->menuVideoInterval() && IsVideoReady()) {
    // Stored before the show, so the spacing runs from the attempt and holds across a restart.
    lastDT = now;
    StoreLastDT();
    ShowRewardedVideo(nullptr);
  }
}

// ---------------------------------------------------------------- banners

void AdSdk::ShowBanner() {
  showBanner = true;
  DoShowBanner();
}

void AdSdk::HideBanner() {
  showBanner = false;
  if (currentBanner) currentBanner->HideBanner();
}

void AdSdk::DoShowBanner() {
  if (WatchDogBlocks("WatchDog is bad state: ")) return;
  if (!IsAdConfInited() || !adConfig->showBanner() || RateRuleBlocks() || !showBanner) return;
  AdBase* chosen = nullptr;
  for (auto& ad : adList) {
    if (!ad->IsBannerLoaded()) {
      AdLog("AdSdk " + ad->ToString() + ", LoadBannerAgain!");
      continue;
    }
    // The highest weight wins; on a tie the adapter earlier in adList stays, because the
    // comparison is strict.
    if (!chosen || ad->priorityBanner > chosen->priorityBanner) chosen = ad.get();
  }
  if (!chosen) return;
  AdLog("AdSdk Refresh banner!");
  // Providers are compared by name. The old banner has to go before the new one appears, or two
  // networks' banners would be up together.
  if (currentBanner && currentBanner->ToString() != chosen->ToString()) {
    AdLog("AdSdk Hide Current banner!");
    currentBanner->HideBanner();
  }
  currentBanner = chosen;
  chosen->ShowBanner();
}

// ---------------------------------------------------------------- pause and resume

void AdSdk::OnPause() {
  pauseDT = engine::Time::UnixSeconds();
  if (currentBanner) currentBanner->HideBanner();
  // Forgotten as well as hidden, so OnResume chooses afresh; showBanner keeps its value and
  // decides whether a banner returns.
  currentBanner = nullptr;
}

// The banner returns after any pause, but the resume broadcast needs a pause of at least the menu
// video interval. It carries the resumeVideo mode and goes out whether or not a video is ready.
void AdSdk::OnResume() {
  DoShowBanner();
  if (!adConfig) return;
  const double minutes = (engine::Time::UnixSeconds() - pauseDT) / 60.0;
  if (minutes < adConfig->menuVideoInterval()) return;
  AdLog("AdSdk OnResume ts.TotalMinutes: " + std::to_string(minutes) + ", ready to play video!");
  if (adConfig->resumeVideo() == 1 && IsVideoReady()) {
    // Restarts the menu video spacing, so ShowSwitchMenuVideo does not follow a resume video
    // straight away.
    lastDT = engine::Time::UnixSeconds();
    StoreLastDT();
  }
  try {
    PubSub::Broadcast(MESSAGE_ADSDK_OPEN_ADS_LOADED, adConfig->resumeVideo());
  } catch (const std::exception& e) {
    AdWarning("AdSdk broadcast " + MESSAGE_ADSDK_OPEN_ADS_LOADED + " failed: " + e.what());
  }
}

// "lastDT" holds the local wall-clock time as "yyyy-MM-dd HH:mm:ss" in a JSON string.
void AdSdk::StoreLastDT() {
  const engine::DateTime t = engine::Clock::Current().ToLocal(lastDT);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  GameSaveData::Save(LAST_DT_KEY, std::string(text));
}

// Leaves lastDT as it was when nothing is stored or the text cannot be read, so a damaged record
// costs no more than the spacing from earlier sessions.
void AdSdk::LoadLastDT() {
  if (!GameSaveData::Exist(LAST_DT_KEY)) return;
  const std::optional<std::string> text = GameSaveData::Load<std::string>(LAST_DT_KEY);
  engine::DateTime t;
  if (!text ||
      std::sscanf(text->c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                  &t.second) != 6 ||
      t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 60) {
    AdWarning("AdSdk lastDT is unreadable; the time of this session is kept");
    return;
  }
  lastDT = engine::Clock::Current().LocalToUnix(t);
}

// ---------------------------------------------------------------- self-promotion and quit

void AdSdk::ShowSelfAd(const std::string& iconPlacement, bool portrait) {
  if (WatchDogBlocks("WatchDog is bad state: ")) return;
  auto& get = SelfAdHooks::Current().getAvailableAd;
  const std::optional<SelfAdUnit> unit = get ? get(iconPlacement, portrait) : std::nullopt;
  if (!unit) return;
  for (auto& ad : adList)
    if (ad->ToString() == "own") return static_cast<SelfAdWrapper*>(ad.get())->ShowInterstitial(unit);
}

// The quit dialog is asked for even when ads are blocked, just without an ad unit. If no dialog
// opens, the game goes to the background instead.
void AdSdk::ShowQuit() {
  std::optional<SelfAdUnit> unit;
  if (!WatchDogBlocks("WatchDog is bad state: ") && showSelfAd) {
    auto& get = SelfAdHooks::Current().getAvailableAd;
    if (get) unit = get("quit", true);
  }
  if (!hooks.openQuitDialog || !hooks.openQuitDialog(canvasGo, unit)) SentToBack();
}

bool AdSdk::IsShowingQuitDialog() const {
  return hooks.isQuitDialogShowing && hooks.isQuitDialogShowing();
}

bool AdSdk::IsShowSelfAd() {
  if (WatchDogBlocks("WatchDog is bad state: ") || !IsAdConfInited()) return false;
  auto& get = SelfAdHooks::Current().getAvailableAd;
  return get && get("interstitial", false).has_value() && IsShowProvider("own");
}

bool AdSdk::IsShowRewardBoard() {
  if (WatchDogBlocks("WatchDog is bad state: ")) return false;
  return hooks.rewardBoardReady && hooks.rewardBoardReady() && IsShowProvider("own");
}

void AdSdk::ShowRate() {
  if (hooks.openUrl) hooks.openUrl(settings.storeLinkPrefix + settings.applicationId);
}

void AdSdk::SentToBack() {
  if (hooks.sendToBack) hooks.sendToBack();
}

// Not a passive report: the loaded queries can start new loads in adapters such as AdAdmob.
void AdSdk::DebugFunction() {
  for (auto& ad : adList)
    AdLog("AdSdk " + ad->ToString() + " interstitial " + OnOff(ad->IsInterstitalLoaded()) + ", video " +
          OnOff(ad->IsVideoLoaded()) + ", banner " + OnOff(ad->IsBannerLoaded()));
}

// ---------------------------------------------------------------- configuration queries

bool AdSdk::IsShowProvider(const std::string& provider) const {
  return IsAdConfInited() && std::find(adConfig->providers.begin(), adConfig->providers.end(), provider) !=
                                 adConfig->providers.end();
}

std::string AdSdk::GetOnlineParam(const std::string& key) const {
  return IsAdConfInited() ? adConfig->GetValue(key) : "";
}

AdConfig::Options AdSdk::GetRemoteConfig(const std::string& key) const {
  return IsAdConfInited() ? adConfig->GetOpts(key) : AdConfig::Options{};
}

int AdSdk::GetRatePopTimes() const {
  return IsAdConfInited() ? AdConfig::FirstInt(adConfig->GetAppOpts(), "rate_pop", 0, 0) : 0;
}

// Also refreshes redirectType, which is why GetRedirectType calls it and ignores the answer.
// Before the policy is ready the former value stays.
bool AdSdk::IsForceRedirect() {
  if (!IsAdConfInited()) return false;
  redirectType = AdConfig::FirstInt(adConfig->GetAppOpts(), "force_redirect", 0, 0);
  return redirectType > 0;
}

int AdSdk::GetRedirectType() {
  IsForceRedirect();
  return redirectType;
}

std::string AdSdk::GetRedirectUrl() const {
  return IsAdConfInited() ? AdConfig::FirstString(adConfig->GetAppOpts(), "redirect_url") : "";
}

bool AdSdk::IsSkipAd() const {
  if (!IsAdConfInited()) return false;
  const AdConfig::Options opts = adConfig->GetAppOpts();
  if (!AdConfig::HasKey(opts, "skip_ad")) return false;
  const std::string version = AdConfig::FirstString(opts, "skip_ad");
  // An exact text match: "skip_ad=1.2" applies to version "1.2" but not to "1.2.0". An empty value
  // matches no version.
  return !version.empty() && version == settings.applicationVersion;
}

float AdSdk::GetAdLoadingDuration() const {
  if (!IsAdConfInited()) return 1;
  const int seconds = AdConfig::FirstInt(adConfig->GetAppOpts(), "ad_loading", 1, 1);
  // A value over the limit is replaced by 1, not cut down to the limit.
  if (seconds > settings.maxAdLoadingDuration) {
    AdWarning("AdSdk ad_loading " + std::to_string(seconds) + " is longer than the wait allows; 1 is used");
    return 1;
  }
  return static_cast<float>(seconds);
}

std::string AdSdk::GetFbShareUrl() const {
  const std::string url = IsAdConfInited() ? AdConfig::LastString(adConfig->GetFBShareOpts(), "url") : "";
  return url.empty() ? settings.defaultShareUrl : url;
}

// Options are read in order, so "exe=1" must stand before "timespan" for the list to count.
// Entries that are not positive numbers are dropped, and a list left empty keeps the schedule
// found so far.
std::vector<int> AdSdk::GetNotificationContent() const {
  std::vector<int> schedule = {24, 72, 120, 360, 480, 600};
  if (!IsAdConfInited()) return schedule;
  bool exe = false;
  for (const auto& [k, v] : adConfig->GetNotification()) {
    if (k == "exe") exe = v == "1";
    if (k != "timespan" || !exe) continue;
    std::vector<int> parsed;
    for (const std::string& part : core::CommonUtils::SplitStr(v)) {
      const int hours = core::CommonUtils::ParserInt(part, -1);
      if (hours > 0) parsed.push_back(hours);
    }
    if (parsed.empty())
      AdWarning("AdSdk notification timespan has no usable entry; the schedule is kept");
    else
      schedule = std::move(parsed);
  }
  return schedule;
}

// The filter is on unless the policy says otherwise: a missing policy or a missing "exe" answers
// true, while "exe=0" answers false.
bool AdSdk::IsFilterIp() const {
  if (!adConfig) return true;
  const AdConfig::Options opts = adConfig->GetIpFilterOpts();
  return !AdConfig::HasKey(opts, "exe") || AdConfig::FirstString(opts, "exe") == "1";
}

std::string AdSdk::GetCheckUrl() const {
  return IsAdConfInited() ? AdConfig::FirstString(adConfig->GetIpFilterOpts(), "check") : "";
}

// Decodes in one pass: "%2F" becomes 2 * 16 + 15 = 47, a slash, and "%252F" becomes "%2F" without
// being decoded again. A percent sign without two hex digits after it is copied as it stands, and
// so is a plus sign.
std::string AdSdk::UrlUnescape(const std::string& text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// ---------------------------------------------------------------- adapters by provider

std::shared_ptr<AdBase> CreateNetworkAdapter(const std::string& adName, bool biddingMode) {
  if (adName == "admobbid") return biddingMode ? std::make_shared<AdAdmobBid>() : nullptr;
  if (adName == "admob") return biddingMode ? nullptr : std::make_shared<AdAdmob>();
  if (adName == "admob2") return biddingMode ? nullptr : std::make_shared<AdAdmob2>();
  if (adName == "fb") return std::make_shared<AdFacebook>();
  if (adName == "fb2") return std::make_shared<AdFacebook2>();
  return nullptr;
}

}  // namespace TesvoSDK
