// The game's one entry to analytics: start-up and resume, the game events, the ad
// events of the SDK bus and the few screen events, each sent to every service that
// reports it. Nothing here waits for a service.
//
//   TesvoGame::AnalyticsManager::StartUp();               // once, after the loading screen
//   TesvoGame::AnalyticsManager::OnGameWin(report);
//   TesvoGame::AnalyticsManager::OnAdSdkEvent("admob", "interstitial_opened");
#pragma once

#include <string>

#include "game/analytics/TAEvent.h"

namespace TesvoGame {

class AnalyticsManager {
 public:
  // The attribution service's developer key: a deployment secret, never logged or
  // stored by the game (empty on the desktop).
  static inline std::string attributionDevKey;

  // The loading screen's step: the app-analytics service's dependency check.
  static void InitFirebase();
  // The SDK start-up's analytics steps: the attribution service is started, then the
  // daily counters, the game-analytics service, the product-analytics start-up and
  // "first_game_start_time". Also creates the per-frame timers and installs the
  // goals' analytics link.
  static void StartUp();
  // The application is resumed: "last_game_start_time".
  static void OnResume();

  // A deal starts (new, daily, random, or a restart when `r.isReplay`).
  static void OnGameStart(const GameReport& r);
  static void OnGameWin(const GameReport& r);
  // A game that was not won is left for a new deal or a restart.
  static void OnGameFail(const GameReport& r);
  // The application is paused during a game in progress.
  static void OnGameUnfinished(const GameReport& r);
  static void OnHintUsed(const std::string& roundId);
  static void OnUndoUsed(const std::string& roundId);
  static void OnStatsOpen();

  // An ad life-cycle event of the SDK bus: `eventName` is the event's own name
  // ("interstitial_opened", ...), `provider` the adapter's provider name.
  static void OnAdSdkEvent(const std::string& provider, const std::string& eventName);
  // An adapter raised "ad_will_open".
  static void OnAdWillOpen(const std::string& provider);
  // The first ad network reported paid revenue, in micro-units.
  static void OnAdValueGet(const std::string& adType, double microUnits, bool connectorEnabled);
  // The first ad network reported a mediation adapter's state in bidding mode.
  static void OnBiddingAdapterState(const std::string& adapter, bool ready);
};

}  // namespace TesvoGame
