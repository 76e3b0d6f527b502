// The three deal tables (daily, random, by level), split at NUL bytes, and a deal of
// each kind picked from what loaded.
#include "fuzz/FuzzSupport.h"
#include "game/control/SolvableData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  std::vector<std::string> parts = fuzz::Parts(fuzz::Text(data, size), '\0');
  parts.resize(3);
  game::SolvableData deals(1);
  deals.Load(parts[0], parts[1], parts[2]);
  if (!deals.Loaded()) return 0;
  int id = 0;
  for (int winTimes : {0, 5, 500}) {
    game::DealPlayer player;
    player.winTimes = winTimes;
    player.difficultyPoint = winTimes - 3;
    (void)deals.GetRoundByDp(player, id);
  }
  (void)deals.GetDailyRound(static_cast<int>(size % 400));
  (void)deals.GetRandomRound(id);
  return 0;
}
