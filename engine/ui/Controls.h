// Interactive controls: Button, Toggle, ToggleGroup and ScrollView. They take pointer
// events through the input room's handlers (see engine/input/InputSystem.h).
#pragma once

#include <string>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Event.h"

namespace engine {

class Graphic;

// Shared pressed/disabled look of buttons and toggles.
class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
 public:
  enum class Transition { None, Color, Scale };
  Transition transition = Transition::Color;
  Color pressedColor = Color::Hex(0xc8c8c8);
  Color disabledColor = Color::Hex(0x808080, 0.5f);
  float pressedScale = 0.95f;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Own flag and every CanvasGroup above allow interaction.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;

 protected:
  void OnEnable() override { ApplyLook(); }
  void OnDisable() override;
  void ApplyLook();
  void ReadSelectable(const nlohmann::json& j);

 private:
  Graphic* Target() const;
  bool interactable_ = true;
  bool pressed_ = false;
  bool scaled_ = false;
  Vec3 normalScale_{1, 1, 1};
};

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData& event) override;
  // Clicks it as the player would (tests, keyboard shortcuts); ignored when not interactable.
  void Click();
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);
};

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  Event<bool> onValueChanged;
  Ref<Node> checkmark;  // shown while on

  bool isOn() const { return isOn_; }
  // Sets the value; listeners hear of a change when `notify`.
  void SetIsOn(bool on, bool notify = true);
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);
  void OnPointerClick(PointerEventData& event) override;
  void Click();

  void ResolveLayoutLinks(Node& layoutRoot) override;
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void ShowCheckmark();
  bool isOn_ = false;
  Ref<Behaviour> group_;
  std::string groupPath_, checkmarkPath_;
};

// At most one toggle of the group is on; exactly one unless allowSwitchOff.
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;
  // The toggle that was just turned on (after the others turned off).
  Event<Toggle*> onToggleOn;

  void Register(Toggle* toggle);
  void Unregister(Toggle* toggle);
  // A toggle turned on: the others turn off.
  void NotifyToggleOn(Toggle* toggle, bool notify);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  const std::vector<Toggle*>& Toggles() const { return toggles_; }
  void SetAllTogglesOff(bool notify = true);
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);

 private:
  std::vector<Toggle*> toggles_;
};

// A viewport (its node) whose content child is scrolled by dragging, kept inside the
// viewport, coasting after release when `inertia`, clipped when `clip`.
class ScrollView : public Behaviour,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  Ref<Node> content;
  bool vertical = true;
  bool horizontal = false;
  bool clip = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  float wheelStep = 80;             // viewport units one wheel notch scrolls
  Event<Vec2> onValueChanged;

  // 0 = bottom, 1 = top (vertical); 0 = left, 1 = right (horizontal).
  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  float HorizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  Vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  // Moves the content by `delta` (viewport units), then keeps it inside.
  void ScrollBy(Vec2 delta);

  bool IsRaycastTarget() const override { return true; }
  bool ClipsChildren() const override { return clip; }
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  // The wheel: turning it away from the user shows what lies above (or to the left of a
  // list that only scrolls sideways).
  void OnScroll(PointerEventData& event) override;

  void ResolveLayoutLinks(Node& layoutRoot) override;
  static Behaviour* FromLayout(Node& node, const nlohmann::json& config);

 protected:
  void LateUpdate() override;

 private:
  // Content bounds in viewport space, and the shift that puts it back inside.
  RectF ContentBounds() const;
  Vec2 Overshoot() const;
  void Clamp();

  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_, lastPos_;
  Vec2 velocity_;
  std::string contentPath_;
};

// Registers Image, SpriteRenderer, HitArea, CanvasGroup, Text, Button, Toggle,
// ToggleGroup and ScrollView with the layout loader.
void RegisterUiComponents();

}  // namespace engine
