/*
 * Fills the slots through which the game's table and dialogs, the ad facade and analytics reach
 * each other. The installed lambdas look up their singleton when called, so a link holds no
 * pointer to a service and copes with one that is absent. Install first shares the service
 * settings, which must therefore have been read before it runs, and then fills one group of slots
 * after another. The bus listener is the one link that needs a kept handle: without it neither a
 * second Install nor Uninstall could take the old listener off.
 */
#include "game/sdk/startup/SdkGameLinks.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/routine/RoutineRunner.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/GameFacts.h"
#include "game/analytics/NotificationSender.h"
#include "game/core/PubSub.h"
#include "game/goals/MagicWandUi.h"
#include "game/sdk/ads/AdConfig.h"
#include "game/sdk/ads/AdSdk.h"
#include "game/sdk/ads/InterstitalController.h"
#include "game/sdk/selfad/SelfAd.h"
#include "game/sdk/services/DataGDPRConfirm.h"
#include "game/sdk/services/RateController.h"
#include "game/sdk/services/RemoteConfig.h"
#include "game/sdk/services/ServiceSettings.h"
#include "game/sdk/services/WatchDog.h"
#include "game/sdk/startup/AnalyticsDownloads.h"
#include "game/stats/DataStatistics.h"
#include "game/ui/UIGameLink.h"

namespace game {
namespace {

using TesvoGame::AnalyticsManager;
using TesvoGame::NotificationSender;
using TesvoSDK::AdSdk;

// The facade's rewarded video as the game's screens ask for it.
class FacadeRewardedVideo final : public RewardedVideo {
 public:
  bool IsVideoReady() override {
    AdSdk* sdk = AdSdk::Instance();
    return sdk && sdk->canWatchVideo();
  }
  // Without a facade the finish callback is dropped and does not run.
  void ShowRewardedVideo(std::function<void()> videoFinishCallback) override {
    if (AdSdk* sdk = AdSdk::Instance()) sdk->ShowRewardedVideo(std::move(videoFinishCallback));
  }
};

// A static object, because RewardedVideo::Install is given its address and the link outlives the
// call.
FacadeRewardedVideo& Video() {
  static FacadeRewardedVideo video;
  return video;
}

// The remote-configuration service as the ad policy reads it.
class CloudAdConfigSource final : public TesvoSDK::AdConfigSource {
 public:
  void Init(std::function<void()> onReady) override {
    // Set before Init, so an answer that arrives during Init already finds the callback.
    config_.onAdConfigReady = std::move(onReady);
    config_.Init();
  }
  std::string GetValue(const std::string& key) override { return config_.GetValue(key); }

