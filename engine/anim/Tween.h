// Tweens: a node property (or any value) animated from its value at the start of the
// tween to a target over a duration, with an optional delay, an easing curve, a
// completion callback and a tag.
//
//   engine::Tweens::Move(card, target, 0.25f).SetEase(engine::Ease::OutCirc).OnComplete([&] { Land(); });
//   engine::Tweens::KillTarget(card);
//
// The start value is taken when the delay ends. Tweens step after the routines in
// every frame, with scaled time unless SetRealTime(true). A tween whose target node is
// destroyed ends silently. Kill(true) jumps to the end and calls the completion
// callback; Kill() just stops. With SetAutoKill(false) a finished tween stays
// alive so PlayBackwards/PlayForward can run it again (backwards ends in OnRewind).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"

namespace engine {

struct TweenState;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  Tween& SetTag(std::string tag);
  Tween& SetRealTime(bool realTime = true);
  Tween& SetAutoKill(bool autoKill);
  // Repeats `loops` times (-1 = for ever); yoyo runs every other loop backwards.
  Tween& SetLoops(int loops, bool yoyo = false);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnRewind(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);

  void Kill(bool complete = false);
  void PlayForward();
  void PlayBackwards();
  void Pause();
  void Play();
  void Restart();
  // Alive (not killed and, with auto-kill, not finished).
  bool IsActive() const;
  bool IsPlaying() const;
  float Elapsed() const;  // seconds into the tween (without the delay)
  float Duration() const;

 private:
  std::shared_ptr<TweenState> state_;
};

class Tweens {
 public:
  // World position (units or canvas pixels) and local position.
  static Tween Move(Node* node, Vec3 to, float duration);
  static Tween MoveLocal(Node* node, Vec3 to, float duration);
  static Tween MoveLocalX(Node* node, float x, float duration);
  static Tween MoveLocalY(Node* node, float y, float duration);
  // Anchored position (UI).
  static Tween MoveAnchored(Node* node, Vec2 to, float duration);
  static Tween Scale(Node* node, Vec3 to, float duration);
  static Tween Scale(Node* node, float to, float duration) { return Scale(node, Vec3{to, to, to}, duration); }
  static Tween Rotate(Node* node, float degrees, float duration);
  // Rectangle width (keeps the height).
  static Tween Width(Node* node, float width, float duration);
  // Alpha / colour of the node's CanvasGroup, else its first coloured component
  // (Image, Text, SpriteRenderer), or of one given component.
  static Tween Fade(Node* node, float alpha, float duration);
  static Tween Fade(Behaviour* graphic, float alpha, float duration);
  static Tween ColorTo(Behaviour* graphic, Color to, float duration);
  // Catmull-Rom path from the current position through `points` (world or local).
  static Tween Path(Node* node, std::vector<Vec3> points, float duration, bool local = false);
  // Any value: setter(from + (to - from) * eased t).
  static Tween Value(float from, float to, float duration, std::function<void(float)> setter);
  // Calls `callback` after `delay` seconds.
  static Tween DelayedCall(float delay, std::function<void()> callback);

  // Kills every tween on the node (not its children); returns how many.
  static int KillTarget(const Node* node, bool complete = false);
  static int KillTag(const std::string& tag, bool complete = false);
  static void KillAll();
  static bool IsTweening(const Node* node);
  static int ActiveCount();

  // Steps every tween (the frame loop calls this once per frame).
  static void Update(float delta, float unscaledDelta);
};

// Catmull-Rom point on the path through `points` at t in [0, 1] (uniform per segment).
Vec3 CatmullRom(const std::vector<Vec3>& points, float t);

}  // namespace engine
