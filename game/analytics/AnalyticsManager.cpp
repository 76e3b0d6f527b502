/*
 * Routes game, ad and screen events to the product-analytics, app-analytics, attribution and
 * game-analytics wrappers, choosing which of them hear about each one. The methods hold no
 * counters of their own; running totals live in the wrappers they call. App-analytics events get
 * through only after the check begun by InitFirebase has answered, while calls to the other
 * services do not wait for it. A deal's round id travels in a DealRef, which GAEvent turns into
 * the level part of an event id.
 */
#include "game/analytics/AnalyticsManager.h"

#include <map>

#include "engine/platform/analytics/AnalyticsServices.h"
#include "game/analytics/FirebaseEvent.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/FirebaseUserData.h"
#include "game/analytics/GAEvent.h"
#include "game/analytics/GoalsAnalyticsLink.h"
#include "game/core/Format.h"
#include "game/core/Utils.h"

namespace TesvoGame {

namespace ea = engine::analytics;

namespace {

// The result may be null, so callers that send through it test it first; StartUp makes the call
// only for its effect.
GAEvent* Ga() {
  return GAEvent::Instance();
}

// The game-analytics design event of each ad life-cycle event ({0} = provider).
const std::map<std::string, const char*>& AdDesignEvents() {
  // Built on first use. A name without a row ends OnAdSdkEvent early, so a new event needs a row
  // here before any later branch for it can run.
  static const std::map<std::string, const char*> table = {
      {"banner_request", "ADBanner:Request:{0}"},
      {"banner_loaded", "ADBanner:Loaded:{0}"},
      {"banner_failed", "ADBanner:Fail:{0}"},
      {"interstitial_request", "ADInterstitial:Request:{0}"},
      {"interstitial_loaded", "ADInterstitial:Loaded:{0}"},
      {"interstitial_failed", "ADInterstitial:Fail:{0}"},
      {"interstitial_opened", "ADInterstitial:Open:{0}"},
      {"rewardvideo_request", "ADRewardVideo:Request:{0}"},
      {"rewardvideo_loaded", "ADRewardVideo:Loaded:{0}"},
      {"rewardvideo_failed", "ADRewardVideo:Fail:{0}"},
      {"rewardvideo_opened", "ADRewardVideo:Open:{0}"},
      {"rewardvideo_finished", "ADRewardVideo:Finish:{0}"},
  };
  return table;
}

}  // namespace

void AnalyticsManager::InitFirebase() {
  FirebaseManager::Init();
}

void AnalyticsManager::StartUp() {
  ea::Attribution& attribution = ea::AttributionService();
  // attributionDevKey is read here, so it has to be set before StartUp runs.
  attribution.Init(attributionDevKey);
  attribution.Start();
  // This replaces the counters in memory with the saved ones, so it has to come before the first
  // OnGameStart; a start counted earlier would be overwritten.
  if (FirebaseUserData* data = FirebaseUserData::Instance()) data->CheckFirebaseUserData();
  FirebaseEvent::Instance();  // its per-frame play-time marks
  Ga();
  ea::Game().Initialize();
  TAEvent::Init();
  TAEvent::SendFirstGameStartTime();
  game::GoalsAnalytics::Install(&GoalsAnalyticsLink::Shared());
}

void AnalyticsManager::OnResume() {
  TAEvent::SendLastGameStartTime();
}

void AnalyticsManager::OnGameStart(const GameReport& r) {
  TAEvent::SendGameStart(r);
  FirebaseEvent::OnEvent("fa_game_start");
  // Replays count towards the day's starts too; only the game-analytics and attribution calls
  // below tell them apart.
  if (FirebaseUserData* data = FirebaseUserData::Instance()) data->UpdateStartTimes();
  // An empty gameId makes GAEvent send nothing for this deal. The reference is read only during
  // the call, so a local is enough.
  const DealRef deal{r.gameId};
  if (GAEvent* ga = Ga()) {
    // A replay of "n12" goes out as the design event "Replay:Level_n12", which keeps it out of the
    // progression starts.
    if (r.isReplay)
      ga->SendCustom("Replay:Level_{0}", &deal);
    else
      ga->SendProgression(GAEvent::ProgressionStatus::Start, &deal);
  }
  if (!r.isReplay) ea::AttributionService().PlayEvent();
}

void AnalyticsManager::OnGameWin(const GameReport& r) {
  TAEvent::SendGameWin(r);
  const DealRef deal{r.gameId};
  if (GAEvent* ga = Ga()) ga->SendProgression(GAEvent::ProgressionStatus::Complete, &deal);
  // The marks are tested against the total in GameFacts at this moment, so this win must already
  // be counted there: with a total of 0, even "fa_success_1" is not sent.
  FirebaseEvent::SendLevelSuccess();
}

void AnalyticsManager::OnGameFail(const GameReport& r) {
  TAEvent::SendGameFail(r);
}

void AnalyticsManager::OnGameUnfinished(const GameReport& r) {
  TAEvent::SendGameUnfinished(r);
}

void AnalyticsManager::OnHintUsed(const std::string& roundId) {
  const DealRef deal{roundId};
  if (GAEvent* ga = Ga()) ga->SendCustom("HintUsed:Level_{0}", &deal);
}

void AnalyticsManager::OnUndoUsed(const std::string& roundId) {
  const DealRef deal{roundId};
  if (GAEvent* ga = Ga()) ga->SendCustom("UndoUsed:Level_{0}", &deal);
}

void AnalyticsManager::OnStatsOpen() {
  if (GAEvent* ga = Ga()) ga->SendFlow("StatsOpen");
}

void AnalyticsManager::OnAdSdkEvent(const std::string& provider, const std::string& eventName) {
  Utils::DebugLog(EventDefine::DebugType::Ad,
                  core::Format("ad event stat name={0};event={1}", provider, eventName));
  const auto& table = AdDesignEvents();
  const auto it = table.find(eventName);
  if (it == table.end()) return;  // closed and will-open events have no design event
  // For "admob" and "interstitial_opened" this sends "ADInterstitial:Open:admob"; the branches
  // below then add the product-analytics event and raise "ad_full_times" by 1.
  if (GAEvent* ga = Ga()) ga->SendFlow(it->second, provider);
  if (eventName == "interstitial_opened") {
    TAEvent::SendAdOpened("interstitial", provider);
    TAEvent::SendUserProps(TAEventType::ADD, "ad_full_times", std::int64_t{1});
  } else if (eventName == "rewardvideo_opened") {
    TAEvent::SendAdOpened("rewardedVideo", provider);
  } else if (eventName == "rewardvideo_finished") {
    TAEvent::SendAdFinished(provider);
    // Rewarded videos are counted on finishing, interstitials on opening, so a video that never
    // reports its finish leaves this total unchanged.
    TAEvent::SendUserProps(TAEventType::ADD, "ad_reward_times", std::int64_t{1});
  }
}

void AnalyticsManager::OnAdWillOpen(const std::string& provider) {
  FirebaseEvent::OnEvent("fa_ad_view");
  ea::Attribution& af = ea::AttributionService();
  af.LogEvent("af_all_ad_view", {{"af_ad_view", std::string("all")}});
  // Variants of one network share an event: "admobbid" sends "af_all_ad_view" and
  // "af_admob_ad_view", and a provider in neither list sends only the first.
  if (provider == "fb" || provider == "fb2")
    af.LogEvent("af_fb_ad_view", {{"af_ad_view", std::string("fb")}});
  if (provider == "admob" || provider == "admob2" || provider == "admobbid")
    af.LogEvent("af_admob_ad_view", {{"af_ad_view", std::string("admob")}});
}

void AnalyticsManager::OnAdValueGet(const std::string& adType, double microUnits, bool connectorEnabled) {
  // 2500 micro-units become 0.0025. The amount is labelled USD below without conversion, so
  // callers must pass dollars.
  const double revenue = microUnits / 1000000.0;
  if (connectorEnabled)
    ea::AttributionService().LogAdRevenue("admob", "admob", revenue, "USD", {{"ad_type", adType}});
  FirebaseEvent::OnEvent("fa_ad_impression_value",
                         {{ea::AppAnalytics::kParameterValue, revenue},
                          {ea::AppAnalytics::kParameterCurrency, std::string("USD")}});
}

void AnalyticsManager::OnBiddingAdapterState(const std::string& adapter, bool ready) {
  if (GAEvent* ga = Ga())
    ga->SendFlow(ready ? "ADAdmobBidding:Ready:{0}" : "ADAdmobBidding:NotReady:{0}", adapter);
}

}  // namespace TesvoGame
