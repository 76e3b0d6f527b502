// Pointer handlers: behaviours implement these to receive pointer events routed by
// the InputSystem (see InputSystem.h for the routing rules).
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

namespace engine {

class Node;
class Behaviour;

struct PointerEventData {
  int pointerId = 0;      // mouse = 0, touch fingers = 1..n
  Vec2 position;          // screen pixels, y down
  Vec2 pressPosition;     // where the pointer went down
  Vec2 delta;             // movement since the previous drag step (or down)
  Vec2 scrollDelta;       // wheel notches (scroll events): x right, y away from the user
  bool dragging = false;  // a drag began (the click is then cancelled)
  Ref<Node> pressNode;    // the node hit when the pointer went down
  Ref<Node> currentNode;  // the node hit now (up/drag events)

  // The event position in `node`'s local space (UI or world).
  Vec2 LocalPosition(const Node& node) const;
  // The event position in world units, through the main camera.
  Vec3 WorldPosition() const;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& event) = 0;
};
// The mouse wheel turned over the node (to the nearest handler, as a press would go).
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData& event) = 0;
};
// The node under the pointer when a drag ends.
class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void OnDrop(PointerEventData& event) = 0;
};

}  // namespace engine
