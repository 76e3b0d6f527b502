// A scene object: name, active flag, parent and children, transform, UI rectangle
// and behaviours.
//
// Transform. Every node has a rectangle transform (like a UI rect transform), which
// also serves plain world objects:
//  - the parent's rectangle is `parent.Size()` around the parent's pivot;
//  - `anchorMin`/`anchorMax` pick two points of it (0..1, y up); equal anchors pin the
//    node to one point, different ones stretch it with the parent;
//  - Size() = (anchorMax - anchorMin) * parentSize + sizeDelta;
//  - the node's pivot sits at the anchor point (lerp of the two anchor points by the
//    node's own pivot) plus anchoredPosition: that is its local position.
// A node under a zero-size parent (or a root) with default anchors therefore has
// localPosition == anchoredPosition and Size() == sizeDelta, i.e. a plain transform.
// Rotation is about z in degrees, counter-clockwise; positions keep a z that does not
// affect drawing.
//
// Spaces. Nodes under a root that carries a Canvas live in canvas space, whose world
// units are screen pixels with y up (origin bottom-left). All other nodes live in world
// space, seen through the main Camera. Screen positions are window pixels, origin
// top-left, y down (as input events carry them); ScreenToLocal/LocalToScreen convert.
//
// Draw order is tree order: a parent before its children, siblings in order, so the
// last sibling is drawn on top and is hit first by the pointer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Affine.h"
#include "engine/scene/Ref.h"
#include "engine/time/Idle.h"

namespace engine {

class Behaviour;
class Scene;

class Node {
 public:
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Creates a node under `parent`, or as a root of the active scene when parent is null.
  static Node* Create(std::string name, Node* parent = nullptr);
  Node* CreateChild(std::string name) { return Create(std::move(name), this); }
  // Destroys the node, its children and behaviours at the end of the frame. It stops
  // receiving calls at once (OnDisable and OnDestroy follow at the end of the frame).
  static void Destroy(Node* node);
  bool IsDestroyed() const { return destroyPending_; }
  // Destroys every child (at the end of the frame).
  void DestroyChildren();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Active flags: the node's own flag, and whether it and all its ancestors are active.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Hierarchy.
  Node* Parent() const { return parent_; }
  Node* Root();
  Scene* GetScene() const { return scene_; }
  // Moves the node under `parent` (null = a root of its scene), as the last child. With
  // `worldPositionStays` it keeps its world position, rotation and (axis-aligned) scale.
  void SetParent(Node* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Node* Child(int index) const;
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Node* ancestor) const;  // true for the node itself too
  // A descendant by relative path of names: "Panel/Title". Empty path = this node.
  // Inactive nodes are found too. Null when missing.
  Node* Find(std::string_view path) const;
  // "Root/Panel/Title", for log lines.
  std::string Path() const;

  // Local transform.
  Vec3 LocalPosition() const;
  void SetLocalPosition(Vec3 position);
  Vec3 LocalScale() const { return scale_; }
  void SetLocalScale(Vec3 scale) {
    scale_ = scale;
    Idle::MarkDirty();
  }
  void SetLocalScale(float uniform) { SetLocalScale(Vec3{uniform, uniform, uniform}); }
  float LocalRotation() const { return rotation_; }
  void SetLocalRotation(float degrees) {
    rotation_ = degrees;
    Idle::MarkDirty();
  }

  // World transform (world units or canvas pixels, see above).
  Vec3 Position() const;
  void SetPosition(Vec3 position);
  float Rotation() const;
  Vec3 LossyScale() const;
  Affine LocalMatrix() const;
  Affine WorldMatrix() const;  // local -> world
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Screen pixels (y down) <-> this node's local space.
  Vec2 LocalToScreen(Vec2 local) const;
  Vec2 ScreenToLocal(Vec2 screen) const;
  Affine LocalToScreenMatrix() const;
  bool InCanvasSpace() const;

  // Rectangle transform.
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 AnchoredPosition() const { return anchoredPosition_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v) { SetRectField(anchorMin_, v); }
  void SetAnchorMax(Vec2 v) { SetRectField(anchorMax_, v); }
  void SetAnchors(Vec2 min, Vec2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
  }
  void SetPivot(Vec2 v) { SetRectField(pivot_, v); }
  void SetAnchoredPosition(Vec2 v) { SetRectField(anchoredPosition_, v); }
  void SetSizeDelta(Vec2 v) { SetRectField(sizeDelta_, v); }
  // The rectangle's size, and the rectangle in local space (x, y = bottom-left corner
  // relative to the pivot).
  Vec2 Size() const;
  RectF Rect() const;
  // Sets the size keeping the anchors (adjusts sizeDelta).
  void SetSize(Vec2 size);
  void SetWidth(float width) { SetSize({width, Size().y}); }
  void SetHeight(float height) { SetSize({Size().x, height}); }
  // Whether a local point is inside the rectangle.
  bool RectContains(Vec2 local) const { return Rect().Contains(local); }

  // Behaviours (every attachable component is a Behaviour).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This node first, then descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This node, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components_; }
  // Takes ownership of an already built behaviour (the layout loader's path).
  Behaviour* AttachComponent(std::unique_ptr<Behaviour> behaviour);

  const LifeToken& Life() const { return life_; }

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Behaviour;
  Node(std::string name, Scene* scene);

  void RefreshActive(bool parentActive);
  static void SetRectField(Vec2& field, Vec2 value) {
    if (field == value) return;
    field = value;
    Idle::MarkDirty();
  }
  void MoveToScene(Scene* scene);
  Vec2 ParentSize() const;
  Vec2 ParentPivotOffset() const;  // parent's rect min corner in the parent's local space
  Vec2 AnchorReference() const;    // where the pivot sits before anchoredPosition
  std::unique_ptr<Node> DetachFromParent();
  void Adopt(std::unique_ptr<Node> child, int index);

  std::string name_;
  Scene* scene_ = nullptr;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Behaviour>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_, sizeDelta_;
  float z_ = 0;
  Vec3 scale_{1, 1, 1};
  float rotation_ = 0;
  LifeToken life_ = std::make_shared<const bool>(true);
};

}  // namespace engine

// Behaviour.h completes the templates above.
#include "engine/scene/Behaviour.h"
