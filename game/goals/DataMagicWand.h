// The player's magic wands: the stored count (5 for a new player) and the video
// fetches of the rolling 24-hour window (at most MAX_TIMES), under "magicWand".
#pragma once

#include <cstdint>

#include "game/core/Json.h"
#include "game/core/Singleton.h"

namespace game {

class DataMagicWand : public Singleton<DataMagicWand> {
 public:
  static constexpr int MAX_TIMES = 10;
  static constexpr const char* SAVE_KEY = "magicWand";
  static constexpr const char* MAGIC_WAND_COUNT_UPDATED = "magic_wand_count_updated";
  static constexpr const char* AFTER_FETCH_MAGIC_WAND = "after_fetch_magic_wand";
  static constexpr int kNewPlayerCount = 5;
  static constexpr std::int64_t kWindowSeconds = 86400;

  struct MagicWandSaver {
    int count = kNewPlayerCount;
    int fetchTimesToday = 0;
    int lastFetchTime = 0;  // UTC seconds of the last video fetch; 0 = never

    RECORD_JSON_FIELDS(MagicWandSaver, count, fetchTimesToday, lastFetchTime)
  };

  MagicWandSaver dataSave;

  // Loads the record (absent or unreadable: a new one, saved; a damaged text is kept
  // under "magicWand_damaged"), then Check().
  void Init();
  void Save();
  // Starts a new window unless the last fetch lies 0..86400 seconds back (a clock set
  // back before the last fetch starts one too).
  void Check();
  int GetCount() const { return dataSave.count; }
  int GetTimes() const;
  // Adds `num` (negative to spend), saves, broadcasts the change and sets the
  // analytics property "wand_count".
  void UpdateCount(int num);
  void UpdateFetchTime();
  // One video fetch of `num` wands.
  void Fetch(int num);
};

}  // namespace game
