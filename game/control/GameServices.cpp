/*
 * Turns the running game's account into a JSON record and back, and counts helper uses one at a
 * time.
 */
#include "game/control/GameServices.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace game {

std::string BasicGameStats::ToJsonString() const {
  nlohmann::ordered_json j;
  j["score"] = keeper.score;
  j["moves"] = keeper.moves;
  // Only time already banked by Pause is written; the stretch of a clock still counting is not in
  // it.
  j["timeElapse"] = timeElapse;
  j["wands"] = helpers.wands;
  j["undo"] = helpers.undos;
  j["hints"] = helpers.hints;
  j["reason"] = reason;
  j["deadTimes"] = 0;
  return j.dump();
}

bool BasicGameStats::FromJsonString(const std::string& text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  // Resetting before the check leaves a fresh record when the text is not a JSON object, and a
  // stopped clock either way.
  Reset();
  if (j.is_discarded() || !j.is_object()) return false;
  keeper.score = j.value("score", 0);
  keeper.moves = j.value("moves", 0);
  timeElapse = j.value("timeElapse", 0);
  reason = j.value("reason", std::string());
  helpers.wands = std::max(0, j.value("wands", 0));
  helpers.undos = std::max(0, j.value("undo", 0));
  helpers.hints = std::max(0, j.value("hints", 0));
  return true;
}

void BasicGameStats::CountHelper(Helper helper) {
  switch (helper) {
    case Helper::hint:
      ++helpers.hints;
      return;
    case Helper::undo:
      ++helpers.undos;
      return;
    case Helper::wand:
      ++helpers.wands;
      return;
  }
}

}  // namespace game
