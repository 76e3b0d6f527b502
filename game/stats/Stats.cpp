/*
 * Tracks score, moves and playing time of one game and converts them to and from JSON. Time has
 * two parts: timeElapse holds the seconds already folded in, and startTime marks the stretch still
 * running while pause is false. AddMoves starts that stretch and Pause folds it in. SetWin and
 * ToJsonString read timeElapse alone, so Pause must run before them or the current stretch is left
 * out of the bonus and the save.
 */
#include "game/stats/Stats.h"

#include <limits>

#include "engine/base/Log.h"
#include "game/core/Format.h"
#include "game/stats/RecordJson.h"
#include "game/stats/StatsTime.h"

namespace game {

Stats::Stats() {
  Reset();
}

void Stats::Reset() {
  startTime = 0;
  timeElapse = 0;
  wands = 0;
  undo = 0;
  hints = 0;
  score = 0;
  moves = 0;
  deadTimes = 0;
  pause = true;
  reason.clear();
  lastFormatTime = "00:00";
}

void Stats::StartCounting() {
  // AddMoves comes here only while paused; on a running clock a new stamp would drop the seconds
  // since the old one.
  startTime = stats_time::UtcSeconds();
  pause = false;
}

void Stats::Pause() {
  if (!pause && startTime != 0) {
    ClampTimeElapse(timeElapse + stats_time::Interval(startTime, stats_time::UtcSeconds()));
  }
  pause = true;
}

void Stats::AddMoves() {
  if (pause) StartCounting();
  ++moves;
}

int Stats::Move2Site() {
  score += 10;
  return 10;
}

int Stats::MoveOutSite() {
  score -= 10;
  if (score < 0) score = 0;
  // The return value is the nominal change: from a score of 4 the score ends at 0, yet -10 is
  // returned.
  return -10;
}

int Stats::FlipCard() {
  score += 5;
  return 5;
}

int Stats::DrawCard() {
  score += 5;
  return 5;
}

void Stats::MinusScore(int s) {
  if (s <= 0) return;
  score -= s;
  if (score < 0) score = 0;
}

int Stats::SetWin() {
  if (timeElapse == 0 || moves == 0) return 0;
  // With 120 seconds and 40 moves this is 80 * 2 + 300 * 1 = 460. Over 300 seconds or over 52
  // moves the matching part is 0.
  const int bonus = 80 * (300 / timeElapse) + 300 * (52 / moves);
  score += bonus;
  return bonus;
}

std::string Stats::FormatClock(std::int64_t t) {
  // 3725 seconds gives 01:02:05; 125 seconds takes the shorter form below and gives 02:05.
  if (t >= 3600 || t <= -3600) return core::Format("{0:D2}:{1:D2}:{2:D2}", t / 3600, t % 3600 / 60, t % 60);
  return core::Format("{0:D2}:{1:D2}", t % 3600 / 60, t % 60);
}

const std::string& Stats::time() {
  if (startTime != 0 && !pause) {
    const std::int64_t t = stats_time::Interval(startTime, stats_time::UtcSeconds()) + timeElapse;
    lastFormatTime = FormatClock(t);
  }
  return lastFormatTime;
}

std::string Stats::ToJsonString() const {
  record_json::Json json;
  json["score"] = score;
  json["moves"] = moves;
  json["timeElapse"] = timeElapse;
  json["wands"] = wands;
  json["undo"] = undo;
  json["hints"] = hints;
  json["reason"] = reason;
  json["deadTimes"] = deadTimes;
  return json.dump();
}

bool Stats::FromJsonString(const std::string& data) {
  std::string error;
  const auto json = record_json::ParseObject(data, error);
  if (!json) {
    engine::log::Warning("Stats FromJsonString: " + error + "; the running game starts from zero");
    Reset();
    return false;
  }
  // Reading into a fresh record makes a missing member 0 or empty instead of keeping the previous
  // game's figure.
  StatsData saved;
  const char* record = "Stats";
  record_json::Read(*json, "score", saved.score, record);
  record_json::Read(*json, "moves", saved.moves, record);
  record_json::Read(*json, "timeElapse", saved.timeElapse, record);
  record_json::Read(*json, "wands", saved.wands, record);
  record_json::Read(*json, "undo", saved.undo, record);
  record_json::Read(*json, "hints", saved.hints, record);
  record_json::Read(*json, "reason", saved.reason, record);
  record_json::Read(*json, "deadTimes", saved.deadTimes, record);

  // The pairs hold pointers, so AtLeast changes saved itself although each pair is copied.
  for (auto [field, name] : {std::pair{&saved.wands, "wands"},
                             {&saved.undo, "undo"},
                             {&saved.hints, "hints"},
                             {&saved.deadTimes, "deadTimes"}})
    record_json::AtLeast(*field, 0, name, record);
  score = saved.score < 0 ? 0 : saved.score;
  moves = saved.moves < 0 ? 0 : saved.moves;
  ClampTimeElapse(saved.timeElapse);
  wands = saved.wands;
  undo = saved.undo;
  hints = saved.hints;
  reason = saved.reason;
  deadTimes = saved.deadTimes;
  lastFormatTime = "00:00";
  // time() returns this text as it is until the clock starts again.
  lastFormatTime = FormatClock(timeElapse);
  return true;
}

void Stats::ClampTimeElapse(std::int64_t seconds) {
  // Played time is never negative (an old save made with a clock set back) and stays
  // within the saved 32-bit member.
  if (seconds < 0) seconds = 0;
  if (seconds > std::numeric_limits<int>::max()) seconds = std::numeric_limits<int>::max();
  timeElapse = static_cast<int>(seconds);
}

}  // namespace game
