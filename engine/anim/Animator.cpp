/*
 * Plays keyframe clips on nodes in two ways: a state machine moved by triggers and clip ends, and
 * a plain player of named clips. Enabled players sit in two process-wide lists, filled by OnEnable
 * and emptied by OnDisable, which the StepAll functions walk once per call. An Animator step takes
 * pending triggers, advances its time, samples the clip, and only then raises the events it
 * passed, so handlers see the new pose and may switch state. Starting a clip samples it at once
 * and asks Idle for a frame.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/time/Idle.h"

namespace engine {
namespace {

std::vector<Animator*>& Animators() {
  static std::vector<Animator*> list;
  return list;
}

std::vector<Animation*>& Animations() {
  static std::vector<Animation*> list;
  return list;
}

// Calls `fire` for every event whose time lies in (from, to] of a clip of `length`,
// unrolling loops when `loop`.
template <class Fn>
void EventsBetween(const AnimationClip& clip, float from, float to, Fn&& fire) {
  // The interval is open at `from`, so an event that fired at the end of one step doesn't fire
  // again at the start of the next.
  if (clip.events.empty() || to <= from) return;
  // The floor keeps the divisions below defined for a clip of zero length.
  const float len = std::max(clip.length, 1e-4f);
  if (!clip.loop) {
    for (const auto& e : clip.events)
      if (e.time > from && e.time <= std::min(to, len)) fire(e.name);
    return;
  }
  // Time runs on across loops, and k counts the passes. With a 1 s clip, from 0.9 to 2.1 and an
  // event at 0, k runs from 0 to 2 and the event fires at 1 and at 2.
  const int first = static_cast<int>(std::floor(std::max(0.f, from) / len));
  // Bounds the work after a very long step: at most 101 passes are scanned.
  const int last = std::min(first + 100, static_cast<int>(std::floor(to / len)));
  for (int k = first; k <= last; ++k)
    for (const auto& e : clip.events) {
      const float t = k * len + e.time;
      if (t > from && t <= to) fire(e.name);
    }
}

}  // namespace

// --- Animator ---

void Animator::AddState(const std::string& name, ClipPtr clip, std::string next, float stateSpeed) {
  // Refusing null here lets the other methods dereference a stored state's clip without a check.
  if (!clip) {
    log::Warning("Animator: state '" + name + "' has no clip");
    return;
  }
  states_[name] = State{std::move(clip), std::move(next), stateSpeed};
}

void Animator::AddTransition(const std::string& from, const std::string& to, const std::string& trigger) {
  transitions_.push_back({from, to, trigger});
}

// Called from Play, which has already found the name, so the lookup below can't create an empty
// state. The time may lie just below 0; Sample clamps it.
void Animator::Enter(const std::string& name, float time) {
  current_ = name;
  time_ = time;
  ended_ = false;
  if (Node* n = node()) states_[name].clip->Sample(*n, time);
  Idle::RequestFrame();
}

// `normalizedTime` is a fraction of the clip: 0.5 of a 2 s clip starts at about 1 s. An unknown
// state logs a warning and leaves the current one running.
void Animator::Play(const std::string& state, float normalizedTime) {
  const auto it = states_.find(state);
  if (it == states_.end()) {
    log::Warning("Animator on '" + (node() ? node()->Path() : std::string("?")) + "': no state '" + state +
                 "'");
    return;
  }
  // Events at the very start fire on the first step: start just before it.
  Enter(state, normalizedTime * it->second.clip->length - 1e-6f);
}

// Tries the transitions at once. A trigger that fits none stays in the set and is tried again at
// each Step until one takes it or ResetTrigger removes it.
void Animator::SetTrigger(const std::string& trigger) {
  triggers_.insert(trigger);
  ConsumeTriggers();
  Idle::RequestFrame();
}

// Takes at most one transition per call, the first fitting one in the order they were added; other
// triggers wait for the next call. "any" also matches the target state itself, which then
// restarts.
void Animator::ConsumeTriggers() {
  if (triggers_.empty()) return;
  for (const Transition& t : transitions_) {
    if (!triggers_.count(t.trigger)) continue;
    if (t.from != "any" && t.from != current_) continue;
    if (!states_.count(t.to)) continue;
    triggers_.erase(t.trigger);
    Play(t.to);
    return;
  }
}

// Time isn't wrapped for loops, so 5 s into a looping 2 s clip reads 2.5: two passes done and half
// of the third. The layer argument is ignored.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  AnimatorStateInfo info;
  info.name = current_;
  const auto it = states_.find(current_);
  if (it == states_.end()) return info;
  info.length = it->second.clip->length;
  info.loop = it->second.clip->loop;
  // Play starts a hair below 0, hence the max. A zero-length clip reads as complete.
  info.normalizedTime = info.length > 0 ? std::max(0.f, time_) / info.length : 1.f;
  return info;
}

bool Animator::IsPlaying() const {
  return IsActiveAndEnabled() && !current_.empty() && !ended_ && speed != 0;
}

void Animator::Raise(const std::string& event) {
  // The listener may destroy this animator, so a Ref is checked before any member is touched
  // again.
  const Ref<Behaviour> self(this);
  if (onEvent) onEvent(event);
  if (!self || !node()) return;
  // Indexed, with the size read anew each time, because a handler may add components and
  // invalidate iterators.
  for (std::size_t i = 0; i < node()->Components().size(); ++i)
    node()->Components()[i]->OnAnimationEvent(event);
}

void Animator::Step(float delta) {
  // Covers a default state that was named or added after OnEnable ran.
  if (current_.empty()) {
    if (defaultState_.empty() || !states_.count(defaultState_)) return;
    Play(defaultState_);
  }
  ConsumeTriggers();
  if (ended_) return;
  // References into a std::map survive insertions, so `st` stays usable when a handler adds states
  // under new names.
  const State& st = states_[current_];
  const AnimationClip& clip = *st.clip;
  // A copy, since handlers called below can change current_.
  const std::string state = current_;
  const float from = time_;
  time_ += delta * speed * st.speed;
  const float len = std::max(clip.length, 1e-4f);
  // Snaps to the full length, so the last keys are reached and events at the very end fire:
  // 0.39995 s of a 0.4 s clip counts as 0.4.
  if (!clip.loop && time_ >= len - 1e-4f) time_ = std::max(time_, len);  // float frame steps
  clip.Sample(*node(),
              clip.loop ? std::fmod(std::max(0.f, time_), len) : std::min(std::max(0.f, time_), len));
  EventsBetween(clip, from, time_, [&](const std::string& e) { Raise(e); });
  if (current_ != state) return;             // an event changed the state
  if (!clip.loop && time_ >= len - 1e-4f) {  // tolerance for float frame steps
    // Set before the event goes out: a handler that calls Play clears the flag through Enter, and
    // setting it afterwards would freeze the new state.
    ended_ = true;
    Raise("end:" + state);
    // A state chosen by the handler takes precedence over `next`. The next state starts from its
    // beginning; time past the end isn't carried over.
    if (current_ == state && !st.next.empty() && states_.count(st.next)) Play(st.next);
  }
}

void Animator::OnEnable() {
  Animators().push_back(this);
  // A state entered earlier is kept, so disabling and enabling again resumes it where it stood.
  if (current_.empty() && !defaultState_.empty() && states_.count(defaultState_)) Play(defaultState_);
}

void Animator::OnDisable() {
  std::erase(Animators(), this);
}

std::vector<Animator*> Animator::Enabled() {
  return Animators();
}

void Animator::StepAll(float delta, float unscaledDelta) {
  // Steps run handlers that can enable, disable or destroy animators, which would upset a walk
  // over the live list. In this copy a destroyed one reads as null, a disabled one is filtered
  // out, and a newly enabled one waits for the next call.
  std::vector<Ref<Behaviour>> list(Animators().begin(), Animators().end());
  for (const Ref<Behaviour>& ref : list)
    if (auto* a = static_cast<Animator*>(ref.get()); a && a->IsActiveAndEnabled())
      a->Step(a->unscaledTime ? unscaledDelta : delta);
}

bool Animator::AnyPlaying() {
  for (const Animator* a : Animators())
    if (a->IsPlaying()) return true;
  return false;
}

Behaviour* Animator::FromLayout(Node& node, const nlohmann::json& j) {
  auto* a = node.AddComponent<Animator>();
  a->speed = layout::ReadFloat(j, "speed", 1);
  a->unscaledTime = layout::ReadBool(j, "unscaledTime", false);
  const std::string where = node.Path();
  if (const auto states = j.find("states"); states != j.end() && states->is_array())
    for (const auto& s : *states) {
      const std::string name = s.is_object() ? layout::ReadString(s, "name") : std::string();
      if (name.empty() || !s.contains("clip")) {
        log::Warning("Animator on '" + where + "': state without a name or clip skipped");
        continue;
      }
      a->AddState(name, AnimationClip::FromLayoutValue(s["clip"], where + ":" + name),
                  layout::ReadString(s, "next"), layout::ReadFloat(s, "speed", 1));
    }
  // A transition without `from` applies in any state. Target names aren't checked here;
  // ConsumeTriggers passes over those that don't exist.
  if (const auto ts = j.find("transitions"); ts != j.end() && ts->is_array())
    for (const auto& t : *ts)
      if (t.is_object())
        a->AddTransition(layout::ReadString(t, "from", "any"), layout::ReadString(t, "to"),
                         layout::ReadString(t, "trigger"));
  a->SetDefaultState(layout::ReadString(j, "default"));
  return a;
}

// --- Animation (legacy clips) ---

void Animation::AddClip(ClipPtr clip) {
  if (clip) clips_.push_back(std::move(clip));
}

// An empty name means the first clip added; null when there is none or the name is unknown.
ClipPtr Animation::Find(const std::string& name) const {
  if (name.empty()) return clips_.empty() ? nullptr : clips_.front();
  for (const ClipPtr& c : clips_)
    if (c->name == name) return c;
  return nullptr;
}

bool Animation::Play(const std::string& name) {
  ClipPtr clip = Find(name);
  if (!clip) {
    log::Warning("Animation on '" + (node() ? node()->Path() : std::string("?")) + "': no clip '" + name +
                 "'");
    return false;
  }
  // Playing the current clip again restarts it. Sampling below puts the node in the first pose
  // without waiting for a step.
  current_ = clip;
  time_ = 0;
  playing_ = true;
  Sample();
  Idle::RequestFrame();
  return true;
}

// Leaves playing_ alone, so a running clip goes on from 0 and a stopped one just shows its first
// pose. An unknown name keeps the current clip.
void Animation::Rewind(const std::string& name) {
  if (!name.empty()) {
    if (ClipPtr clip = Find(name)) current_ = clip;
  }
  time_ = 0;
  Sample();
}

// Doesn't sample, so the node keeps the pose it had.
void Animation::Stop() {
  playing_ = false;
  time_ = 0;
}

void Animation::Sample() {
  // A looping clip's time grows without limit and is wrapped here; for other clips Sample clamps
  // it.
  if (current_ && node())
    current_->Sample(*node(), current_->loop ? std::fmod(time_, std::max(current_->length, 1e-4f)) : time_);
}

bool Animation::IsPlaying(const std::string& name) const {
  if (!playing_ || !current_) return false;
  return name.empty() || current_->name == name;
}

void Animation::Step(float delta) {
  if (!playing_ || !current_) return;
  time_ += delta;
  // The tolerance absorbs rounding in summed frame steps. The exact end pose is sampled before
  // playback stops.
  if (!current_->loop && time_ >= current_->length - 1e-4f) {
    time_ = current_->length;
    Sample();
    playing_ = false;
    return;
  }
  Sample();
}

void Animation::Start() {
  // A clip that was started by hand before Start ran isn't replaced by the first one.
  if (playAutomatically && !playing_ && !clips_.empty()) Play();
}

void Animation::OnEnable() {
  Animations().push_back(this);
}
void Animation::OnDisable() {
  std::erase(Animations(), this);
}

void Animation::StepAll(float delta, float unscaledDelta) {
  std::vector<Ref<Behaviour>> list(Animations().begin(), Animations().end());
  for (const Ref<Behaviour>& ref : list)
    if (auto* a = static_cast<Animation*>(ref.get()); a && a->IsActiveAndEnabled())
      a->Step(a->unscaledTime ? unscaledDelta : delta);
}

bool Animation::AnyPlaying() {
  for (const Animation* a : Animations())
    if (a->playing_ && a->IsActiveAndEnabled()) return true;
  return false;
}

Behaviour* Animation::FromLayout(Node& node, const nlohmann::json& j) {
  auto* a = node.AddComponent<Animation>();
  a->playAutomatically = layout::ReadBool(j, "playAutomatically", true);
  a->unscaledTime = layout::ReadBool(j, "unscaledTime", false);
  if (const auto clips = j.find("clips"); clips != j.end() && clips->is_array())
    for (const auto& c : *clips) a->AddClip(AnimationClip::FromLayoutValue(c, node.Path()));
  return a;
}

void RegisterAnimComponents() {
  static bool done = false;  // once per process: every Engine asks
  if (done) return;
  done = true;
  ComponentRegistry::Add("Animator", &Animator::FromLayout);
  ComponentRegistry::Add("Animation", &Animation::FromLayout);
}

}  // namespace engine
