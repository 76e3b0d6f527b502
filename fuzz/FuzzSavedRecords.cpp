// Saved piles and statistics records as the store holds them: the first byte picks the
// record, the rest is its text.
#include "engine/testing/TestHost.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/GameSaveData.h"
#include "game/goals/DataMagicWand.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/Stats.h"
#include "game/stats/TotalStats.h"
#include "game/table/CardSlot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  // Made once and never destroyed: the game's buses and singletons are static too,
  // and nothing may outlive them on the way out.
  static engine::TestHost& host = *new engine::TestHost();
  (void)host;
  if (size == 0) return 0;
  const std::string text = fuzz::Text(data + 1, size - 1);
  std::string error;
  switch (data[0] % 5) {
    case 0:
      if (const auto pile = game::ParseSlotData(text)) {
        for (auto role : {game::CardSlot::Type::deck, game::CardSlot::Type::draw, game::CardSlot::Type::site,
                          game::CardSlot::Type::anchor})
          (void)game::ImpossiblePileReason(role, *pile);
        (void)game::SlotDataToJson(*pile);
      }
      break;
    case 1: {
      game::TotalStats::Stats record;
      if (game::TotalStats::Stats::FromJsonString(text, record, error) &&
          (record.gamePlayed < record.gameWon || record.gameWon < 0))
        __builtin_trap();  // read counts are always in range
      break;
    }
    case 2: {
      game::DataStatistics::DataStatisticsSave record;
      if (game::DataStatistics::DataStatisticsSave::FromJsonString(text, record, error) &&
          record.playtimes < 0)
        __builtin_trap();
      break;
    }
    case 3:
      (void)game::Stats::Instance()->FromJsonString(text);
      break;
    default:
      (void)core::FromJsonText<game::DataMagicWand::MagicWandSaver>(text, "magicWand");
      break;
  }
  return 0;
}
