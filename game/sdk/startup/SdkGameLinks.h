// Connects the SDK, analytics and reminders to the game: the facade's rewarded video
// behind the wand, gift and daily screens, banners (also after the rate prompt), the
// interstitial gate of new deals and restarts, the table's game events, the win
// dialog's reminder cancel, the analytics downloads through the SDK's queue, and the
// SDK's own links (watchdog, rate record, consent record, remote configuration).
//
// The application id and the asset host have one home, ServiceSettings (shipped in
// "TesvoSDKConfig/services"); ShareServiceSettings() hands the id to the facade and to
// self-promotion, and the host to the analytics allow-list, which keep copies.
//
// Install() is idempotent and is called by AdInit; tests call it directly.
#pragma once

#include "game/analytics/TAEvent.h"
#include "game/control/GameControl.h"

namespace game {

struct SdkGameLinks {
  static void Install();
  // Restores every entry Install() set to its default (tests).
  static void Uninstall();
  // The analytics report of the table's facts, with the play count of the statistics.
  static TesvoGame::GameReport ReportOf(const GamePlayFacts& facts);
  // Copies the service settings' application id into the facade's and
  // self-promotion's settings, and the https:// asset host's name into the analytics'
  // allow-list host (left alone while no host is set). After the settings are read,
  // and by Install.
  static void ShareServiceSettings();
};

}  // namespace game
