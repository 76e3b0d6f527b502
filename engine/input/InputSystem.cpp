/*
 * Turns raw input events into calls on scene behaviours. A press raycasts the scene and remembers
 * in pointers_ which behaviours take its down, click and drag. Moves just update that record, and
 * FlushMotion later turns them into one drag step per pointer. A release ends either as a click or
 * as a drop and the end of the drag. A remembered behaviour may be disabled in the meantime, so it
 * is checked again before it is called.
 */
#include "engine/input/InputSystem.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/DrawContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Screen.h"

namespace engine {

Vec2 PointerEventData::LocalPosition(const Node& node) const {
  return node.ScreenToLocal(position);
}

namespace {

// Collects hit nodes in draw order.
void CollectHits(Node& node, const Affine& parentToScreen, bool clipped, const RectF& clip, Vec2 screen,
                 std::vector<Node*>& hits) {
  if (!node.ActiveSelf() || node.IsDestroyed()) return;
  const Affine toScreen = parentToScreen * node.LocalMatrix();
  bool clips = false;
  for (const auto& c : node.Components()) {
    if (!c->enabled() || c->IsDestroyed()) continue;
    if (!c->GroupBlocksRaycasts()) return;  // the whole subtree lets the pointer through
    clips = clips || c->ClipsChildren();
  }
  const Vec2 local = toScreen.Inverse().Apply(screen);
  // `clip` comes from the ancestors; a node's own clipping limits its children, not itself.
  if (!clipped || clip.Contains(screen)) {
    for (const auto& c : node.Components())
      if (c->enabled() && !c->IsDestroyed() && c->IsRaycastTarget() && c->RaycastHit(local)) {
        hits.push_back(&node);
        break;
      }
  }
  RectF childClip = clip;
  if (clips) {
    DrawContext ctx;
    ctx.toScreen = toScreen;
    const RectF bounds = ctx.ScreenBounds(node.Rect());
    // Nested clips are intersected: bounds of 0..100 and a clip of 50..150 leave 50..100.
    // Rectangles that do not meet get size 0, and Contains then rejects every point.
    if (clipped) {
      const float x0 = std::max(bounds.x, clip.x), y0 = std::max(bounds.y, clip.y);
      const float x1 = std::min(bounds.x + bounds.w, clip.x + clip.w),
                  y1 = std::min(bounds.y + bounds.h, clip.y + clip.h);
      childClip = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    } else {
      childClip = bounds;
    }
  }
  for (std::size_t i = 0; i < node.Children().size(); ++i)
    CollectHits(*node.Children()[i], toScreen, clipped || clips, childClip, screen, hits);
}

// Climbs from the hit node towards the root and returns the first active component that implements
// Handler, so a press on a label can reach the button around it. A null node gives nullptr.
template <class Handler>
Behaviour* FindHandler(Node* node) {
  for (Node* n = node; n; n = n->Parent())
    for (const auto& c : n->Components())
      if (dynamic_cast<Handler*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
  return nullptr;
}

template <class Handler>
Handler* As(const Ref<Behaviour>& ref) {
  Behaviour* b = ref.get();
  return b && b->IsActiveAndEnabled() ? dynamic_cast<Handler*>(b) : nullptr;
}

}  // namespace

std::vector<Node*> InputSystem::RaycastAll(Vec2 screen) {
  std::vector<Node*> hits;
  // Canvas roots have y up in screen pixels while pointers count y down: at height 720, y 0 maps
  // to 720. Other roots go through the main camera.
  const Affine flip{1, 0, 0, -1, 0, static_cast<float>(Screen::Height())};
  const Affine world = Camera::Main().WorldToScreen();
  for (Node* root : SceneManager::Get().DrawRoots())
    CollectHits(*root, root->GetComponent<Canvas>() ? flip : world, false, {}, screen, hits);
  // Nodes were collected in draw order; reversed, the topmost comes first, which is the one
  // Raycast returns.
  return {hits.rbegin(), hits.rend()};
}

Node* InputSystem::Raycast(Vec2 screen) {
  const std::vector<Node*> hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front();
}

void InputSystem::BeginFrame() {
  Input::BeginFrame();
}

void InputSystem::Process(const InputEvent& e) {
  Input::Record(e);
  switch (e.type) {
    case InputEvent::Type::PointerDown:
      Down(e);
      break;
    case InputEvent::Type::PointerUp:
      Up(e);
      break;
    case InputEvent::Type::PointerMove:
      Move(e);
      break;
    case InputEvent::Type::Wheel:
      Scroll(e);
      break;
    default:
      break;
  }
}

void InputSystem::Down(const InputEvent& e) {
  if (pointers_.count(e.pointerId)) Up(e);  // a lost release: finish the old press first
  PointerState& p = pointers_[e.pointerId];
  p.data = PointerEventData{};
  p.data.pointerId = e.pointerId;
  // lastStep starts at the press, so the first drag delta covers the whole way from there.
  p.data.position = p.data.pressPosition = p.lastStep = e.position;
  Node* hit = Raycast(e.position);
  p.data.pressNode = hit;
  p.data.currentNode = hit;
  // The three are looked up separately and may sit on different nodes above the hit.
  p.down = FindHandler<PointerDownHandler>(hit);
  p.click = FindHandler<PointerClickHandler>(hit);
  p.drag = FindHandler<DragHandler>(hit);
  if (auto* h = As<PointerDownHandler>(p.down)) h->OnPointerDown(p.data);
  Idle::MarkDirty();
}

void InputSystem::Move(const InputEvent& e) {
  auto it = pointers_.find(e.pointerId);
  if (it == pointers_.end()) return;  // hovering: nothing to route
  it->second.data.position = e.position;
  it->second.moved = true;
}

void InputSystem::DragStep(PointerState& p) {
  p.moved = false;
  if (!p.data.dragging) {
    const Vec2 d = p.data.position - p.data.pressPosition;
    // Below the threshold lastStep stays put, so slow movement adds up over several steps. Without
    // a drag handler the pointer does not become dragging, and a long move can still end as a
    // click.
    if (d.Length() < dragThreshold || !p.drag) return;
    p.data.dragging = true;
    // OnBeginDrag and the OnDrag that follows in this step see the same delta. A press at x 100
    // with moves to 104 and 130 before the flush gives 30 in one step, if that reaches the
    // threshold.
    p.data.delta = p.data.position - p.lastStep;
    if (Behaviour* begin = p.drag.get(); begin && begin->IsActiveAndEnabled())
      if (auto* h = dynamic_cast<BeginDragHandler*>(begin)) h->OnBeginDrag(p.data);
  }
  p.data.delta = p.data.position - p.lastStep;
  p.lastStep = p.data.position;
  p.data.currentNode = Raycast(p.data.position);
  if (auto* h = As<DragHandler>(p.drag)) h->OnDrag(p.data);
  Idle::MarkDirty();
}

void InputSystem::FlushMotion() {
  for (auto& [id, p] : pointers_)
    if (p.moved) DragStep(p);
}

void InputSystem::Scroll(const InputEvent& e) {
  PointerEventData data;
  data.pointerId = e.pointerId;
  data.position = data.pressPosition = e.position;
  data.scrollDelta = e.wheel;
  Node* hit = Raycast(e.position);
  data.pressNode = data.currentNode = hit;
  if (Behaviour* handler = FindHandler<ScrollHandler>(hit))
    if (auto* h = dynamic_cast<ScrollHandler*>(handler)) h->OnScroll(data);
  Idle::MarkDirty();
}

void InputSystem::Up(const InputEvent& e) {
  auto it = pointers_.find(e.pointerId);
  if (it == pointers_.end()) return;
  // Taken out of the map before any release handler runs, so one that calls CancelAll does not end
  // this drag a second time.
  PointerState p = std::move(it->second);
  pointers_.erase(it);
  p.data.position = e.position;
  if (!p.data.dragging && p.drag && (p.data.position - p.data.pressPosition).Length() >= dragThreshold) {
    // Released beyond the threshold before any drag step: the drag still begins.
    DragStep(p);
  }
  // Movement since the last drag step, which is zero when DragStep has just run above.
  p.data.delta = p.data.position - p.lastStep;
  Node* hit = Raycast(e.position);
  p.data.currentNode = hit;
  // The release goes to the behaviour that took the press, wherever the pointer is now.
  if (auto* h = As<PointerUpHandler>(p.down)) h->OnPointerUp(p.data);
  if (!p.data.dragging) {
    Behaviour* clickHere = FindHandler<PointerClickHandler>(hit);
    // A click needs the same handler under press and release, not the same node: pressing a
    // button's label and releasing on its edge still counts.
    if (clickHere && clickHere == p.click.get())
      if (auto* h = As<PointerClickHandler>(p.click)) h->OnPointerClick(p.data);
  } else {
    // The drop target is told before the dragged behaviour, so OnDrop runs while the drag has not
    // yet been ended.
    if (Behaviour* drop = FindHandler<DropHandler>(hit))
      if (auto* h = dynamic_cast<DropHandler*>(drop)) h->OnDrop(p.data);
    if (Behaviour* end = p.drag.get(); end && end->IsActiveAndEnabled())
      if (auto* h = dynamic_cast<EndDragHandler*>(end)) h->OnEndDrag(p.data);
  }
  Idle::MarkDirty();
}

void InputSystem::CancelAll() {
  // The ids are copied first, so the loop holds no map iterator while handlers run.
  std::vector<int> ids;
  for (const auto& [id, p] : pointers_) ids.push_back(id);
  for (int id : ids) {
    PointerState& p = pointers_[id];
    // Cancelling ends running drags but sends no pointer-up, click or drop.
    if (p.data.dragging)
      if (Behaviour* end = p.drag.get(); end && end->IsActiveAndEnabled())
        if (auto* h = dynamic_cast<EndDragHandler*>(end)) h->OnEndDrag(p.data);
  }
  pointers_.clear();
}

}  // namespace engine
