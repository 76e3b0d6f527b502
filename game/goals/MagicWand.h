// The magic wand's use on the table: it picks the card the foundations most need and
// flies it there from wherever it lies, as one undoable move, in a timed sequence:
// the wand effect plays for 2 s, the card leaves its pile (a face-down card turns up
// and 0.4 s pass), then it flies to its foundation.
//
// The wand is usable only between "start_game" and "finish_game", never during
// automatic play or while a deal, restore or restart runs, and one use at a time.
// While the sequence plays the table's input is held. If the table is replaced or the
// game ends under it, the sequence ends cleanly: a card still in the air goes back to
// its place and face, and a wand whose move never happened is given back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Math.h"

namespace game {

class Table;
class CardBase;
class CardSlot;

// What the wand needs from the table controller.
class WandTableHost {
 public:
  virtual ~WandTableHost() = default;
  virtual Table& table() = 0;
  virtual bool AutoPlaying() const = 0;
  // A deal, a restore or a restart is running.
  virtual bool Busy() const = 0;
  virtual bool IsWin() const = 0;
  // Holds (true) and releases (false) the player's input on the table.
  virtual void HoldInput(bool hold) = 0;
  virtual bool CheckGameWin() = 0;
  virtual bool CheckGamePoint() = 0;
};

class MagicWand {
 public:
  static constexpr float kOpenSeconds = 2.0f;
  static constexpr float kFlipSeconds = 0.4f;
  // A flight that never reports its end (its pile was cleared) is ended after this.
  static constexpr float kFlightGuardSeconds = 3.0f;
  static constexpr const char* kTimerTag = "magic_wand";

  // Listens to "start_game", "finish_game" and "deal_info" on the game bus.
  explicit MagicWand(WandTableHost& host);
  ~MagicWand();
  MagicWand(const MagicWand&) = delete;
  MagicWand& operator=(const MagicWand&) = delete;

  // The view's parts: the effect placed at the card (turned when the card lies in the
  // first column) with its "Open" state, and the object shown while it plays.
  std::function<void(engine::Vec3 position, bool turned)> playEffect;
  std::function<void(bool)> showContent;

  bool enabled() const { return enabled_; }
  bool Playing() const { return playing_; }
  // Usable now: between start and finish of a game, no automatic play, no deal
  // running, no wand playing.
  bool IsEnabled() const;
  // Starts a use; false when refused (not enabled, no wand left, no card to bring).
  bool UseItem();
  // Ends a running sequence at once (the table is about to be replaced).
  void Abort();

  void OnStartGame();
  void OnFinishGame();
  void OnDealInfo(int gameType);

 private:
  void TakeCard();
  void FlyCard();
  void Finish();
  void EndSequence(bool refund);
  bool CardInAnyPile() const;

  WandTableHost& host_;
  bool enabled_ = false;
  bool playing_ = false;
  // The running use.
  CardBase* card_ = nullptr;
  CardSlot* source_ = nullptr;
  CardSlot* target_ = nullptr;
  int stackIndex_ = -1;
  bool faceUp_ = true;
  bool taken_ = false;     // the card left its pile
  bool recorded_ = false;  // the move is in the undo history
  int useSerial_ = 0;
  // Steps scheduled on the table and the flight's completion hold this weakly, so a
  // wand destroyed mid-sequence is never called back.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
