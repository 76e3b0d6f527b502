/*
 * Keeps one lifetime record for each of the two draw modes, loads both on construction and stores
 * a record again after each finished game. SetGameStats picks the record by mode, folds the game
 * in and saves it under that mode's key, while GetTotalStats merges the two on demand without
 * storing the result. In the best figures 0 means none yet, and the comparisons treat it so. The
 * IsNewBest queries compare with the stored record, so they must be asked before SetGameStats
 * takes in the same game; afterwards its own figures are already there.
 */
#include "game/stats/TotalStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/core/Format.h"
#include "game/core/GameSaveData.h"
#include "game/core/Messenger.h"
#include "game/core/MissionDefine.h"
#include "game/stats/DataStatistics.h"
#include "game/stats/RecordJson.h"

namespace game {

namespace {

// The shortest decimal text that reads back as the same double ("33.33", "100"). The
// percentages written with it lie between 0 and 100, so the plain decimal form serves
// (a general-form search would give "1e+02" for 100).
std::string PercentText(double value) {
  char buffer[64];
  // Tries more decimals until the text reads back exactly: 12.5 fails as "12" and stops at "12.5".
  // If none matches, the text with 17 decimals stands.
  for (int decimals = 0; decimals <= 17; ++decimals) {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

// The smaller of two "best" figures where 0 means none yet.
int SmallerNonZero(int a, int b) {
  // A plain minimum of 0 and 250 would give 0 and hide the only real figure.
  if (a == 0) return b;
  if (b == 0) return a;
  return std::min(a, b);
}

}  // namespace

std::string TotalStats::Stats::WinPercentage() const {
  // The first test keeps the division below from dividing by zero.
  if (gamePlayed == 0 || gameWon == 0) return "0%";
  // The ratio in single precision, then rounded to four decimals (ties to even) and
  // scaled in double precision, so 1 of 3 reads 33.33 rather than 33.329998.
  const float ratio = static_cast<float>(gameWon) / static_cast<float>(gamePlayed);
  const double rounded = std::nearbyint(static_cast<double>(ratio) * 10000.0) / 10000.0;
  return PercentText(rounded * 100.0) + "%";
}

std::string TotalStats::Stats::BestTime() const {
  if (bestTime == 0) return "--:--";
  // Minutes are not carried into hours: 3725 seconds reads 62:05.
  return core::Format("{0:D2}:{1:D2}", bestTime / 60, bestTime % 60);
}

std::string TotalStats::Stats::ToJsonString() const {
  record_json::Json json;
  json["gamePlayed"] = gamePlayed;
  json["gameWon"] = gameWon;
  json["winningStreak"] = winningStreak;
  json["lastGameResult"] = lastGameResult;
  json["bestMoves"] = bestMoves;
  json["bestScore"] = bestScore;
  json["bestTime"] = bestTime;
  json["cumulativeScore"] = cumulativeScore;
  return json.dump();
}

bool TotalStats::Stats::FromJsonString(const std::string& data, Stats& out, std::string& error) {
  // Cleared before parsing, so a false return still leaves a usable fresh record, which LoadRecord
  // then saves.
  out = Stats{};
  const auto json = record_json::ParseObject(data, error);
  if (!json) return false;
  const char* record = "TotalStats";
  record_json::Read(*json, "gamePlayed", out.gamePlayed, record);
  record_json::Read(*json, "gameWon", out.gameWon, record);
  record_json::Read(*json, "winningStreak", out.winningStreak, record);
  record_json::Read(*json, "lastGameResult", out.lastGameResult, record);
  record_json::Read(*json, "bestMoves", out.bestMoves, record);
  record_json::Read(*json, "bestScore", out.bestScore, record);
  record_json::Read(*json, "bestTime", out.bestTime, record);
  record_json::Read(*json, "cumulativeScore", out.cumulativeScore, record);
  // A best time below zero (recorded while the clock was set back) could never be
  // beaten; it counts as none.
  if (out.bestTime < 0) out.bestTime = 0;
  // 0 marks no best yet, so the next game with a non-zero count sets it.
  if (out.bestMoves < 0) out.bestMoves = 0;
  // gameWon has to be raised to 0 here before it serves as the floor for gamePlayed below, where 3
  // played and 5 won become 5 played.
  for (auto [field, name] : {std::pair{&out.gamePlayed, "gamePlayed"},
                             {&out.gameWon, "gameWon"},
                             {&out.winningStreak, "winningStreak"},
                             {&out.bestScore, "bestScore"},
                             {&out.cumulativeScore, "cumulativeScore"}})
    record_json::AtLeast(*field, 0, name, record);
  // Every game won was a game played.
  record_json::AtLeast(out.gamePlayed, out.gameWon, "gamePlayed", record);
  return true;
}

TotalStats::TotalStats() : draw1_(LoadRecord(kDraw1Key)), draw3_(LoadRecord(kDraw3Key)) {}

TotalStats::Stats TotalStats::LoadRecord(const char* key) {
  const std::string text = GameSaveData::Load(key);
  Stats record;
  if (text.empty()) {
    // The fresh record is written at once, so the next load finds a valid text under this key.
    SaveRecord(key, record);
    return record;
  }
  std::string error;
  if (!Stats::FromJsonString(text, record, error)) {
    engine::log::Error(std::string("TotalStats ") + key + " is unreadable (" + error +
                       "); a fresh record replaces it. Unreadable text: " + text);
    // Overwrites the unreadable text, which from here on exists only in the log line above.
    SaveRecord(key, record);
  }
  return record;
}

void TotalStats::SaveRecord(const char* key, const Stats& record) {
  GameSaveData::Save(key, record.ToJsonString());
}

void TotalStats::SetGameStats(int mode, bool result, int score, int moves, int time) {
  engine::log::Info(
      core::Format("TotalStats SetGameStats mode {0}, result = {1}, score = {2}, moves = {3}, time = {4}",
                   mode, result, score, moves, time));
  // A negative time (a clock set back) counts as no time at all.
  if (time < 0) time = 0;
  Stats& record = ForMode(mode);
  ++record.gamePlayed;
  DataStatistics* data = DataStatistics::Instance();
  // The record is updated whether or not DataStatistics exists; only its own counters are skipped
  // without it.
  if (data != nullptr) data->StartGame();
  if (result) {
    ++record.gameWon;
    // Sent after gameWon is raised but before the streak, the best figures and the save, so a
    // listener run at this point would see a half-updated record.
    Messenger::Broadcast(MissionDefine::WinningSteak);
    if (data != nullptr) data->AddWinTimesForGift();
    if (record.lastGameResult) ++record.winningStreak;
  }
  // Assigned after the streak test above, which needs the result of the previous game.
  record.lastGameResult = result;
  // With no best yet the figure is taken as it is. After that 0 never replaces it: from a best of
  // 120, a game of 95 moves sets 95 and one of 0 moves changes nothing.
  if (record.bestMoves == 0 || (moves != 0 && moves < record.bestMoves)) record.bestMoves = moves;
  if (record.bestScore == 0 || record.bestScore < score) record.bestScore = score;
  // The same rule as for moves, so a negative time, turned into 0 above, cannot displace a real
  // best.
  if (record.bestTime == 0 || (time != 0 && time < record.bestTime)) record.bestTime = time;
  record.cumulativeScore += score;
  SaveRecord(KeyOf(mode), record);
}

// Counts and cumulative scores add up, while a streak or a best belongs to one mode, so the better
// of the two is taken. With best moves 0 and 140 the total shows 140. lastGameResult is not merged
// and keeps its start value.
TotalStats::Stats TotalStats::GetTotalStats() const {
  Stats total;
  total.gamePlayed = draw1_.gamePlayed + draw3_.gamePlayed;
  total.gameWon = draw1_.gameWon + draw3_.gameWon;
  total.winningStreak = std::max(draw1_.winningStreak, draw3_.winningStreak);
  total.bestScore = std::max(draw1_.bestScore, draw3_.bestScore);
  total.bestMoves = SmallerNonZero(draw1_.bestMoves, draw3_.bestMoves);
  total.bestTime = SmallerNonZero(draw1_.bestTime, draw3_.bestTime);
  total.cumulativeScore = draw1_.cumulativeScore + draw3_.cumulativeScore;
  return total;
}

void TotalStats::ResetData() {
  draw1_ = Stats{};
  draw3_ = Stats{};
  // Both fresh records are saved immediately, so a restart does not bring the old figures back.
  SaveRecord(kDraw1Key, draw1_);
  SaveRecord(kDraw3Key, draw3_);
}

bool TotalStats::IsNewBestScore(int mode, int score) const {
  const Stats& record = ForMode(mode);
  engine::log::Info("IsNewBestScore mode = " + std::to_string(mode) + ", score = " + std::to_string(score) +
                    ", bestScore = " + std::to_string(record.bestScore));
  // Equalling the best is not a new best, and on a fresh record a score of 0 is none either.
  return record.bestScore < score;
}

bool TotalStats::IsNewBestMoves(int mode, int moves) const {
  const Stats& record = ForMode(mode);
  engine::log::Info("IsNewBestScore mode = " + std::to_string(mode) + ", moves = " + std::to_string(moves) +
                    ", bestMoves = " + std::to_string(record.bestMoves));
  // Without a stored best any count is new, even 0, unlike the score query, where 0 never wins.
  return moves < record.bestMoves || record.bestMoves == 0;
}

bool TotalStats::IsNewBestTime(int mode, int time) const {
  const Stats& record = ForMode(mode);
  engine::log::Info("IsNewBestScore mode = " + std::to_string(mode) + ", time = " + std::to_string(time) +
                    ", bestTime = " + std::to_string(record.bestTime));
  // Strictly faster or first: against a best of 90 seconds, 90 is not new and 89 is.
  return time < record.bestTime || record.bestTime == 0;
}

}  // namespace game
