/*
 * Gives the dialogs default entries for their calls into the rest of the game, and plays their
 * sound effects. Dialogs fetch the one shared link through Current() and call its entries, which
 * wiring code or tests may have replaced. The table entries forward to the game controller, while
 * most others return fixed answers or do nothing. PlayUISound is itself the default playSound
 * entry.
 */
#include "game/ui/UIGameLink.h"

#include <map>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "game/control/GameControl.h"
#include "game/custom/GameSetting.h"
#include "game/custom/SoundManager.h"

namespace UITesvo {

namespace {

game::GameControl* Control() {
  return game::GameControl::gameControl;
}

}  // namespace

// Each table entry asks Control() again when called, so a link built before the controller exists
// starts forwarding once it does. giftProgressStart and giftClaimTick stay empty here, and calling
// an empty std::function throws, so callers must test those two first.
UIGameLink UIGameLink::Defaults() {
  UIGameLink link;
  link.gameInit = [] { return Control() ? Control()->gameInit : true; };
  link.isWin = [] { return Control() ? Control()->isWin : false; };
  link.autoPlaying = [] { return Control() ? Control()->autoPlaying : false; };
  link.gameType = [] { return Control() ? Control()->gameType : 0; };
  link.gameDateTime = [] {
    return Control() ? Control()->gameDateTime : engine::Clock::Current().LocalNow();
  };
  link.startNewGame = [](const std::string& reason, bool showAd) {
    if (Control()) Control()->StartNewGame(reason, showAd);
  };
  link.startRandomGame = [] {
    if (Control()) Control()->StartRandomGame();
  };
  link.restartGame = [] {
    if (Control()) Control()->RestartGame();
  };
  link.setEmptyHistory = [] {
    if (Control()) Control()->SetEmptyHistory();
  };
  link.showBanner = [] {};
  link.hideCards = [] {};
  link.refreshDailyTip = [] {};
  link.showThemeTip = [](bool) {};
  link.playSound = PlayUISound;
  link.dailyIsMonthTopScore = [](const engine::DateTime&, int) { return false; };
  link.dailyIsSolved = [](const engine::DateTime&) { return false; };
  link.dailyCompleteDays = [](const engine::DateTime&) { return 0; };
  link.dailySetScore = [](const engine::DateTime&, int) {};
  link.themeUnlockWins = [] { return std::vector<int>{}; };
  link.cancelNotification = [](int) {};
  link.showRate = [] { return false; };
  return link;
}

UIGameLink& UIGameLink::Current() {
  static UIGameLink link = Defaults();
  return link;
}

// Assigns into the same static object, so references from Current() stay valid but see every
// replaced entry go back to its default.
void UIGameLink::Reset() {
  Current() = Defaults();
}

void PlayUISound(const std::string& name) {
  // The dialogs' sounds follow the player's sound setting as the table's do.
  if (game::SoundManager* sounds = game::SoundManager::Instance()) {
    sounds->PlaySound(name);
    return;
  }
  // Reached only without a SoundManager. Missing settings count as sound on; only a stored 0
  // mutes.
  const game::GameSetting* setting = game::GameSetting::Instance();
  if (setting && setting->sound == 0) return;
  // Clips belong to the audio system that loaded them: a new system starts afresh.
  static std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
  static const engine::AudioSystem* owner = nullptr;
  if (owner != &engine::AudioSystem::Current()) {
    clips.clear();
    owner = &engine::AudioSystem::Current();
  }
  auto it = clips.find(name);
  if (it == clips.end()) {
    std::shared_ptr<engine::AudioClip> clip;
    if (auto path = engine::Resources::Resolve("Sound/" + name))
      clip = engine::AudioSystem::Current().LoadClip(*path);
    if (!clip) engine::log::Warning("UI: no sound '" + name + "'");
    // A failed load is cached as a null clip too, so a missing sound is looked up and warned about
    // once per audio system, not on every play.
    it = clips.emplace(name, clip).first;
  }
  if (it->second) engine::AudioSystem::Current().PlayOneShot(it->second);
}

}  // namespace UITesvo
