// The services the table controller uses from other subsystems: the saved-game store,
// the running game's statistics, the persistent records, the settings and the game bus.
// The controller sees them through these small interfaces; the scene wiring hands it
// the real ones, tests hand it the in-memory versions below.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/table/TableHost.h"

namespace game {

// Text entries by key; an absent key reads as the empty string. Every write is final.
class SaveStore {
 public:
  virtual ~SaveStore() = default;
  virtual std::string GetString(const std::string& key) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  // Runs the writes as one unit: after a crash either all of them are stored or none.
  virtual void Batch(const std::function<void()>& writes) { writes(); }
};

class MemoryStore : public SaveStore {
 public:
  std::string GetString(const std::string& key) override {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
  std::map<std::string, std::string> values;
};

// How often the player leaned on the game's helpers during one game.
struct HelperCounts {
  int hints = 0;  // hints asked for that showed something
  int undos = 0;  // undos that took a move back
  int wands = 0;  // magic wands spent
};

// The running game's score, moves and clock, with its saved record.
class GameStats : public ScoreKeeper {
 public:
  enum class Helper { hint, undo, wand };

  // Zeroes the score, moves, clock, reason and helper counts.
  virtual void Reset() = 0;
  virtual void Pause() = 0;
  // The clock is counting (it starts with a game's first move).
  virtual bool Counting() const = 0;
  virtual void SetReason(const std::string& reason) = 0;
  // One more use of a helper in this game; the counts are saved with the record.
  virtual void CountHelper(Helper helper) = 0;
  virtual HelperCounts Helpers() const = 0;
  // Seconds played in this game, the stretch since the clock last started included.
  virtual int PlayedSeconds() const = 0;
  virtual std::string ToJsonString() const = 0;
  // False (and a fresh record) when the text does not parse.
  virtual bool FromJsonString(const std::string& text) = 0;
};

// The persistent records the deal choice and the win lean on.
class ProgressRecords {
 public:
  virtual ~ProgressRecords() = default;
  virtual int WinTimes() const = 0;
  virtual int DifficultyPoint() const = 0;  // -1 during the protected phase
  virtual int Protect() const = 0;          // DP_PROTECT
  virtual int DpUp() const = 0;             // DP_UP
  virtual int DpDown() const = 0;           // DP_DOWN
  virtual void UpdateDifficultyPoint(int delta) = 0;
  virtual void SetLastPlayRoundId(int id) = 0;
  // An unfinished game of this draw mode was abandoned: one lost game.
  virtual void RecordLostGame(int cardMode) = 0;
  // A win of a normal or random deal (or of a resumed game).
  virtual void SetWinResult(bool daily) = 0;
};

// The player's preferences the table reads.
struct TableSettings {
  int cardMode = 1;
  int hint = 1;
  int sound = 1;
  int leftHanded = 0;
};

// A running-game account with the table's scoring rules and a clock of whole seconds
// read through `now`.
class BasicGameStats : public GameStats {
 public:
  explicit BasicGameStats(std::function<std::int64_t()> now = [] { return std::int64_t{0}; })
      : now_(std::move(now)) {}
  int Move2Site() override { return keeper.Move2Site(); }
  int MoveOutSite() override { return keeper.MoveOutSite(); }
  int FlipCard() override { return keeper.FlipCard(); }
  int DrawCard() override { return keeper.DrawCard(); }
  void AddMoves() override {
    if (!counting) {
      counting = true;
      startTime = now_();
    }
    keeper.AddMoves();
  }
  void MinusScore(int s) override { keeper.MinusScore(s); }
  int Score() const override { return keeper.score; }
  int Moves() const override { return keeper.moves; }
  void Reset() override {
    keeper = {};
    counting = false;
    timeElapse = 0;
    reason.clear();
    helpers = {};
  }
  void Pause() override {
    if (counting) timeElapse += std::max<std::int64_t>(0, now_() - startTime);
    counting = false;
  }
  bool Counting() const override { return counting; }
  void SetReason(const std::string& r) override { reason = r; }
  void CountHelper(Helper helper) override;
  HelperCounts Helpers() const override { return helpers; }
  int PlayedSeconds() const override {
    const std::int64_t running = counting ? std::max<std::int64_t>(0, now_() - startTime) : 0;
    return static_cast<int>(timeElapse + running);
  }
  std::string ToJsonString() const override;
  bool FromJsonString(const std::string& text) override;

  BasicScoreKeeper keeper;
  bool counting = false;
  std::int64_t startTime = 0;
  std::int64_t timeElapse = 0;
  std::string reason;
  HelperCounts helpers;

 private:
  std::function<std::int64_t()> now_;
};

class MemoryRecords : public ProgressRecords {
 public:
  int WinTimes() const override { return winTimes; }
  int DifficultyPoint() const override { return playtimes > protect ? difficultyPoint : -1; }
  int Protect() const override { return protect; }
  int DpUp() const override { return 20; }
  int DpDown() const override { return -60; }
  void UpdateDifficultyPoint(int delta) override {
    if (playtimes > protect) difficultyPoint = std::max(0, std::min(200, difficultyPoint + delta));
  }
  void SetLastPlayRoundId(int id) override { lastPlayRoundId = id; }
  void RecordLostGame(int mode) override {
    ++lost;
    ++playtimes;
    lastLostMode = mode;
  }
  void SetWinResult(bool) override {
    ++winTimes;
    ++playtimes;
  }

  int winTimes = 0, playtimes = 0, difficultyPoint = 0, protect = 3, lastPlayRoundId = 0, lost = 0,
      lastLostMode = 0;
};

}  // namespace game