 private:
  TesvoSDK::CloudRemoteConfig config_;
};

// The host (and port) of an https:// address, or "" for any other address. The
// allow-list addresses are https:// on that host.
std::string HttpsHostOf(const std::string& url) {
  // Cuts at the first slash, question mark or hash: what follows the scheme as
  // "host:8443/data?x=1" gives "host:8443". With none of them the whole rest is the host. The
  // comparison is case-sensitive, so an upper-case scheme gives "".
  constexpr std::string_view scheme = "https://";
  if (url.compare(0, scheme.size(), scheme) != 0) return {};
  const std::string rest = url.substr(scheme.size());
  return rest.substr(0, rest.find_first_of("/?#"));
}

// RemoveListener needs the same callback object that AddListener returned, so it is kept here
// between calls; an empty one means nothing is registered.
core::Callback<TesvoSDK::AdConfig*>& StatisticsListener() {
  static core::Callback<TesvoSDK::AdConfig*> listener;
  return listener;
}

void InstallSdkHooks() {
  AdSdk* sdk = AdSdk::Instance();
  // Without a facade none of the links below are made, the rate record's and the remote
  // configuration's included.
  if (!sdk) return;
  sdk->hooks.watchDogBlocksAds = [] {
    TesvoSDK::WatchDog* dog = TesvoSDK::WatchDog::Instance();
    // Missing records fall on the cautious side: no watchdog counts as blocking ads, and no
    // consent record counts as no consent to personalised ads.
    return !dog || dog->isDog;
  };
  sdk->hooks.isRated = [] {
    TesvoSDK::RateController* rate = TesvoSDK::RateController::Instance();
    return rate && rate->rated();
  };
  sdk->hooks.gdprConsent = [] {
    TesvoSDK::DataGDPRConfirm* record = TesvoSDK::DataGDPRConfirm::Instance();
    return record && record->PersonalisedAdsAllowed();
  };
  if (TesvoSDK::RateController* rate = TesvoSDK::RateController::Instance())
    rate->getRatePopTimes = [] {
      AdSdk* s = AdSdk::Instance();
      return s ? s->GetRatePopTimes() : 0;
    };
  // A factory, so a caller gets a fresh source with its own ready callback at each call.
  TesvoSDK::AdConfig::createRemoteConfig = [] { return std::make_shared<CloudAdConfigSource>(); };
}

void RemoveStatisticsOptions() {
  if (!StatisticsListener()) return;
  try {
    TesvoSDK::PubSub::RemoveListener(TesvoSDK::AdConfig::AD_CONFIG_INITED, StatisticsListener());
  } catch (const std::exception&) {
    // The bus was cleared meanwhile: nothing is left to remove.
  }
  // Emptied even when the removal threw, so a second call returns at the first line.
  StatisticsListener() = {};
}

// Listened to afresh on every install, so exactly one listener stays on the bus.
void InstallStatisticsOptions() {
  RemoveStatisticsOptions();
  StatisticsListener() =
      TesvoSDK::PubSub::AddListener(TesvoSDK::AdConfig::AD_CONFIG_INITED, [](TesvoSDK::AdConfig* config) {
        if (DataStatistics* stats = DataStatistics::Instance(); stats && config)
          stats->ReadGameOptions(config->GetGameOpts());
      });
}

void InstallTableLink() {
  GameSdkLink& link = GameControl::sdkLink;
  link.breakPoint = [] {
    InterstitalController* gate = InterstitalController::Instance();
    // The wait is a coroutine run by the engine, so the table's call returns without waiting for
    // the advert.
    if (gate) engine::Timing::RunCoroutine(gate->WaitForInterstitial(nullptr));
  };
  link.gameStarted = [](const GamePlayFacts& f) { AnalyticsManager::OnGameStart(SdkGameLinks::ReportOf(f)); };
  link.gameWon = [](const GamePlayFacts& f) { AnalyticsManager::OnGameWin(SdkGameLinks::ReportOf(f)); };
  link.gameFailed = [](const GamePlayFacts& f) { AnalyticsManager::OnGameFail(SdkGameLinks::ReportOf(f)); };
  link.gameUnfinished = [](const GamePlayFacts& f) {
    // The reminder is sent whether or not a round is open, while the report needs a round id to
    // refer to.
    if (NotificationSender* sender = NotificationSender::Instance())
      sender->Send(NotificationSender::LONG_TIME_NO_SEE);
    if (!f.roundId.empty()) AnalyticsManager::OnGameUnfinished(SdkGameLinks::ReportOf(f));
  };
  link.showBanner = [] {
    if (AdSdk* sdk = AdSdk::Instance()) sdk->ShowBanner();
  };
}

void InstallDialogLink() {
  UITesvo::UIGameLink& link = UITesvo::UIGameLink::Current();
  link.showBanner = [] {
    if (AdSdk* sdk = AdSdk::Instance()) sdk->ShowBanner();
  };
  link.cancelNotification = [](int id) {
    if (NotificationSender* sender = NotificationSender::Instance()) sender->Cancel(id);
  };
}

}  // namespace

TesvoGame::GameReport SdkGameLinks::ReportOf(const GamePlayFacts& facts) {
  TesvoGame::GameReport r;
  r.startType = facts.reason;
  r.gameId = facts.roundId;
  r.draw3 = facts.draw3;
  r.isReplay = facts.isReplay;
  r.move = facts.moves;
  r.duration = facts.duration;
  r.hintsUsed = facts.helpers.hints;
  r.undoUsed = facts.helpers.undos;
  r.wandUsed = facts.helpers.wands;
  r.unsolveCards = facts.unsolveCards;
  // The play count is not among the table's facts; it comes from GameFacts, or is 0 while nothing
  // supplies it.
  const TesvoGame::GameFacts& record = TesvoGame::GameFacts::Current();
  r.playTimes = record.playCount ? record.playCount() : 0;
  return r;
}

void SdkGameLinks::ShareServiceSettings() {
  const TesvoSDK::ServiceSettings& settings = TesvoSDK::ServiceSettings::Current();
  if (AdSdk* sdk = AdSdk::Instance()) sdk->settings.applicationId = settings.applicationId;
  if (TesvoSDK::SelfAd* selfAd = TesvoSDK::SelfAd::Instance()) selfAd->applicationId = settings.applicationId;
  const std::string host = HttpsHostOf(settings.assetHostUrl);
  if (!host.empty()) TesvoGame::TAEvent::defaultDomain = host;
}

void SdkGameLinks::Install() {
  RewardedVideo::Install(&Video());
  ShareServiceSettings();
  TesvoGame::TAEvent::SetDownloader(SdkTextDownloader());
  InstallSdkHooks();
  InstallStatisticsOptions();
  InstallTableLink();
  InstallDialogLink();
}

// The facade's hooks are not reset here; GameWiring::Disconnect puts their defaults back.
void SdkGameLinks::Uninstall() {
  RewardedVideo::Install(nullptr);
  TesvoGame::TAEvent::SetDownloader(nullptr);
  TesvoGame::TAEvent::defaultDomain.clear();
  TesvoSDK::AdConfig::createRemoteConfig = nullptr;
  RemoveStatisticsOptions();
  GameControl::sdkLink = {};
  // Empty lambdas rather than null, so the dialogs can go on calling these slots without a check.
  UITesvo::UIGameLink::Current().showBanner = [] {};
  UITesvo::UIGameLink::Current().cancelNotification = [](int) {};
}

}  // namespace game
