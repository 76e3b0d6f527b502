/*
 * Changes node properties, colours and plain numbers over time, and runs delayed calls. Each
 * factory puts a capture closure and an apply closure into a shared state, adds it to one
 * process-wide list and returns a handle to that same state, so settings chained on the handle
 * take effect before the next Update. Update steps each live tween: it uses up the delay, captures
 * the start value, applies the eased value and runs callbacks. Dead tweens are swept out after the
 * loop, whether killed, auto-killed at the end or left without their target node.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Idle.h"

namespace engine {

// Shared by the list and by handles, so a handle can still be queried after the list has dropped
// the tween.
struct TweenState {
  Ref<Node> target;
  // Tells a tween made without a node from one whose node is gone; `target` is null in both cases.
  bool hasTarget = false;
  float duration = 0;
  float delayLeft = 0;
  // Position within the current pass, not total running time; it falls while direction is -1.
  float elapsed = 0;
  Ease ease = Ease::OutQuad;
  std::string tag;
  bool realTime = false;
  bool autoKill = true;
  // Total number of passes; a negative value repeats endlessly.
  int loops = 1;
  int loopsDone = 0;
  bool yoyo = false;
  int direction = 1;
  bool started = false;
  bool killed = false;
  bool playing = true;
  // Reached an end but may run again, if auto-kill is off, through PlayForward, PlayBackwards or
  // Restart. `killed` is final.
  bool finished = false;
  std::function<void()> onComplete, onRewind, onUpdate;
  // Reads the start value when motion begins rather than when the tween is made, so changes during
  // the delay are respected.
  std::function<void()> capture;
  std::function<void(float)> apply;

  void Apply() {
    // A zero-length tween counts as complete, which also avoids dividing by 0.
    const float t = duration > 0 ? elapsed / duration : 1.f;
    if (apply) apply(Evaluate(ease, t));
  }
};

namespace {

std::vector<std::shared_ptr<TweenState>>& All() {
  static std::vector<std::shared_ptr<TweenState>> tweens;
  return tweens;
}

bool Alive(const TweenState& s) {
  return !s.killed && (!s.hasTarget || s.target.get() != nullptr);
}

// A null target makes a tween that isn't bound to a node's lifetime. `capture` and `apply` may be
// empty.
Tween Add(Node* target, float duration, std::function<void()> capture, std::function<void(float)> apply) {
  auto s = std::make_shared<TweenState>();
  s->target = target;
  s->hasTarget = target != nullptr;
  s->duration = std::max(0.f, duration);
  s->capture = std::move(capture);
  s->apply = std::move(apply);
  All().push_back(s);
  Idle::RequestFrame();
  return Tween(s);
}

// An empty handle: setters and controls called on it do nothing, so callers can chain settings
// without checking whether a factory failed.
Tween Dead() {
  return Tween();
}

Vec3 LerpV(Vec3 a, Vec3 b, float t) {
  return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}

// Prefers an alpha group to a coloured component, and skips components already marked destroyed.
Behaviour* ColourTarget(Node* node) {
  if (!node) return nullptr;
  for (const auto& c : node->Components())
    if (c->IsAlphaGroup() && !c->IsDestroyed()) return c.get();
  for (const auto& c : node->Components())
    if (c->HasColor() && !c->IsDestroyed()) return c.get();
  return nullptr;
}

void Finish(TweenState& s, bool forward) {
  s.finished = true;
  s.playing = false;
  if (forward) {
    // The flags are set before the callback runs, so onComplete sees the final state. With
    // auto-kill off it can call PlayBackwards or Restart without being overruled afterwards.
    if (s.autoKill) s.killed = true;
    if (s.onComplete) s.onComplete();
  } else if (s.onRewind) {
    s.onRewind();
  }
}

void Step(TweenState& s, float d) {
  if (s.delayLeft > 0) {
    s.delayLeft -= d;
    if (s.delayLeft > 0) return;
    // Time beyond the delay goes into the motion: a delay of 0.05 s and a step of 0.08 s leave d =
    // 0.03.
    d = -s.delayLeft;
    s.delayLeft = 0;
  }
  if (!s.started) {
    s.started = true;
    if (s.capture) s.capture();
  }
  s.elapsed += d * static_cast<float>(s.direction);
  // A small tolerance: frame steps are floats, and 4 x 0.1 s must end a 0.4 s tween.
  constexpr float kEps = 1e-5f;
  const bool pastEnd = s.direction > 0 && s.elapsed >= s.duration - kEps;
  const bool pastStart = s.direction < 0 && s.elapsed <= kEps;
  if (pastEnd || pastStart) {
    // The pass now ending isn't in loopsDone yet, hence the + 1: with loops = 3, the tween turns
    // at loopsDone 0 and 1 and ends at 2.
    const bool moreLoops = s.loops < 0 || s.loopsDone + 1 < s.loops;
    // A zero-length tween ends here even when set to loop forever.
    if (moreLoops && s.duration > 0) {
      ++s.loopsDone;
      // Overshoot carries into the next pass to keep the rhythm even. At 0.43 s of a 0.4 s tween,
      // over is 0.03: a yoyo turns back from 0.37, a plain loop goes on from 0.03.
      const float over = pastEnd ? s.elapsed - s.duration : -s.elapsed;
      if (s.yoyo) {
        s.direction = -s.direction;
        s.elapsed = pastEnd ? s.duration - over : over;
      } else {
        s.elapsed = pastEnd ? over : s.duration - over;
      }
      s.Apply();
      return;
    }
    // Lands on the exact end, so rounding in the frame steps doesn't show in the final value.
    s.elapsed = pastEnd ? s.duration : 0;
    s.Apply();
    if (s.onUpdate) s.onUpdate();
    Finish(s, pastEnd);
    return;
  }
  s.Apply();
  if (s.onUpdate) s.onUpdate();
}

}  // namespace

// --- handle ---

Tween& Tween::SetDelay(float seconds) {
  if (state_) state_->delayLeft = std::max(0.f, seconds);
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}
Tween& Tween::SetTag(std::string tag) {
  if (state_) state_->tag = std::move(tag);
  return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
  if (state_) state_->realTime = realTime;
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  if (state_) state_->autoKill = autoKill;
  return *this;
}
Tween& Tween::SetLoops(int loops, bool yoyo) {
  if (state_) {
    // Zero loops is read as one pass.
    state_->loops = loops == 0 ? 1 : loops;
    state_->yoyo = yoyo;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnRewind(std::function<void()> callback) {
  if (state_) state_->onRewind = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (state_) state_->onUpdate = std::move(callback);
  return *this;
}

// With `complete`, jumps to the end value and runs onComplete, but not onUpdate; without it, the
// target keeps its present value and no callback runs.
void Tween::Kill(bool complete) {
  if (!state_ || state_->killed) return;
  if (complete && Alive(*state_)) {
    // A tween still in its delay has no start value yet, and apply would blend from an unset one.
    if (!state_->started && state_->capture) state_->capture();
    state_->started = true;
    state_->elapsed = state_->duration;
    state_->Apply();
    // Set before the callback, so a Kill from inside onComplete returns at once instead of
    // completing twice.
    state_->killed = true;
    if (state_->onComplete) state_->onComplete();
  }
  state_->killed = true;
}

// Continues from the present position, and also wakes a tween that finished with auto-kill off.
void Tween::PlayForward() {
  if (!state_ || state_->killed) return;
  state_->direction = 1;
  state_->playing = true;
  state_->finished = false;
  Idle::RequestFrame();
}

// Runs from the present position back to 0 and then calls onRewind. A tween that auto-kill has
// removed can't be reversed, so SetAutoKill(false) is needed to play back after the end.
void Tween::PlayBackwards() {
  if (!state_ || state_->killed) return;
  state_->direction = -1;
  state_->playing = true;
  state_->finished = false;
  Idle::RequestFrame();
}

void Tween::Pause() {
  if (state_) state_->playing = false;
}

void Tween::Play() {
  // Only undoes Pause; a finished tween stays finished.
  if (state_ && !state_->killed && !state_->finished) state_->playing = true;
}

// Keeps the start value captured on the first run and doesn't bring back a used-up delay.
void Tween::Restart() {
  if (!state_ || state_->killed) return;
  state_->elapsed = 0;
  state_->direction = 1;
  state_->loopsDone = 0;
  state_->finished = false;
  state_->playing = true;
  // Before the first start nothing has been captured, so there is no value to apply yet.
  if (state_->started) state_->Apply();
  Idle::RequestFrame();
}

bool Tween::IsActive() const {
  return state_ && Alive(*state_);
}
bool Tween::IsPlaying() const {
  return IsActive() && state_->playing && !state_->finished;
}
float Tween::Elapsed() const {
  return state_ ? state_->elapsed : 0;
}
float Tween::Duration() const {
  return state_ ? state_->duration : 0;
}

// --- factories ---

Tween Tweens::Move(Node* node, Vec3 to, float duration) {
  if (!node) return Dead();
  Ref<Node> ref(node);
  // Both closures hold this pointer: capture writes the start value and apply reads it. The other
  // factories share theirs in the same way.
  auto from = std::make_shared<Vec3>();
  return Add(
      node, duration, [ref, from] { *from = ref->Position(); },
      [ref, from, to](float e) { ref->SetPosition(LerpV(*from, to, e)); });
}

Tween Tweens::MoveLocal(Node* node, Vec3 to, float duration) {
  if (!node) return Dead();
  Ref<Node> ref(node);
  auto from = std::make_shared<Vec3>();
  return Add(
      node, duration, [ref, from] { *from = ref->LocalPosition(); },
      [ref, from, to](float e) { ref->SetLocalPosition(LerpV(*from, to, e)); });
}

Tween Tweens::MoveLocalX(Node* node, float x, float duration) {
  if (!node) return Dead();
  Ref<Node> ref(node);
  auto from = std::make_shared<float>();
  return Add(
      node, duration, [ref, from] { *from = ref->LocalPosition().x; },
      [ref, from, x](float e) {
        // Reads the position anew at each step and replaces x alone, so a MoveLocalY can run on
        // the same node at the same time.
        Vec3 p = ref->LocalPosition();
        p.x = Lerp(*from, x, e);
        ref->SetLocalPosition(p);
      });
}

Tween Tweens::MoveLocalY(Node* node, float y, float duration) {
  if (!node) return Dead();
  Ref<Node> ref(node);
  auto from = std::make_shared<float>();
  return Add(
      node, duration, [ref, from] { *from = ref->LocalPosition().y; },
      [ref, from, y](float e) {
        Vec3 p = ref->LocalPosition();
        p.y = Lerp(*from, y, e);
        ref->SetLocalPosition(p);
      });
}

Tween Tweens::MoveAnchored(Node* node, Vec2 to, float duration) {
  if (!node) return Dead();
  Ref<Node> ref(node);
  auto from = std::make_shared<Vec2>();
  return Add(
      node, duration, [ref, from] { *from = ref->AnchoredPosition(); },
      [ref, from, to](float e) {
        ref->SetAnchoredPosition({Lerp(from->x, to.x, e), Lerp(from->y, to.y, e)});
      });
}

Tween Tweens::Scale(Node* node, Vec3 to, float duration) {
  if (!node) return Dead();
  Ref<Node> ref(node);
  auto from = std::make_shared<Vec3>();
  return Add(
      node, duration, [ref, from] { *from = ref->LocalScale(); },
      [ref, from, to](float e) { ref->SetLocalScale(LerpV(*from, to, e)); });
}

// Blends the plain angle and doesn't look for the shorter way round: from 350 to 10 degrees it
// turns back through 180.
Tween Tweens::Rotate(Node* node, float degrees, float duration) {
  if (!node) return Dead();
  Ref<Node> ref(node);
  auto from = std::make_shared<float>();
  return Add(
      node, duration, [ref, from] { *from = ref->LocalRotation(); },
      [ref, from, degrees](float e) { ref->SetLocalRotation(Lerp(*from, degrees, e)); });
}

Tween Tweens::Width(Node* node, float width, float duration) {
  if (!node) return Dead();
  Ref<Node> ref(node);
  auto from = std::make_shared<float>();
  return Add(
      node, duration, [ref, from] { *from = ref->Size().x; },
      [ref, from, width](float e) { ref->SetWidth(Lerp(*from, width, e)); });
}

Tween Tweens::Fade(Node* node, float alpha, float duration) {
  // The component is picked when the tween is made; an alpha group added later isn't noticed.
  Behaviour* target = ColourTarget(node);
  if (!target) {
    log::Warning("Tweens::Fade: '" + (node ? node->Path() : std::string("null")) + "' has nothing to fade");
    return Dead();
  }
  return Fade(target, alpha, duration);
}

Tween Tweens::Fade(Behaviour* graphic, float alpha, float duration) {
  if (!graphic || !graphic->node()) return Dead();
  // The tween is bound to the node, but the component can go before its node does, so both
  // closures check the reference.
  Ref<Behaviour> ref(graphic);
  auto from = std::make_shared<float>();
  return Add(
      graphic->node(), duration,
      [ref, from] {
        if (ref) *from = ref->GetColor().a;
      },
      [ref, from, alpha](float e) {
        if (!ref) return;
        // Only alpha is replaced, so red, green and blue set by other code during the fade
        // survive.
        Color c = ref->GetColor();
        c.a = Lerp(*from, alpha, e);
        ref->SetColor(c);
      });
}

Tween Tweens::ColorTo(Behaviour* graphic, Color to, float duration) {
  if (!graphic || !graphic->node()) return Dead();
  Ref<Behaviour> ref(graphic);
  auto from = std::make_shared<Color>();
  return Add(
      graphic->node(), duration,
      [ref, from] {
        if (ref) *from = ref->GetColor();
      },
      [ref, from, to](float e) {
        if (!ref) return;
        ref->SetColor(
            {Lerp(from->r, to.r, e), Lerp(from->g, to.g, e), Lerp(from->b, to.b, e), Lerp(from->a, to.a, e)});
      });
}

Tween Tweens::Path(Node* node, std::vector<Vec3> points, float duration, bool local) {
  if (!node || points.empty()) return Dead();
  Ref<Node> ref(node);
  auto path = std::make_shared<std::vector<Vec3>>();
  return Add(
      node, duration,
      [ref, path, points, local] {
        *path = points;
        // The node's position at the start becomes the first point, so three given points make a
        // path of three segments.
        path->insert(path->begin(), local ? ref->LocalPosition() : ref->Position());
      },
      [ref, path, local](float e) {
        // CatmullRom clamps its argument, so an ease that overshoots, such as OutBack, stops at
        // the last point instead of passing it.
        const Vec3 p = CatmullRom(*path, e);
        if (local)
          ref->SetLocalPosition(p);
        else
          ref->SetPosition(p);
      });
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> setter) {
  // With no node to end it early, the tween lasts until it finishes or is killed, so whatever the
  // setter refers to must live that long.
  return Add(nullptr, duration, nullptr, [from, to, setter = std::move(setter)](float e) {
    if (setter) setter(Lerp(from, to, e));
  });
}

// A zero-length tween: the first step after the delay is already at the end and runs the callback.
// Even with no delay the callback comes from a later step, not from inside this call.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback) {
  Tween t = Add(nullptr, 0, nullptr, nullptr);
  t.SetDelay(delay).OnComplete(std::move(callback)).SetEase(Ease::Linear);
  return t;
}

int Tweens::KillTarget(const Node* node, bool complete) {
  int n = 0;
  const auto tweens = All();  // completion callbacks may start tweens
  for (const auto& s : tweens)
    if (Alive(*s) && s->hasTarget && s->target.get() == node) {
      Tween(s).Kill(complete);
      ++n;
    }
  return n;
}

int Tweens::KillTag(const std::string& tag, bool complete) {
  int n = 0;
  // Copied for the same reason as in KillTarget: a callback that adds a tween could reallocate the
  // list during the walk.
  const auto tweens = All();
  for (const auto& s : tweens)
    if (Alive(*s) && s->tag == tag) {
      Tween(s).Kill(complete);
      ++n;
    }
  return n;
}

// Runs no callbacks. The flag is set as well as the list cleared, because handles held elsewhere
// still point to these states.
void Tweens::KillAll() {
  for (const auto& s : All()) s->killed = true;
  All().clear();
}

// A tween waiting in its delay counts; a paused or finished one doesn't.
bool Tweens::IsTweening(const Node* node) {
  for (const auto& s : All())
    if (Alive(*s) && s->hasTarget && s->target.get() == node && s->playing && !s->finished) return true;
  return false;
}

int Tweens::ActiveCount() {
  int n = 0;
  for (const auto& s : All()) n += Alive(*s) && s->playing && !s->finished ? 1 : 0;
  return n;
}

void Tweens::Update(float delta, float unscaledDelta) {
  auto& all = All();
  // Tweens added by callbacks in this pass lie beyond `count` and get their first step in the next
  // one. The second test in the loop covers a callback that calls KillAll and empties the list.
  const std::size_t count = all.size();
  for (std::size_t i = 0; i < count && i < all.size(); ++i) {
    // A copy of the pointer, so the state outlives KillAll or a reallocation of the list during
    // its own callback.
    std::shared_ptr<TweenState> s = all[i];
    if (!Alive(*s)) {
      s->killed = true;
      continue;
    }
    if (!s->playing || s->finished) continue;
    Step(*s, s->realTime ? unscaledDelta : delta);
  }
  // Erasing waits until the loop is over, because removing entries earlier would shift the
  // indices.
  std::erase_if(all, [](const auto& s) { return s->killed || (s->hasTarget && !s->target.get()); });
}

// The curve passes through all the points, and each segment takes an equal share of t whatever its
// length.
Vec3 CatmullRom(const std::vector<Vec3>& pts, float t) {
  if (pts.empty()) return {};
  if (pts.size() == 1) return pts[0];
  t = Clamp01(t);
  const int segments = static_cast<int>(pts.size()) - 1;
  // With four points there are three segments: t = 0.5 gives 1.5, so i = 1 and u = 0.5. At t = 1
  // the min keeps i at the last segment with u = 1.
  int i = std::min(segments - 1, static_cast<int>(t * segments));
  const float u = t * segments - i;
  // Indices past either end repeat the end point, which stands in for the missing neighbour of the
  // first and last segments.
  auto at = [&](int k) { return pts[std::clamp(k, 0, segments)]; };
  const Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
  const float u2 = u * u, u3 = u2 * u;
  auto blend = [&](float a, float b, float c, float d) {
    // At u = 0 it yields b and at u = 1 it yields c, so neighbouring segments join at their shared
    // point.
    return 0.5f * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
  };
  return {blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y), blend(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace engine
