// The player's preferences and a few notice flags, one entry of the persistent store
// each (integer entries for numbers, text entries for names), not a JSON record.
//
// Every value is read once when the manager is created; a missing entry reads as its
// default, so a fresh install behaves as if every default had been stored and nothing
// is written until the first Save(). Code elsewhere writes the fields and calls
// Save(), or uses a change-and-save setter. Flags use 1 for on and 0 for off.
#pragma once

#include <string>

#include "game/core/Singleton.h"

namespace game {

class GameSetting : public Singleton<GameSetting> {
 public:
  // Reads every preference (see Load).
  GameSetting();

  int hint = 1;        // 1: a hint shows by itself after 5 idle seconds
  int sound = 1;       // 1: sound effects play
  int cardMode = 1;    // cards turned per stock tap: 1 or 3
  int timeMoves = 1;   // loaded and saved only
  int leftHanded = 0;  // 1: left-handed layout
  int scoring = 1;     // loaded and saved only
  std::string backdrop = "BG01";
  std::string cardback = "Card-Back-BG-01";
  int style = 0;  // card-face style
  int googleSigned = 0;
  int notify = 1;      // 1: local notifications are scheduled
  int rateNotice = 1;  // stage of the rate prompt; 0 = never again
  int newCardbackNotice = 1;
  int newInviteCardbackNotice = 1;
  int firstPlay = 1;
  std::string lastDailyNotice;  // "MM/dd/yyyy" of the last daily-challenge notice
  std::string language;         // empty: the localisation's own choice applies
  int inviteNotice = 1;
  int orientation = 2;  // 0 portrait, 1 landscape, 2 follow the device
  int themeId = 1;

  // Reads every field from its entry, with the defaults above for missing entries.
  void Load();
  // Writes all twenty entries in one batch and flushes the store.
  void Save();

  // Change-and-save setters: store the value and Save() only when it differs.
  void SetCardback(const std::string& value);
  void SetCardFront(int value);
  void SetBackdrop(const std::string& value);
  void SetLanguage(const std::string& value);
  void SetOrientation(int value);
  void SetTheme(int id);
};

}  // namespace game
