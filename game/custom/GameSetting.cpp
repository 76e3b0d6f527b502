/*
 * Moves the player's preferences between plain public fields and the default key-value store.
 * Creation loads the fields once; from then on they are the working copy, and the store changes
 * when Save runs. A setter compares, assigns and calls Save, which writes the whole set, so it
 * also stores fields that other code has changed directly. The setters announce nothing: callers
 * such as DataBackdrop::ChooseBackdrop broadcast after them.
 */
#include "game/custom/GameSetting.h"

#include <cstdint>
#include <limits>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace game {

namespace {

engine::KeyValueStore& Store() {
  return engine::KeyValueStore::Default();
}

// An integer entry; a missing entry, a text entry or a value outside 32 bits reads as
// the default.
void ReadInt(const char* key, int& field, int fallback) {
  field = fallback;
  // Read as 64 bits so that an oversized entry can be noticed before the cast: 3000000000 exceeds
  // 2147483647, so the field keeps the fallback assigned above.
  const std::int64_t value = Store().GetInt(key, fallback);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    engine::log::Warning(std::string("GameSetting ") + key + " holds " + std::to_string(value) +
                         ", outside the range of a setting; the default " + std::to_string(fallback) +
                         " applies");
    return;
  }
  field = static_cast<int>(value);
}

void ReadText(const char* key, std::string& field, const char* fallback) {
  field = Store().GetString(key, fallback);
}

}  // namespace

GameSetting::GameSetting() {
  Load();
}

// Overwrites the fields, so changes not yet saved are lost. The defaults repeat the initialisers
// in the class and must stay equal to them.
void GameSetting::Load() {
  // Each entry with its default, so a missing entry reads as the default even when
  // Load runs again after the fields were changed.
  ReadInt("hint", hint, 1);
  ReadInt("sound", sound, 1);
  ReadInt("cardMode", cardMode, 1);
  ReadInt("timeMoves", timeMoves, 1);
  ReadInt("leftHanded", leftHanded, 0);
  ReadInt("scoring", scoring, 1);
  ReadText("backdrop", backdrop, "BG01");
  ReadText("cardback", cardback, "Card-Back-BG-01");
  ReadInt("style", style, 0);
  ReadInt("googleSigned", googleSigned, 0);
  ReadInt("notify", notify, 1);
  ReadInt("rateNotice", rateNotice, 1);
  ReadInt("newCardbackNotice", newCardbackNotice, 1);
  ReadInt("newInviteCardbackNotice", newInviteCardbackNotice, 1);
  ReadInt("firstPlay", firstPlay, 1);
  ReadText("lastDailyNotice", lastDailyNotice, "");
  // Empty means that the player has not chosen yet; Localization::InitLanguage then goes by the
  // device language.
  ReadText("language", language, "");
  ReadInt("inviteNotice", inviteNotice, 1);
  ReadInt("orientation", orientation, 2);
  ReadInt("themeId", themeId, 1);
}

void GameSetting::Save() {
  // One transaction for all twenty entries: after a crash either every preference of
  // this save is there or none is.
  engine::KeyValueStore& store = Store();
  store.Batch([&] {
    // The keys must match those in Load letter for letter, and a new preference needs a line in
    // both methods, or it will not survive a restart.
    store.SetInt("hint", hint);
    store.SetInt("sound", sound);
    store.SetInt("cardMode", cardMode);
    store.SetInt("timeMoves", timeMoves);
    store.SetInt("leftHanded", leftHanded);
    store.SetInt("scoring", scoring);
    store.SetString("backdrop", backdrop);
    store.SetString("cardback", cardback);
    store.SetInt("style", style);
    store.SetInt("googleSigned", googleSigned);
    store.SetInt("notify", notify);
    store.SetInt("rateNotice", rateNotice);
    store.SetInt("newCardbackNotice", newCardbackNotice);
    store.SetInt("firstPlay", firstPlay);
    store.SetString("lastDailyNotice", lastDailyNotice);
    store.SetString("language", language);
    store.SetInt("inviteNotice", inviteNotice);
    store.SetInt("newInviteCardbackNotice", newInviteCardbackNotice);
    store.SetInt("orientation", orientation);
    store.SetInt("themeId", themeId);
  });
}

// The setters return early on an equal value because a Save rewrites every entry: SetTheme(3)
// writes once, and a second SetTheme(3) writes nothing.
void GameSetting::SetCardback(const std::string& value) {
  if (cardback == value) return;
  cardback = value;
  Save();
}

void GameSetting::SetCardFront(int value) {
  if (style == value) return;
  style = value;
  Save();
}

void GameSetting::SetBackdrop(const std::string& value) {
  if (backdrop == value) return;
  backdrop = value;
  Save();
}

// Takes the name unchecked; Localization::ChangeLanguage makes sure that the table has it before
// calling.
void GameSetting::SetLanguage(const std::string& value) {
  if (language == value) return;
  language = value;
  Save();
}

void GameSetting::SetOrientation(int value) {
  if (orientation == value) return;
  orientation = value;
  Save();
}

void GameSetting::SetTheme(int id) {
  if (themeId == id) return;
  themeId = id;
  Save();
}

}  // namespace game
