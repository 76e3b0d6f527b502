// Connects the SDK, analytics and reminders to the game: the facade's rewarded video
// behind the wand, gift and daily screens, banners, the interstitial gate of new deals
// and restarts, the table's game events, the win dialog's reminder cancel, and the
// SDK's own links (watchdog, rate record, consent record, remote configuration).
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
  // The analytics report of the table's facts.
  static TesvoGame::GameReport ReportOf(const GamePlayFacts& facts);
};

}  // namespace game
