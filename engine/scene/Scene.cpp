/*
 * Owns the active and the persistent scene and drives behaviours through their life and each
 * frame. Attached or reactivated behaviours pass through Activate, which wakes them and enters
 * them in live_, the list the Run steps walk. Destruction is two-phase: QueueDestroy marks objects
 * so calls stop, and FlushDestroyed later runs the callbacks and frees them. Between BeginFrame
 * and EndFrame a scene load is only recorded, and EndFrame flushes destroyed objects before it
 * switches. Drawing walks the sorted roots recursively, handing transform, alpha and clip down to
 * the children.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Screen.h"
#include "engine/time/Time.h"

namespace engine {

Scene::~Scene() = default;

Node* Scene::CreateNode(std::string name, Node* parent) {
  // With a parent, the node joins the parent's scene, whichever scene this was called on.
  if (parent) return Node::Create(std::move(name), parent);
  std::unique_ptr<Node> owned(new Node(std::move(name), this));
  Node* node = owned.get();
  roots_.push_back(std::move(owned));
  Idle::MarkDirty();
  return node;
}

Node* Scene::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->Name() != first || root->IsDestroyed()) continue;
    if (slash == std::string_view::npos) return root.get();
    // Root names may repeat, so a root without the rest of the path does not end the search; the
    // next one with that name is tried.
    if (Node* n = root->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

SceneManager::SceneManager() : active_(std::make_unique<Scene>("Untitled")) {}

SceneManager& SceneManager::Get() {
  static SceneManager manager;
  return manager;
}

void SceneManager::RegisterScene(const std::string& name, SceneFactory build) {
  factories_[name] = std::move(build);
}

Scene& SceneManager::ActiveScene() {
  return *active_;
}

void SceneManager::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    log::Error("LoadScene: no scene named '" + name + "'");
    return;
  }
  // Switching destroys the active scene's nodes, which must not happen while a frame step is
  // walking live_. EndFrame picks the name up, and the last request wins.
  if (inFrame_)
    pendingLoad_ = name;
  else
    SwitchScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  if (!HasScene(name)) {
    log::Error("LoadSceneAsync: no scene named '" + name + "'");
    // An unknown name gives an operation that is already finished, so code waiting on isDone does
    // not wait forever.
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  pending_ = op;
  return op;
}

void SceneManager::DontDestroyOnLoad(Node* node) {
  if (!node) return;
  Node* root = node->Root();
  if (root->scene_ == &persistent_) return;
  // DetachFromParent finds the owning list through scene_, so MoveToScene must come after it.
  std::unique_ptr<Node> owned = root->DetachFromParent();
  persistent_.roots_.push_back(std::move(owned));
  root->MoveToScene(&persistent_);
}

Node* SceneManager::FindNode(std::string_view path) {
  if (Node* n = ActiveScene().Find(path)) return n;
  return persistent_.Find(path);
}

std::vector<Node*> SceneManager::DrawRoots() {
  std::vector<Node*> roots;
  // The persistent scene goes in first and the sort is stable, so at equal sortingOrder the active
  // scene's roots are drawn on top. Roots without a Canvas count as order 0.
  for (Scene* scene : {&persistent_, active_.get()})
    for (const auto& r : scene->roots_) roots.push_back(r.get());
  auto order = [](Node* n) {
    const Canvas* canvas = n->GetComponent<Canvas>();
    return canvas ? canvas->sortingOrder : 0;
  };
  std::stable_sort(roots.begin(), roots.end(), [&](Node* a, Node* b) { return order(a) < order(b); });
  return roots;
}

// --- lifecycle ---

void SceneManager::OnAttached(Behaviour* b) {
  if (batchDepth_ > 0) {
    pendingAwake_.push_back(b);
    return;
  }
  Activate(b);
}

void SceneManager::EndBatch() {
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ > 0) return;
  // Only the outermost EndBatch gets here. The list is taken out first because an Awake may attach
  // components in a batch of its own, which appends to pendingAwake_.
  std::vector<Behaviour*> waiting = std::move(pendingAwake_);
  pendingAwake_.clear();
  for (Behaviour* b : waiting) Activate(b);
}

// Can be called repeatedly: awoken_ and enabledCalled_ keep Awake to one run and pair each
// OnEnable with an OnDisable. Behaviours on inactive nodes are left alone until
// OnNodeActiveChanged brings them back here.
void SceneManager::Activate(Behaviour* b) {
  if (b->destroyPending_ || b->destroyed_ || !b->node_->activeInHierarchy_ || b->node_->destroyPending_)
    return;
  if (batchDepth_ > 0) {
    if (std::find(pendingAwake_.begin(), pendingAwake_.end(), b) == pendingAwake_.end())
      pendingAwake_.push_back(b);
    return;
  }
  if (!b->awoken_) {
    b->awoken_ = true;
    live_.push_back(b);
    b->Awake();
  }
  // Checked afresh because Awake may have disabled the behaviour, or deactivated or destroyed its
  // node.
  if (b->enabled_ && !b->enabledCalled_ && b->IsActiveAndEnabled()) {
    b->enabledCalled_ = true;
    b->OnEnable();
  }
}

void SceneManager::Deactivate(Behaviour* b) {
  b->routines_.StopAll();
  if (b->enabledCalled_) {
    b->enabledCalled_ = false;
    b->OnDisable();
  }
}

void SceneManager::OnNodeActiveChanged(Node* node) {
  // Indexed, with the size and the active flag read again each time, since callbacks can attach
  // components or toggle the node.
  for (std::size_t i = 0; i < node->components_.size(); ++i) {
    Behaviour* b = node->components_[i].get();
    if (node->activeInHierarchy_)
      Activate(b);
    else
      Deactivate(b);
  }
}

void SceneManager::QueueDestroy(Node* node) {
  if (node->destroyPending_) return;
  // The whole subtree stops receiving calls now.
  auto mark = [](auto& self, Node* n) -> void {
    n->destroyPending_ = true;
    for (auto& c : n->children_) self(self, c.get());
  };
  mark(mark, node);
  // Only the top node is queued. If a descendant was queued earlier, its Ref reads null once the
  // two have been freed together, and the flush skips it.
  destroyNodes_.emplace_back(node);
  Idle::MarkDirty();
}

void SceneManager::QueueDestroy(Behaviour* b) {
  if (b->destroyPending_) return;
  b->destroyPending_ = true;
  destroyBehaviours_.push_back(b);
  Idle::MarkDirty();
}

void SceneManager::FlushDestroyed() {
  // OnDestroy may destroy further objects: repeat until nothing is left.
  for (int round = 0; round < 100 && (!destroyNodes_.empty() || !destroyBehaviours_.empty()); ++round) {
    // The queues are moved out so that OnDestroy can add to them during the loops. Rounds are
    // capped at 100 so that callbacks which keep destroying new objects cannot hang the frame.
    std::vector<Behaviour*> behaviours = std::move(destroyBehaviours_);
    destroyBehaviours_.clear();
    for (Behaviour* b : behaviours) {
      // Skip behaviours whose node is also going: the node's destruction handles them.
      if (!b->node_->destroyPending_) DestroyBehaviourNow(b);
    }
    std::vector<Ref<Node>> nodes = std::move(destroyNodes_);
    destroyNodes_.clear();
    for (const Ref<Node>& ref : nodes)
      if (Node* n = ref.get()) DestroyNodeNow(n);
  }
}

void SceneManager::DestroyNodeNow(Node* node) {
  std::vector<Behaviour*> gone;
  auto teardown = [&](auto& self, Node* n) -> void {
    // Nodes moved into the subtree after it was queued do not carry the mark yet.
    n->destroyPending_ = true;
    for (std::size_t i = 0; i < n->components_.size(); ++i) {
      Behaviour* b = n->components_[i].get();
      Deactivate(b);
      // OnDestroy is only for behaviours that had their Awake.
      if (b->awoken_ && !b->destroyed_) {
        b->destroyed_ = true;
        b->OnDestroy();
      }
      gone.push_back(b);
    }
    for (std::size_t i = 0; i < n->children_.size(); ++i) self(self, n->children_[i].get());
  };
  teardown(teardown, node);
  auto isGone = [&](Behaviour* b) { return std::find(gone.begin(), gone.end(), b) != gone.end(); };
  // These lists hold raw pointers, so they are purged before the nodes are freed. The callbacks
  // above have all run by then, with the whole subtree still in memory.
  std::erase_if(live_, isGone);
  std::erase_if(pendingAwake_, isGone);
  std::erase_if(destroyBehaviours_, isGone);
  std::unique_ptr<Node> owned = node->DetachFromParent();
  owned.reset();
}

void SceneManager::DestroyBehaviourNow(Behaviour* b) {
  Deactivate(b);
  if (b->awoken_ && !b->destroyed_) {
    b->destroyed_ = true;
    b->OnDestroy();
  }
  std::erase(live_, b);
  std::erase(pendingAwake_, b);
  auto& list = b->node_->components_;
  // This frees b, so it has to come last.
  std::erase_if(list, [b](const auto& p) { return p.get() == b; });
}

void SceneManager::SwitchScene(const std::string& name) {
  std::vector<Node*> roots;
  for (const auto& r : active_->roots_) roots.push_back(r.get());
  for (Node* r : roots) QueueDestroy(r);
  FlushDestroyed();
  // The new scene is made active before its factory runs, so parentless Node::Create calls land in
  // it. The batch holds back Awake until the whole scene is built.
  active_ = std::make_unique<Scene>(name);
  log::Info("scene '" + name + "' loaded");
  BeginBatch();
  factories_[name](*active_);
  EndBatch();
  Idle::MarkDirty();
  // The new scene's behaviours start on the next frame: run it even when no input comes.
  Idle::RequestFrame();
}

// --- frame steps ---

template <class Fn>
void SceneManager::ForEachLive(Fn&& fn) {
  // Behaviours awoken during this step join from the next one.
  const std::size_t count = live_.size();
  // The second bound covers a list that shrinks during the walk, and indices survive a
  // reallocation when it grows.
  for (std::size_t i = 0; i < count && i < live_.size(); ++i) {
    Behaviour* b = live_[i];
    if (b->started_ && b->IsActiveAndEnabled()) fn(b);
  }
}

void SceneManager::BeginFrame(Vec2 screenSize) {
  inFrame_ = true;
  for (Scene* scene : {&persistent_, active_.get()})
    for (const auto& r : scene->roots_)
      if (Canvas* canvas = r->GetComponent<Canvas>()) canvas->Fit(screenSize);
}

void SceneManager::RunStart() {
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count && i < live_.size(); ++i) {
    Behaviour* b = live_[i];
    // A behaviour that is disabled now gets its Start in a later frame, once enabled; until then
    // ForEachLive passes it over.
    if (!b->started_ && b->IsActiveAndEnabled()) {
      b->started_ = true;
      b->Start();
    }
  }
}

void SceneManager::RunFixedUpdate() {
  const double step = Time::FixedDeltaTime();
  fixedAccumulator_ += Time::DeltaTime();
  int steps = 0;
  // With a step of 0.02, a delta of 0.05 runs two steps and carries 0.01 over. The 1e-9 keeps
  // rounding error from delaying a step that is due.
  while (fixedAccumulator_ + 1e-9 >= step && steps < 5) {
    fixedAccumulator_ -= step;
    ++steps;
    ForEachLive([](Behaviour* b) { b->FixedUpdate(); });
  }
  if (steps == 5) fixedAccumulator_ = 0;  // far behind (a long wait): drop the rest
}

void SceneManager::RunUpdate() {
  ForEachLive([](Behaviour* b) { b->Update(); });
}

void SceneManager::RunRoutines(double delta, double unscaledDelta) {
  // ForEachLive would not do here, as it leaves out disabled and not yet started behaviours.
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count && i < live_.size(); ++i) {
    Behaviour* b = live_[i];
    // Disabled behaviours keep their routines; inactive or destroyed ones lost them.
    if (!b->destroyPending_ && b->node_->activeInHierarchy_ && !b->node_->destroyPending_ &&
        !b->routines_.Empty())
      b->routines_.Step(delta, unscaledDelta);
  }
  Timing::Runner().Step(delta, unscaledDelta);
}

void SceneManager::RunAfterAnimation() {
  ForEachLive([](Behaviour* b) { b->AfterAnimation(); });
}

void SceneManager::RunLateUpdate() {
  ForEachLive([](Behaviour* b) { b->LateUpdate(); });
}

void SceneManager::SendApplicationPause(bool paused) {
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count && i < live_.size(); ++i)
    if (live_[i]->IsActiveAndEnabled()) live_[i]->OnApplicationPause(paused);
}

void SceneManager::EndFrame() {
  FlushDestroyed();
  if (pending_) {
    // From 0 this takes three frames to reach 0.9, where it waits until allowSceneActivation is
    // set.
    pending_->progress = std::min(0.9f, pending_->progress + 0.3f);
    if (pending_->progress >= 0.9f && pending_->allowSceneActivation) {
      auto op = std::move(pending_);
      pending_.reset();
      // An older LoadScene request is dropped in favour of this one. Clearing before the switch
      // keeps a request made by the new scene's Awake, which is then served just below.
      pendingLoad_.clear();
      SwitchScene(op->sceneName);
      op->progress = 1;
      op->isDone = true;
    }
  }
  if (!pendingLoad_.empty()) {
    const std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    SwitchScene(name);
  }
  inFrame_ = false;
}

double SceneManager::SecondsUntilRoutineDue(double timeScale) const {
  double due = Timing::Runner().SecondsUntilDue(timeScale);
  for (const Behaviour* b : live_)
    if (!b->routines_.Empty()) due = std::min(due, b->routines_.SecondsUntilDue(timeScale));
  // A pending load only advances in EndFrame, so it needs the next frame right away.
  if (pending_) due = 0;
  return due;
}

void SceneManager::Reset() {
  std::vector<Node*> roots;
  for (Scene* scene : {&persistent_, active_.get()})
    for (const auto& r : scene->roots_) roots.push_back(r.get());
  for (Node* r : roots) QueueDestroy(r);
  FlushDestroyed();
  active_ = std::make_unique<Scene>("Untitled");
  factories_.clear();
  live_.clear();
  pendingAwake_.clear();
  pending_.reset();
  pendingLoad_.clear();
  batchDepth_ = 0;
  inFrame_ = false;
  fixedAccumulator_ = 0;
}

// --- drawing ---

namespace {

void DrawNode(Node& node, DrawContext ctx, const Affine& parentToScreen) {
  // ActiveSelf is enough, since an inactive ancestor has already ended the recursion.
  if (!node.ActiveSelf() || node.IsDestroyed()) return;
  ctx.node = &node;
  ctx.toScreen = parentToScreen * node.LocalMatrix();
  bool clips = false;
  for (const auto& c : node.Components()) {
    if (!c->enabled() || c->IsDestroyed()) continue;
    // Gathered over all components before the first Draw, so their order does not matter. ctx is a
    // copy, so the result reaches children but not siblings: 0.5 inside 0.5 draws at 0.25.
    ctx.alpha *= c->GroupAlpha();
    clips = clips || c->ClipsChildren();
  }
  if (ctx.alpha <= 0.001f) return;
  for (const auto& c : node.Components())
    if (c->enabled() && !c->IsDestroyed()) c->Draw(ctx);
  // Set up after the node's own Draw calls, so the clip applies to children only. Without a
  // renderer it is still recorded in ctx.
  if (clips) {
    const RectF bounds = ctx.ScreenBounds(node.Rect());
    if (ctx.renderer) ctx.renderer->PushClip(bounds);
    ctx.clipped = true;
    ctx.clip = bounds;
  }
  for (std::size_t i = 0; i < node.Children().size(); ++i) DrawNode(*node.Children()[i], ctx, ctx.toScreen);
  if (clips && ctx.renderer) ctx.renderer->PopClip();
}

}  // namespace

void SceneManager::Draw(Renderer* renderer, Vec2 screenSize) {
  DrawContext ctx;
  ctx.renderer = renderer;
  ctx.screenSize = screenSize;
  // Canvas y runs up from the bottom: at a height of 720, y 700 lands 20 pixels below the top.
  const Affine flip{1, 0, 0, -1, 0, screenSize.y};
  const Affine world = Camera::Main().WorldToScreen();
  for (Node* root : DrawRoots()) DrawNode(*root, ctx, root->GetComponent<Canvas>() ? flip : world);
}

RectF DrawContext::ScreenBounds(const RectF& r) const {
  // The quad may be rotated or flipped, so all corners are compared: a 100 by 100 square turned by
  // 45 degrees needs about 141 by 141.
  const Quad q = QuadOf(r);
  float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
  for (const Vec2& p : q.p) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
