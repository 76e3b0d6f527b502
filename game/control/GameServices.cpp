#include "game/control/GameServices.h"

#include <nlohmann/json.hpp>

namespace game {

std::string BasicGameStats::ToJsonString() const {
  nlohmann::ordered_json j;
  j["score"] = keeper.score;
  j["moves"] = keeper.moves;
  j["timeElapse"] = timeElapse;
  j["wands"] = 0;
  j["undo"] = 0;
  j["hints"] = 0;
  j["reason"] = reason;
  j["deadTimes"] = 0;
  return j.dump();
}

bool BasicGameStats::FromJsonString(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  Reset();
  if (j.is_discarded() || !j.is_object()) return false;
  keeper.score = j.value("score", 0);
  keeper.moves = j.value("moves", 0);
  timeElapse = j.value("timeElapse", 0);
  reason = j.value("reason", std::string());
  return true;
}

}  // namespace game
