// Scenes and the scene manager.
//
// A Scene owns root nodes (and through them every node). The SceneManager keeps the
// active scene and the "survive scene change" scene (nodes given to DontDestroyOnLoad),
// runs the behaviours' per-frame calls in the documented order (see Behaviour.h), and
// loads scenes by name from registered factories, at once or asynchronously: an
// asynchronous load reports progress over a few frames up to 0.9 and then waits until
// the caller allows activation, as a loading screen does.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  Node* CreateNode(std::string name, Node* parent = nullptr);
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
  // By path from a root: "Canvas/Panel/Title".
  Node* Find(std::string_view path) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& root : roots_)
      if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& root : roots_)
      for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }

 private:
  friend class Node;
  friend class SceneManager;
  std::string name_;
  std::vector<std::unique_ptr<Node>> roots_;
};

// The progress of an asynchronous scene load.
struct AsyncOperation {
  float progress = 0;  // 0..0.9 while loading, 1 when activated
  bool isDone = false;
  // The scene activates only once this is true and progress reached 0.9.
  bool allowSceneActivation = true;
  std::string sceneName;
};

class SceneManager {
 public:
  static SceneManager& Get();

  // Scenes by name: `build` fills the new scene (nodes, layouts, behaviours).
  using SceneFactory = std::function<void(Scene&)>;
  void RegisterScene(const std::string& name, SceneFactory build);
  bool HasScene(const std::string& name) const { return factories_.count(name) != 0; }

  // The scene new nodes go to; one named "Untitled" exists until a scene is loaded.
  Scene& ActiveScene();
  Scene& PersistentScene() { return persistent_; }
  // Replaces the active scene at the end of the current frame (or at once when no frame
  // is running). Unknown names log an error and keep the current scene.
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  bool Loading() const { return pending_ != nullptr || pendingLoad_.size() > 0; }

  // Moves the node's root to the scene that survives scene changes.
  void DontDestroyOnLoad(Node* node);

  // Searches the active and the persistent scene.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    if (T* t = ActiveScene().FindObjectOfType<T>(includeInactive)) return t;
    return persistent_.FindObjectOfType<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out = ActiveScene().FindObjectsOfType<T>(includeInactive);
    for (T* t : persistent_.FindObjectsOfType<T>(includeInactive)) out.push_back(t);
    return out;
  }
  // Finds a node by path from the roots of the loaded scenes ("Canvas/Panel").
  Node* FindNode(std::string_view path);

  // Root nodes in draw order: by Canvas sorting order (world roots count as 0), then
  // persistent scene before the active one, then root order.
  std::vector<Node*> DrawRoots();

  // --- frame steps, called by the frame loop in this order ---
  void BeginFrame(Vec2 screenSize);  // fits canvases to the screen
  void RunStart();
  void RunFixedUpdate();
  void RunUpdate();
  void RunRoutines(double delta, double unscaledDelta);
  void RunAfterAnimation();
  void RunLateUpdate();
  void EndFrame();  // destroys, scene change, async progress
  void SendApplicationPause(bool paused);
  void Draw(Renderer* renderer, Vec2 screenSize);

  // Seconds until some behaviour routine is due (0 = next frame).
  double SecondsUntilRoutineDue(double timeScale) const;
  // Called when the fixed step accumulator should restart (after a long idle wait).
  void ResetFixedClock() { fixedAccumulator_ = 0; }

  // While a batch is open, Awake/OnEnable of new behaviours wait until it closes
  // (the layout loader builds a whole tree first). Batches nest.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // Destroys every scene and forgets registered factories (tests, engine start-up).
  void Reset();

 private:
  friend class Node;
  friend class Behaviour;
  SceneManager();

  void OnAttached(Behaviour* b);
  void Activate(Behaviour* b);  // Awake (once) and OnEnable as the node's state allows
  void Deactivate(Behaviour* b);
  void OnNodeActiveChanged(Node* node);
  void QueueDestroy(Node* node);
  void QueueDestroy(Behaviour* b);
  void FlushDestroyed();
  void DestroyNodeNow(Node* node);
  void DestroyBehaviourNow(Behaviour* b);
  void SwitchScene(const std::string& name);
  template <class Fn>
  void ForEachLive(Fn&& fn);

  std::map<std::string, SceneFactory> factories_;
  std::unique_ptr<Scene> active_;
  Scene persistent_{"DontDestroyOnLoad"};
  std::vector<Behaviour*> live_;  // awoken behaviours in awake order; null = removed
  std::vector<Behaviour*> pendingAwake_;
  std::vector<Ref<Node>> destroyNodes_;
  std::vector<Behaviour*> destroyBehaviours_;
  std::shared_ptr<AsyncOperation> pending_;
  std::string pendingLoad_;
  int batchDepth_ = 0;
  bool inFrame_ = false;
  double fixedAccumulator_ = 0;
};

// Shorthand used by game code.
inline void DontDestroyOnLoad(Node* node) {
  SceneManager::Get().DontDestroyOnLoad(node);
}

}  // namespace engine
