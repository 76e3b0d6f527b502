// Behaviours: everything attached to a node (game logic and the engine's own images,
// texts, buttons, animators...) is a Behaviour, found with GetComponent<T>().
//
// Lifecycle. Awake runs once, when the behaviour first sits on a node that is active
// in the hierarchy: at AddComponent, or when its node becomes active later; for a
// layout being instantiated, after the whole tree and every behaviour's layout fields
// exist. OnEnable follows Awake and every later activation (node activated, or the
// behaviour enabled); OnDisable runs when the node is deactivated, the behaviour is
// disabled, or it is destroyed. Start runs once, before the first Update the
// behaviour gets. OnDestroy runs for behaviours that were awoken, at the end of the
// frame in which they were destroyed. Disabled behaviours (SetEnabled(false)) get no
// per-frame calls; their routines keep running, while deactivating the node or
// destroying the behaviour stops them.
//
// Order inside one frame (Engine::RunFrame):
//   1. events: pointer/key routing (handlers run here), OnApplicationPause(bool) on
//      pause/resume, screen orientation changes
//   2. Start for behaviours not started yet
//   3. FixedUpdate, once per whole fixed step (Time::FixedDeltaTime) of scaled time,
//      at most 5 times a frame
//   4. Update
//   5. routines: each behaviour's runner, then the global Timing scheduler
//   6. tweens
//   7. animators
//   8. AfterAnimation
//   9. LateUpdate
//  10. end of frame: destroyed objects get OnDisable/OnDestroy and are freed, then a
//      pending scene change happens
//  11. drawing (skipped when nothing changed)
// Within one step behaviours are called in the order they were awoken.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Node.h"

namespace engine {

struct DrawContext;

class Behaviour {
 public:
  Behaviour();
  virtual ~Behaviour();
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  // The node this behaviour is attached to (never null once attached).
  Node* node() const { return node_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyPending_; }
  // Removes the behaviour at the end of the frame.
  static void Destroy(Behaviour* behaviour);

  template <class T>
  T* GetComponent() const {
    return node_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return node_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    return node_->GetComponentInParent<T>();
  }
  Node* Find(std::string_view path) const { return node_->Find(path); }

  // Routines run by this behaviour's runner (see engine/routine). Starting one on an
  // inactive (or destroyed) node logs a warning and does nothing.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id) { routines_.Stop(id); }
  void StopAllCoroutines() { routines_.StopAll(); }
  RoutineRunner& Routines() { return routines_; }

  // The JSON object this behaviour was declared with in a layout (empty object otherwise).
  // Include <nlohmann/json.hpp> to read it (this header only declares the type).
  const nlohmann::json& Fields() const;
  void SetFields(const nlohmann::json& fields);
  // A field naming a child path ("titleText": "Panel/Title") resolved from this node;
  // null with a log line when the field or the node is missing.
  Node* FieldNode(std::string_view field) const;

  // --- hooks for the engine's own components (drawing, pointer hits, groups) ---
  // Draws this component; ctx holds the node's local -> screen map.
  virtual void Draw(DrawContext& ctx) { (void)ctx; }
  // Whether the pointer can hit this node through this component.
  virtual bool IsRaycastTarget() const { return false; }
  // Hit test in the node's local space (default: inside the node's rectangle).
  virtual bool RaycastHit(Vec2 local) const { return node_->RectContains(local); }
  // Group effects applied to the node and its children.
  virtual float GroupAlpha() const { return 1; }
  virtual bool GroupBlocksRaycasts() const { return true; }
  virtual bool ClipsChildren() const { return false; }
  // Animatable colour (graphics and groups): tweens and animator alpha tracks use it.
  virtual bool HasColor() const { return false; }
  virtual Color GetColor() const { return Color::White(); }
  virtual void SetColor(Color color) { (void)color; }
  // A group (CanvasGroup) whose alpha fades the whole subtree; fades prefer it.
  virtual bool IsAlphaGroup() const { return false; }
  // Called on every behaviour of a freshly built layout, before any Awake, with the
  // layout's root (for links given as paths from the root, such as a toggle's group).
  virtual void ResolveLayoutLinks(Node& layoutRoot) { (void)layoutRoot; }
  // Animation events (clip events and "end:<state>") from an animator on this node.
  virtual void OnAnimationEvent(std::string_view name) { (void)name; }

  const LifeToken& Life() const { return life_; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void AfterAnimation() {}
  virtual void LateUpdate() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class SceneManager;

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyPending_ = false;
  bool destroyed_ = false;  // OnDestroy ran
  RoutineRunner routines_;
  std::unique_ptr<nlohmann::json> fields_;
  LifeToken life_ = std::make_shared<const bool>(true);
};

}  // namespace engine

// --- Node's component templates, which need Behaviour complete ---

namespace engine {

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  AttachComponent(std::move(owned));
  return raw;
}

template <class T>
T* Node::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
  return out;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (const auto& child : children_)
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* Node::GetComponentInParent() const {
  for (const Node* n = this; n; n = n->parent_)
    if (T* t = n->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace engine
