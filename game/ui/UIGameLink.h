// What the game dialogs ask of the rest of the game, in one place.
//
// Every entry is a plain function. The main scene's composition root
// (game/shell/GameWiring.h) connects every one of them when the scene loads and checks
// that none is left at its default. The defaults keep a dialog usable on its own: the
// table controller's entries forward to game::GameControl::gameControl when it exists
// (safe answers otherwise), the others answer "nothing recorded" and do nothing.
// Tests replace any entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/time/Clock.h"

namespace UITesvo {

struct UIGameLink {
  // ---- the table controller ----
  std::function<bool()> gameInit;  // no game started yet
  std::function<bool()> isWin;
  std::function<bool()> autoPlaying;  // the table finishes by itself: dialogs stay shut
  std::function<int()> gameType;      // 0 normal, 1 daily, 2 random, 3 vegas
  std::function<engine::DateTime()> gameDateTime;
  std::function<void(const std::string& reason, bool showAd)> startNewGame;
  std::function<void()> startRandomGame;
  std::function<void()> restartGame;
  std::function<void()> setEmptyHistory;
  // ---- the screen shell ----
  std::function<void()> showBanner;        // portrait banner advert
  std::function<void()> hideCards;         // the table hides its cards behind the win dialog
  std::function<void()> refreshDailyTip;   // hook: the bottom bar's daily marker
  std::function<void(bool)> showThemeTip;  // hook: the bottom bar's theme marker
  std::function<void(const std::string&)> playSound;
  // ---- hook: daily challenge record ----
  std::function<bool(const engine::DateTime&, int score)> dailyIsMonthTopScore;
  std::function<bool(const engine::DateTime&)> dailyIsSolved;
  std::function<int(const engine::DateTime&)> dailyCompleteDays;  // complete days of the date's month
  std::function<void(const engine::DateTime&, int score)> dailySetScore;
  // ---- hook: themes (wins at which a theme unlocks) ----
  std::function<std::vector<int>()> themeUnlockWins;
  // ---- hook: local notifications ----
  std::function<void(int id)> cancelNotification;
  // ---- hook: the gift bar of the win dialog ----
  // Starts the bar's fill animation; it broadcasts "gift_progress_anim_completed"
  // when done. Without a gift bar the button row shows when the wait ends.
  std::function<void()> giftProgressStart;
  std::function<void()> giftClaimTick;
  // ---- hook: the rate prompt; true when it opened ----
  std::function<bool()> showRate;

  // The link in use. Reset() brings back the defaults (tests).
  static UIGameLink& Current();
  static void Reset();
  static UIGameLink Defaults();
};

// Plays a sound effect by name ("victory-wav") from "Sound/".
void PlayUISound(const std::string& name);

}  // namespace UITesvo
