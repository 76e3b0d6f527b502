// What the card table needs from the game around it. The table core knows cards,
// piles and moves; scoring, sounds, settings, the win checks and the event bus belong
// to other subsystems and reach the table only through this interface, so the rules
// run headless in tests and the controller wires the real services in.
#pragma once

#include <string>

namespace game {

// The running score, move count and clock of one game.
class ScoreKeeper {
 public:
  virtual ~ScoreKeeper() = default;
  virtual int Move2Site() = 0;    // +10, returns 10
  virtual int MoveOutSite() = 0;  // -10 (clamped at 0), returns -10
  virtual int FlipCard() = 0;     // +5, returns 5
  virtual int DrawCard() = 0;     // +5, returns 5
  virtual void AddMoves() = 0;    // one more move; starts the clock when paused
  virtual void MinusScore(int s) = 0;
  virtual int Score() const = 0;
  virtual int Moves() const = 0;
};

// A plain score keeper with the rules of the running game, used when no statistics
// service is attached (tests, tools) and as the reference for the real one.
class BasicScoreKeeper : public ScoreKeeper {
 public:
  int Move2Site() override {
    score += 10;
    return 10;
  }
  int MoveOutSite() override {
    score -= 10;
    if (score < 0) score = 0;
    return -10;
  }
  int FlipCard() override {
    score += 5;
    return 5;
  }
  int DrawCard() override {
    score += 5;
    return 5;
  }
  void AddMoves() override { ++moves; }
  void MinusScore(int s) override {
    score -= s;
    if (score < 0) score = 0;
  }
  int Score() const override { return score; }
  int Moves() const override { return moves; }

  int score = 0;
  int moves = 0;
};

class TableHost {
 public:
  virtual ~TableHost() = default;
  virtual ScoreKeeper& Score() = 0;
  // Plays a named sound effect (the sound setting is the host's business).
  virtual void PlaySound(const std::string& name) = 0;
  // Cards turned per tap on the stock: 1 or 3.
  virtual int CardMode() const = 0;
  // 0 portrait, 1 landscape: selects the column height budget.
  virtual int CurrentOrientation() const = 0;
  // Whether the table takes player input now (no win showing, no automatic play).
  virtual bool Clickable() const = 0;
  // The win check and the auto-complete check, run after accepted moves.
  virtual bool CheckGameWin() = 0;
  virtual bool CheckGamePoint() = 0;
  // Broadcast on the game bus with one int argument ("CollectingCard").
  virtual void Broadcast(const std::string& event, int value) = 0;
};

// A host with fixed answers, for tests and tools that drive the table alone.
class StandaloneHost : public TableHost {
 public:
  ScoreKeeper& Score() override { return score; }
  void PlaySound(const std::string& name) override { lastSound = name; }
  int CardMode() const override { return cardMode; }
  int CurrentOrientation() const override { return orientation; }
  bool Clickable() const override { return clickable; }
  bool CheckGameWin() override { return false; }
  bool CheckGamePoint() override { return false; }
  void Broadcast(const std::string&, int value) override { collected += value; }

  BasicScoreKeeper score;
  std::string lastSound;
  int cardMode = 1;
  int orientation = 0;
  bool clickable = true;
  int collected = 0;
};

}  // namespace game
