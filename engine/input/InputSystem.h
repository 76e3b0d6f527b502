// Routes pointer events to scene nodes.
//
// Hit test: nodes are tried in reverse draw order (the topmost first); a node is hit
// when it is active, one of its enabled behaviours is a raycast target (an Image, Text
// with raycastTarget, a HitArea) and contains the point, it lies inside every clipping
// ancestor, and no CanvasGroup above it stops raycasts. The event goes to the nearest
// handler on the hit node or its ancestors (enabled behaviours on active nodes only).
//
// Sequence per pointer: down -> (begin-drag once the pointer moved dragThreshold
// pixels from where it went down, to the nearest drag handler) -> drag -> up ->
// click (only when no drag began and the pointer is released over the same click
// handler) -> end-drag and drop. A wheel turn goes to the nearest scroll handler under
// the pointer, pressed or not. Motion events are coalesced: each pointer gets at
// most one drag step per frame, with the latest position, so a dragged card follows
// the pointer without overshooting. A release carries the latest position to the
// end-drag without an extra drag step.
#pragma once

#include <map>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Pointer.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class InputSystem {
 public:
  float dragThreshold = 10;  // screen pixels

  // Starts a frame's events (clears per-frame input state).
  void BeginFrame();
  // One event from the backend (pointer and key events; others are ignored here).
  void Process(const InputEvent& event);
  // After the frame's events: one drag step per moved pointer.
  void FlushMotion();
  // Cancels presses and drags (application paused or scene changed).
  void CancelAll();

  // The topmost node hit at a screen position, or null.
  static Node* Raycast(Vec2 screen);
  // All hit nodes at a screen position, topmost first.
  static std::vector<Node*> RaycastAll(Vec2 screen);

  bool AnyPressed() const { return !pointers_.empty(); }

 private:
  struct PointerState {
    PointerEventData data;
    Ref<Behaviour> down, click, drag;
    bool moved = false;  // a motion event is waiting for the frame's drag step
    Vec2 lastStep;       // position of the last drag step
  };
  void Down(const InputEvent& e);
  void Up(const InputEvent& e);
  void Move(const InputEvent& e);
  void Scroll(const InputEvent& e);
  void DragStep(PointerState& p);

  std::map<int, PointerState> pointers_;
};

}  // namespace engine
