/*
 * Keeps the ownership tree of nodes and derives each node's placement from it. A node sits in one
 * owning list, its parent's children_ or the roots_ of its scene, and moves by DetachFromParent
 * followed by Adopt or a push onto roots_. Placement is computed on demand with nothing cached:
 * Size and AnchorReference read the parent's rectangle, and WorldMatrix multiplies local matrices
 * up to the root. Activity is stored instead, and RefreshActive pushes it down the tree.
 * SceneManager runs the behaviour callbacks that follow from these changes.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"

namespace engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}
}  // namespace

Node::Node(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

Node::~Node() {
  // Children first, then behaviours, while the node itself is still whole.
  children_.clear();
  components_.clear();
}

Node* Node::Create(std::string name, Node* parent) {
  // A child placed under a dying parent would be freed along with it, so it becomes a root
  // instead.
  if (parent && parent->destroyPending_) {
    log::Warning("Node::Create: parent '" + parent->Path() + "' is being destroyed; '" + name +
                 "' becomes a root");
    parent = nullptr;
  }
  Scene* scene = parent ? parent->scene_ : &SceneManager::Get().ActiveScene();
  std::unique_ptr<Node> owned(new Node(std::move(name), scene));
  Node* node = owned.get();
  if (parent) {
    node->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->Adopt(std::move(owned), parent->ChildCount());
  } else {
    scene->roots_.push_back(std::move(owned));
  }
  Idle::MarkDirty();
  return node;
}

void Node::Destroy(Node* node) {
  if (node) SceneManager::Get().QueueDestroy(node);
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  Idle::MarkDirty();
}

// The walk stops where the effective flag does not change, because descendants depend on nothing
// else above them. A child whose own flag is off thus stays inactive when its parent comes back.
// Behaviours here are told before those of the children.
void Node::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  SceneManager::Get().OnNodeActiveChanged(this);
  // Index loop: callbacks may add children.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

// Relies on parent_ and scene_ naming the list that holds the node. scene_ is left as it was, and
// the caller must store the returned pointer or the node is freed.
std::unique_ptr<Node> Node::DetachFromParent() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  std::unique_ptr<Node> owned = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  return owned;
}

void Node::Adopt(std::unique_ptr<Node> child, int index) {
  child->parent_ = this;
  child->MoveToScene(scene_);
  index = std::clamp(index, 0, ChildCount());
  children_.insert(children_.begin() + index, std::move(child));
}

void Node::MoveToScene(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->MoveToScene(scene);
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // Moving a node below itself would make a cycle that no root owns. IsChildOf also covers parent
  // == this.
  if (parent && parent->IsChildOf(this)) {
    log::Error("Node::SetParent: '" + parent->Path() + "' is inside '" + Path() + "'; not moved");
    return;
  }
  // The world pose has to be read before detaching, while the old ancestors still contribute to
  // it.
  const Vec3 world = Position(), worldScale = LossyScale();
  const float worldRotation = Rotation();
  std::unique_ptr<Node> owned = DetachFromParent();
  if (parent) {
    parent->Adopt(std::move(owned), parent->ChildCount());
  } else {
    scene_->roots_.push_back(std::move(owned));
  }
  if (worldPositionStays) {
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent scale of 4 gives a local 0.5. A parent scale near zero cannot
    // be divided out, so the world value is stored directly.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
    scale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    rotation_ = worldRotation - (parent_ ? parent_->Rotation() : 0.f);
    SetPosition(world);
  }
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  Idle::MarkDirty();
}

void Node::DestroyChildren() {
  for (const auto& c : children_) Destroy(c.get());
}

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index].get();
}

int Node::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const int from = SiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == index) return;
  // The index counts in the list after removal: moving A to 2 in A B C D gives B C D, then B C A
  // D.
  std::unique_ptr<Node> owned = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(owned));
  Idle::MarkDirty();
}

void Node::SetAsLastSibling() {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

// Empty and "." parts are skipped, so "Panel//Title" equals "Panel/Title". Each level takes the
// first match without backtracking. Children queued for destruction are passed over, so a
// replacement with the same name is found at once.
Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const Node* next = nullptr;
    for (const auto& c : current->children_)
      if (c->name_ == part && !c->destroyPending_) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Node*>(current);
}

std::string Node::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

Vec2 Node::ParentSize() const {
  return parent_ ? parent_->Size() : Vec2{};
}

Vec2 Node::ParentPivotOffset() const {
  if (!parent_) return {};
  return Mul(parent_->pivot_, parent_->Size()) * -1.f;
}

// With a 200 wide parent whose pivot is 0.5, the parent's rectangle starts at x -100. Anchors 0
// and 1 give lo -100 and hi 100, and an own pivot of 0.25 puts the reference at -50.
Vec2 Node::AnchorReference() const {
  if (!parent_) return {};
  const Vec2 ps = parent_->Size();
  const Vec2 origin = Mul(parent_->pivot_, ps) * -1.f;
  const Vec2 lo = origin + Mul(anchorMin_, ps);
  const Vec2 hi = origin + Mul(anchorMax_, ps);
  return lo + Mul(hi - lo, pivot_);
}

Vec2 Node::Size() const {
  return Mul(anchorMax_ - anchorMin_, ParentSize()) + sizeDelta_;
}

RectF Node::Rect() const {
  const Vec2 s = Size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// Inverts Size: anchors 0 and 1 in a 200 wide parent and a wanted width of 180 give a sizeDelta of
// -20.
void Node::SetSize(Vec2 size) {
  SetSizeDelta(size - Mul(anchorMax_ - anchorMin_, ParentSize()));
}

Vec3 Node::LocalPosition() const {
  const Vec2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, z_};
}

void Node::SetLocalPosition(Vec3 position) {
  SetAnchoredPosition(position.xy() - AnchorReference());
  if (z_ != position.z) {
    z_ = position.z;
    Idle::MarkDirty();
  }
}

Affine Node::LocalMatrix() const {
  return Affine::TRS(LocalPosition().xy(), rotation_, {scale_.x, scale_.y});
}

Affine Node::WorldMatrix() const {
  return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

// The z offsets are simply added, untouched by scale or rotation; x and y come from mapping the
// pivot, which is the local origin.
Vec3 Node::Position() const {
  float z = 0;
  for (const Node* n = this; n; n = n->parent_) z += n->z_;
  const Vec2 p = WorldMatrix().Apply({0, 0});
  return {p.x, p.y, z};
}

void Node::SetPosition(Vec3 position) {
  if (!parent_) {
    SetLocalPosition(position);
    return;
  }
  const Vec3 parentWorld = parent_->Position();
  const Vec2 local = parent_->WorldMatrix().Inverse().Apply(position.xy());
  // Position sums z up the tree, so the parent's sum is taken off: a target of 5 under a parent at
  // 2 stores 3.
  SetLocalPosition({local.x, local.y, position.z - parentWorld.z});
}

float Node::Rotation() const {
  float r = 0;
  for (const Node* n = this; n; n = n->parent_) r += n->rotation_;
  return r;
}

Vec3 Node::LossyScale() const {
  Vec3 s{1, 1, 1};
  for (const Node* n = this; n; n = n->parent_) s = {s.x * n->scale_.x, s.y * n->scale_.y, s.z * n->scale_.z};
  return s;
}

Vec3 Node::TransformPoint(Vec3 local) const {
  const Vec2 p = WorldMatrix().Apply(local.xy());
  return {p.x, p.y, Position().z + local.z};
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
  const Vec2 p = WorldMatrix().Inverse().Apply(world.xy());
  return {p.x, p.y, world.z - Position().z};
}

// Only a Canvas on the root counts; one deeper in the tree has no effect here.
bool Node::InCanvasSpace() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->GetComponent<Canvas>() != nullptr;
}

Affine Node::LocalToScreenMatrix() const {
  if (InCanvasSpace()) {
    // Canvas world units are pixels with y up: flip into the window's y-down pixels.
    const Affine flip{1, 0, 0, -1, 0, static_cast<float>(Screen::Height())};
    return flip * WorldMatrix();
  }
  return Camera::Main().WorldToScreen() * WorldMatrix();
}

Vec2 Node::LocalToScreen(Vec2 local) const {
  return LocalToScreenMatrix().Apply(local);
}
Vec2 Node::ScreenToLocal(Vec2 screen) const {
  return LocalToScreenMatrix().Inverse().Apply(screen);
}

Behaviour* Node::AttachComponent(std::unique_ptr<Behaviour> behaviour) {
  if (!behaviour) return nullptr;
  Behaviour* raw = behaviour.get();
  // node_ must be set before OnAttached, which reads it and, outside a batch, can run Awake and
  // OnEnable before this call returns.
  raw->node_ = this;
  components_.push_back(std::move(behaviour));
  SceneManager::Get().OnAttached(raw);
  Idle::MarkDirty();
  return raw;
}

}  // namespace engine
