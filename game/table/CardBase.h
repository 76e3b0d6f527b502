// One of the 52 playing cards: its identity, its face, whether it takes input, what it
// is doing, the pile that holds it, and where it is on the table.
//
// World units. The table lives in a world whose screen is 2 units tall (the engine
// camera's default). Pile offsets are written in table units, the pixels of the 720 x 1280
// reference screen (1280 x 720 in landscape), and turned into world units by the
// table's `unit`: 2 / 1280 in portrait (`kWorldPerTableUnit`, the card canvas scale) and
// 2 / 720 in landscape, smaller when a narrow window must fit the table's width. With
// that choice the table's fixed numbers keep their intended meaning: a card has arrived
// when its squared distance to the target is below 0.001 (about 0.03 units, 20 reference
// pixels, invisible at the end of an eased flight); the drop hit box of 10 x 20 world
// units covers the whole screen, so every legal pile is a drop candidate and the nearest
// one wins; a drag step is the pointer's offset in pixels scaled by 720 / screen height,
// which the 2-unit-tall world counts as 2 / 720 units each, so the card stays under the
// pointer at any window size.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "game/table/Easing.h"

namespace game {

inline constexpr float kWorldPerTableUnit = 2.0f / 1280.0f;

class CardSlot;

class CardBase {
 public:
  enum class Suit { Diamonds = 0, Hearts = 1, Spades = 2, Clubs = 3 };
  enum class State { ide = 0, click = 1, drag = 2, shake = 3, move = 4, flip = 5, auto_move = 6 };

  struct CardData {
    int suit = 0;
    int rank = 1;
    bool flip = false;
  };

  // Lengths of the two card clips ("AM_Card_Shake", "AM_Card_Show"); their end events
  // return the card to idle.
  static constexpr float kShakeClipSeconds = 0.3f;
  static constexpr float kFlipClipSeconds = 0.22f;

  CardBase(int suit, int rank);

  int suit = 0;
  int rank = 1;
  State state = State::ide;
  CardSlot* slot = nullptr;
  float scaleDiff = 1;
  engine::Vec3 myPosition;

  bool flip() const { return flip_; }
  bool clickable() const { return clickable_; }
  void set_clickable(bool c) { clickable_ = c; }

  bool IsRed() const { return suit == 0 || suit == 1; }
  bool IsSameColor(const CardBase& peer) const { return IsRed() == peer.IsRed(); }
  bool IsEqual(const CardBase& c) const { return suit == c.suit && rank == c.rank; }
  CardData ToCardData() const { return {suit, rank, flip_}; }
  std::string ToString() const;
  static const char* SuitName(int suit);  // "Diamonds", ...

  // Turns the card; with `ani` and face up it plays the show clip (state flip).
  void Flip(bool f, bool ani);

  void SetPosition(engine::Vec3 p);
  engine::Vec3 GetPosition() const { return position_; }
  // Moves without touching the resting position (drag steps, shakes).
  void Translate(engine::Vec3 delta) { position_ = position_ + delta; }
  void SetDepth(int d) { depth_ = d; }
  int GetDepth() const { return depth_; }
  void SetHighestDepth() { depth_ = 52; }
  void SetIdle() { state = State::ide; }
  void Show(bool s) { visible_ = s; }
  bool visible() const { return visible_; }
  void ShowShadows() { shadows_ = true; }
  void HideShadows() { shadows_ = false; }
  bool shadows() const { return shadows_; }

  void ShakeCard();
  void StopShaking();
  // Seconds the current clip has played (the view uses it to draw the shake).
  float clipTime() const { return clipTime_; }

  // Starts a flight to `target` lasting 0.2 / speed seconds. When it ends the card rests
  // there and, with `refresh`, its pile is laid out again.
  void MoveTo(engine::Vec3 target, float speed, Ease ease, bool refresh);
  bool moving() const { return tweenActive_; }
  void KillTween() { tweenActive_ = false; }

  bool Clickable() const { return clickable_ && state == State::ide; }
  bool Dragable() const { return clickable_ && (state == State::ide || state == State::shake); }

  // Advances the flight and the running clip by `dt` seconds.
  void Step(float dt);

  // Back to the state of a new deal: at the origin, face down, no pile, idle.
  void Reset();

 private:
  bool flip_ = false;
  bool clickable_ = false;
  bool visible_ = true;
  bool shadows_ = false;
  int depth_ = 0;
  engine::Vec3 position_;
  float clipTime_ = 0;

  bool tweenActive_ = false;
  bool tweenRefresh_ = false;
  engine::Vec3 tweenFrom_, tweenTo_;
  float tweenElapsed_ = 0, tweenDuration_ = 0;
  Ease tweenEase_ = Ease::Linear;
};

}  // namespace game
