// The level table ("Levels/Exp"): per level, the star experience needed to leave it
// and its medal picture. The level and the experience themselves live in the
// statistics record (`LV`, `starExp`).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/core/CsvUtil.h"
#include "game/core/LineReader.h"
#include "game/core/Singleton.h"

namespace game {

// One row of "Levels/Exp".
struct ExpObjectCsv {
  std::string id;
  int level = 0;
  int expValue = 0;  // experience needed to leave this level
  int medal = 0;     // number of the medal picture "medal_lv{0}"

  static void DescribeCsv(core::CsvSchema<ExpObjectCsv>& s) {
    s.Field("id", &ExpObjectCsv::id)
        .Field("level", &ExpObjectCsv::level)
        .Field("expValue", &ExpObjectCsv::expValue)
        .Field("medal", &ExpObjectCsv::medal);
  }
};

// What one star reward does to the stored level and experience.
struct ExpRewardResult {
  int level = 1;             // the level before the reward
  int expBefore = 0;         // the experience before the reward
  int expAfter = 0;          // the experience shown at the end (stored unless atLastLevel)
  int expValue = 0;          // the need of `level`
  bool levelUp = false;      // the level was completed and the next row exists
  bool atLastLevel = false;  // the level was completed but the table has no next row
  int nextExpValue = 0;      // the need of the next level when levelUp
};

class ExpManager : public Singleton<ExpManager> {
 public:
  static constexpr const char* tablePath = "Levels/Exp";

  std::vector<ExpObjectCsv> expObjects;  // rows in file order

  // Loads the table from the resource; an unreadable table leaves it empty (logged).
  void Init();
  // Loads the table from text (tests and tools).
  bool LoadFrom(core::LineReader& reader);
  // The first row of `level`, or nothing.
  const ExpObjectCsv* GetExpData(int level) const;

  // Adds `value` stars to the stored experience: below the level's need it is stored;
  // reaching the need moves to the next level with the overflow (at most one level
  // per reward); at the last level of the table nothing is stored. A level without a
  // row (or with a need of 0 or less) stores nothing and logs a line.
  ExpRewardResult AddExp(int value);

  // The badge's bar width for `exp` of `need` at `fullWidth` (0 when need <= 0).
  static float BarWidth(int exp, int need, float fullWidth);
};

}  // namespace game
