// Animators: named states, each playing one keyframe clip, on one layer. Triggers move
// between states through transitions; a non-looping state's end raises the event
// "end:<state>" and moves to its `next` state if it has one. Clip events and end events
// reach every behaviour of the node (OnAnimationEvent) and the `onEvent` listener.
// Animators step after the tweens in every frame (see Behaviour.h).
//
// Animation is the legacy form: named clips played, rewound, stopped and sampled
// directly.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Behaviour.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // whole part = completed loops; >= 1 once a non-looping clip ended
  float length = 0;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Behaviour {
 public:
  float speed = 1;
  bool unscaledTime = false;
  std::function<void(const std::string& event)> onEvent;

  void AddState(const std::string& name, ClipPtr clip, std::string next = {}, float stateSpeed = 1);
  // `from` may be "any".
  void AddTransition(const std::string& from, const std::string& to, const std::string& trigger);
  void SetDefaultState(const std::string& name) { defaultState_ = name; }

  // Jumps to a state (sampled at once at `normalizedTime`).
  void Play(const std::string& state, float normalizedTime = 0);
  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger) { triggers_.erase(trigger); }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool HasState(const std::string& name) const { return states_.count(name) != 0; }
  // Playing and not at the end of a non-looping clip.
  bool IsPlaying() const;

  // Advances by `delta` seconds (the frame loop's animator step).
  void Step(float delta);
  // Animators to step this frame.
  static std::vector<Animator*> Enabled();
  static void StepAll(float delta, float unscaledDelta);
  static bool AnyPlaying();

  // Layout loader.
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct State {
    ClipPtr clip;
    std::string next;
    float speed = 1;
  };
  struct Transition {
    std::string from, to, trigger;
  };
  void Enter(const std::string& name, float time);
  void ConsumeTriggers();
  void Raise(const std::string& event);

  std::map<std::string, State> states_;
  std::vector<Transition> transitions_;
  std::set<std::string> triggers_;
  std::string defaultState_;
  std::string current_;
  float time_ = 0;
  bool ended_ = false;
};

class Animation : public Behaviour {
 public:
  bool playAutomatically = true;
  bool unscaledTime = false;

  void AddClip(ClipPtr clip);
  // Plays a clip by name (empty = the first clip) from its start; false when unknown.
  bool Play(const std::string& name = {});
  // Back to time 0 of the playing (or named) clip, sampled.
  void Rewind(const std::string& name = {});
  void Stop();
  // Applies the current clip at the current time.
  void Sample();
  void SetTime(float seconds) { time_ = seconds; }
  bool IsPlaying(const std::string& name = {}) const;
  const ClipPtr& Current() const { return current_; }

  void Step(float delta);
  static void StepAll(float delta, float unscaledDelta);
  static bool AnyPlaying();
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  ClipPtr Find(const std::string& name) const;
  std::vector<ClipPtr> clips_;
  ClipPtr current_;
  float time_ = 0;
  bool playing_ = false;
};

// Registers Animator and Animation with the layout loader.
void RegisterAnimComponents();

}  // namespace engine
