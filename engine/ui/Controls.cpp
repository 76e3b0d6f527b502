/*
 * Implements the pressed and disabled look, clicks, exclusive toggles and scrolling, and builds
 * these controls from JSON layouts. FromLayout adds a component and stores its settings and paths;
 * ResolveLayoutLinks later turns the paths into references. Toggle and ToggleGroup call each
 * other: a toggle going on tells its group, which switches the others off through their own
 * SetIsOn. In ScrollView, drags, the wheel and coasting move the content's anchored position and
 * then clamp it, and the velocity measured in OnDrag is what LateUpdate spends after release.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/time/Idle.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

// --- Selectable ---

Graphic* Selectable::Target() const {
  return node()->GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  interactable_ = interactable;
  // Ends a press in progress, so ApplyLook also restores the scale and enabling the control again
  // does not show it pressed.
  if (!interactable) pressed_ = false;
  ApplyLook();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(node());
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyLook();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Done without an interactability check, so a press that began before the control was blocked
  // still ends.
  pressed_ = false;
  ApplyLook();
}

void Selectable::OnDisable() {
  // A control disabled while held would otherwise come back tinted or shrunk.
  pressed_ = false;
  ApplyLook();
}

void Selectable::ApplyLook() {
  if (Graphic* g = Target(); g && transition == Transition::Color) {
    // Disabled wins over pressed. Only the control's own flag counts here, so a CanvasGroup that
    // blocks input does not give the disabled tint.
    g->stateTint = !interactable_ ? disabledColor : (pressed_ ? pressedColor : Color::White());
    Idle::MarkDirty();
  }
  if (transition == Transition::Scale) {
    // scaled_ makes the shrink happen once per press; repeated calls would otherwise compound it,
    // 0.95 then 0.9025. The scale saved here is put back on release, overwriting changes made to
    // it meanwhile.
    if (pressed_ && !scaled_) {
      normalScale_ = node()->LocalScale();
      node()->SetLocalScale(normalScale_ * pressedScale);
      scaled_ = true;
    } else if (!pressed_ && scaled_) {
      node()->SetLocalScale(normalScale_);
      scaled_ = false;
    }
  }
}

void Selectable::ReadSelectable(const nlohmann::json& j) {
  // Written straight to the field, without ApplyLook; OnEnable applies the look when it runs.
  interactable_ = layout::ReadBool(j, "interactable", true);
  const std::string t = layout::ReadString(j, "transition", "color");
  // An unrecognised transition name falls back to the color transition.
  transition = t == "scale" ? Transition::Scale : (t == "none" ? Transition::None : Transition::Color);
  pressedColor = layout::ReadColor(j, "pressedColor", pressedColor);
  disabledColor = layout::ReadColor(j, "disabledColor", disabledColor);
  pressedScale = layout::ReadFloat(j, "pressedScale", pressedScale);
}

// --- Button ---

void Button::OnPointerClick(PointerEventData&) {
  Click();
}

void Button::Click() {
  // Checked again at the click because the state may have changed since the press, and because
  // Click can be called without any pointer event.
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

Behaviour* Button::FromLayout(Node& node, const nlohmann::json& j) {
  auto* b = node.AddComponent<Button>();
  b->ReadSelectable(j);
  return b;
}

// --- Toggle ---

ToggleGroup* Toggle::group() const {
  // The cast holds because SetGroup is the one place that assigns group_, and it accepts only a
  // ToggleGroup.
  return static_cast<ToggleGroup*>(group_.get());
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group()) old->Unregister(this);
  group_ = g;
  if (g) {
    g->Register(this);
    // A toggle that joins while on wins: the members already on go off, and no listener hears of
    // it. When several start on, the last to join stays on.
    if (isOn_) g->NotifyToggleOn(this, false);
  }
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group();
  // The rule binds only an active, enabled toggle; an inactive one can go off even if that leaves
  // the group with none on.
  if (!on && g && !g->allowSwitchOff && IsActiveAndEnabled()) {
    // The last one on in a group that needs one on stays on.
    bool otherOn = false;
    for (Toggle* t : g->Toggles()) otherOn = otherOn || (t != this && t->isOn());
    if (!otherOn) return;
  }
  // The state is stored before the group is told. While the group switches the others off, each of
  // them finds this one on and so passes the check above.
  isOn_ = on;
  ShowCheckmark();
  // With notify set, listeners hear in this order: the toggles going off, the group's onToggleOn,
  // then this toggle's own onValueChanged.
  if (on && g) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowCheckmark() {
  if (Node* c = checkmark.get()) c->SetActive(isOn_);
  Idle::MarkDirty();
}

void Toggle::OnPointerClick(PointerEventData&) {
  Click();
}

void Toggle::Click() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowCheckmark();
}

void Toggle::OnDestroy() {
  // The group keeps raw pointers, so a toggle must leave before it is gone.
  if (ToggleGroup* g = group()) g->Unregister(this);
}

void Toggle::ResolveLayoutLinks(Node& root) {
  if (!checkmarkPath_.empty()) {
    // The checkmark path starts at the toggle's own node, while the group path below starts at the
    // layout root.
    checkmark = node()->Find(checkmarkPath_);
    if (!checkmark) log::Warning("Toggle on '" + node()->Path() + "': no checkmark '" + checkmarkPath_ + "'");
  }
  if (!groupPath_.empty()) {
    Node* g = root.Find(groupPath_);
    ToggleGroup* tg = g ? g->GetComponent<ToggleGroup>() : nullptr;
    if (!tg)
      log::Warning("Toggle on '" + node()->Path() + "': no ToggleGroup at '" + groupPath_ + "'");
    else
      SetGroup(tg);
  }
  ShowCheckmark();
}

Behaviour* Toggle::FromLayout(Node& node, const nlohmann::json& j) {
  auto* t = node.AddComponent<Toggle>();
  t->ReadSelectable(j);
  // Set directly, so no listener fires; exclusivity is settled later, when ResolveLayoutLinks
  // calls SetGroup.
  t->isOn_ = layout::ReadBool(j, "isOn", false);
  t->groupPath_ = layout::ReadString(j, "group");
  t->checkmarkPath_ = layout::ReadString(j, "checkmark");
  return t;
}

// --- ToggleGroup ---

void ToggleGroup::Register(Toggle* toggle) {
  // Registering twice has no effect, so a toggle is listed once.
  if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
  std::erase(toggles_, toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Iterates over a copy because listeners called from SetIsOn may register or unregister toggles.
  // The copy holds bare pointers, so its toggles must stay alive until the loop ends.
  const auto toggles = toggles_;
  for (Toggle* t : toggles)
    if (t != on && t->isOn()) t->SetIsOn(false, notify);
  if (notify) onToggleOn.Invoke(on);
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (Toggle* t : toggles_)
    if (t->isOn()) on.push_back(t);
  return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool keep = allowSwitchOff;
  // Lifted for the duration, since SetIsOn would otherwise refuse to switch off the last toggle.
  // Listeners called from the loop see the raised flag.
  allowSwitchOff = true;
  const auto toggles = toggles_;
  for (Toggle* t : toggles) t->SetIsOn(false, notify);
  allowSwitchOff = keep;
}

Behaviour* ToggleGroup::FromLayout(Node& node, const nlohmann::json& j) {
  auto* g = node.AddComponent<ToggleGroup>();
  g->allowSwitchOff = layout::ReadBool(j, "allowSwitchOff", false);
  return g;
}

// --- ScrollView ---

RectF ScrollView::ContentBounds() const {
  const Node* c = content.get();
  if (!c) return {};
  // The content's rectangle mapped into the viewport's space (content is a descendant).
  const Affine toViewport = node()->WorldMatrix().Inverse() * c->WorldMatrix();
  const RectF r = c->Rect();
  // Mapping two opposite corners is enough while the content is not rotated by odd angles; the min
  // and fabs below cover a negative scale that swaps the corners.
  const Vec2 a = toViewport.Apply({r.x, r.y}), b = toViewport.Apply({r.x + r.w, r.y + r.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vec2 ScrollView::Overshoot() const {
  const RectF view = node()->Rect();
  const RectF cb = ContentBounds();
  Vec2 shift;
  // Content larger than the view must cover it, so a gap at either edge is closed by exactly its
  // width. Vertically, with a view from 0 to 400 and a content top at 300, the shift is 100.
  if (horizontal) {
    if (cb.w <= view.w)
      shift.x = view.x - cb.x;  // shorter than the view: align left
    else if (cb.x > view.x)
      shift.x = view.x - cb.x;
    else if (cb.x + cb.w < view.x + view.w)
      shift.x = view.x + view.w - (cb.x + cb.w);
  }
  if (vertical) {
    if (cb.h <= view.h)
      shift.y = view.y + view.h - (cb.y + cb.h);  // shorter than the view: align top
    else if (cb.y + cb.h < view.y + view.h)
      shift.y = view.y + view.h - (cb.y + cb.h);
    else if (cb.y > view.y)
      shift.y = view.y - cb.y;
  }
  return shift;
}

void ScrollView::Clamp() {
  Node* c = content.get();
  if (!c) return;
  const Vec2 shift = Overshoot();
  if (shift.x == 0 && shift.y == 0) return;
  // The shift is in viewport units and is added unchanged, which is exact as long as the content's
  // parent is not scaled or rotated relative to the viewport.
  c->SetAnchoredPosition(c->AnchoredPosition() + shift);
  // Only the axis that hit an edge stops; the other keeps coasting.
  if (shift.x != 0) velocity_.x = 0;
  if (shift.y != 0) velocity_.y = 0;
}

void ScrollView::ScrollBy(Vec2 delta) {
  Node* c = content.get();
  if (!c) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  c->SetAnchoredPosition(c->AnchoredPosition() + delta);
  Clamp();
  // Fires even when Clamp cancelled the whole move.
  onValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
  if (!content) return;
  dragging_ = true;
  velocity_ = {};
  // From where the pointer went down, so the content stays under the finger.
  pointerStart_ = node()->ScreenToLocal(e.pressPosition);
  contentStart_ = content->AnchoredPosition();
  // Gives the first OnDrag a position to measure velocity from.
  lastPos_ = contentStart_;
}

void ScrollView::OnDrag(PointerEventData& e) {
  Node* c = content.get();
  if (!dragging_ || !c) return;
  // Measured from the start of the drag rather than step by step. If the finger goes 150 units
  // where only 100 are available, its first 50 units back move nothing and the content stays
  // aligned with it.
  Vec2 d = node()->ScreenToLocal(e.position) - pointerStart_;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  c->SetAnchoredPosition(contentStart_ + d);
  Clamp();
  const Vec2 now = c->AnchoredPosition();
  // The 1 ms floor prevents a division by zero in a frame with no elapsed time.
  const float dt = std::max(Time::UnscaledDeltaTime(), 1e-3f);
  // Uses the clamped position, so pushing against an edge builds up no speed.
  velocity_ = (now - lastPos_) / dt;
  lastPos_ = now;
  onValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

void ScrollView::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  // With inertia the last drag velocity is kept for LateUpdate to coast on.
  if (!inertia) velocity_ = {};
}

void ScrollView::OnScroll(PointerEventData& e) {
  // Ignored during a drag, because the next OnDrag recomputes the position from contentStart_ and
  // would discard the wheel's move.
  if (!content || dragging_) return;
  velocity_ = {};
  const Vec2 notches = e.scrollDelta;
  // One notch away from the user gives y = -80 at the default step: the content moves down and
  // shows what lies above.
  Vec2 delta{-notches.x * wheelStep, -notches.y * wheelStep};
  if (!vertical && horizontal) delta.x += notches.y * wheelStep;  // a plain wheel on a sideways list
  ScrollBy(delta);
  Idle::MarkDirty();
}

void ScrollView::LateUpdate() {
  if (dragging_ || !content) return;
  // Below one unit per second on both axes the coast ends and no further frame is requested, which
  // lets the idle loop sleep.
  if (std::fabs(velocity_.x) < 1 && std::fabs(velocity_.y) < 1) {
    velocity_ = {};
    return;
  }
  const float dt = Time::UnscaledDeltaTime();
  ScrollBy(velocity_ * dt);
  // Raising the rate to dt makes the decay independent of the frame rate: 1000 falls to about 367
  // after half a second and 135 after one, however many frames that takes. An axis zeroed by Clamp
  // stays zero.
  velocity_ = velocity_ * std::pow(decelerationRate, dt);
  // Without this request the loop could go to sleep in the middle of a coast.
  Idle::RequestFrame();
}

float ScrollView::VerticalNormalizedPosition() const {
  const RectF view = node()->Rect(), cb = ContentBounds();
  const float range = cb.h - view.h;
  // Content that fits is aligned to the top, so it reports 1.
  if (range <= 0) return 1;
  // With a view of height 400 at y = 0 and content of height 1000, the range is 600: cb.y = -600
  // gives 1, -150 gives 0.25 and 0 gives 0.
  return Clamp01((view.y - cb.y) / range);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
  Node* c = content.get();
  if (!c) return;
  const RectF view = node()->Rect(), cb = ContentBounds();
  const float range = cb.h - view.h;
  if (range <= 0) return;
  // Inverts the getter's formula. The setter neither fires onValueChanged nor clears the velocity,
  // so a coast in progress continues from the new place.
  const float targetY = view.y - Clamp01(value) * range;  // where cb.y should be
  c->SetAnchoredPosition(c->AnchoredPosition() + Vec2{0, targetY - cb.y});
}

float ScrollView::HorizontalNormalizedPosition() const {
  const RectF view = node()->Rect(), cb = ContentBounds();
  const float range = cb.w - view.w;
  // Content that fits is aligned to the left, so it reports 0.
  if (range <= 0) return 0;
  return Clamp01((view.x - cb.x) / range);
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
  Node* c = content.get();
  if (!c) return;
  const RectF view = node()->Rect(), cb = ContentBounds();
  const float range = cb.w - view.w;
  if (range <= 0) return;
  const float targetX = view.x - Clamp01(value) * range;
  c->SetAnchoredPosition(c->AnchoredPosition() + Vec2{targetX - cb.x, 0});
}

void ScrollView::ResolveLayoutLinks(Node&) {
  // An empty path leaves a content reference assigned from code untouched.
  if (contentPath_.empty()) return;
  content = node()->Find(contentPath_);
  if (!content) log::Warning("ScrollView on '" + node()->Path() + "': no content '" + contentPath_ + "'");
}

Behaviour* ScrollView::FromLayout(Node& node, const nlohmann::json& j) {
  auto* s = node.AddComponent<ScrollView>();
  // Only the path is kept here; ResolveLayoutLinks looks it up. decelerationRate is not read from
  // the layout and keeps its default.
  s->contentPath_ = layout::ReadString(j, "content");
  s->vertical = layout::ReadBool(j, "vertical", true);
  s->horizontal = layout::ReadBool(j, "horizontal", false);
  s->clip = layout::ReadBool(j, "clip", true);
  s->inertia = layout::ReadBool(j, "inertia", true);
  s->wheelStep = layout::ReadFloat(j, "wheelStep", s->wheelStep);
  return s;
}

void RegisterUiComponents() {
  static bool done = false;  // once per process: every Engine asks
  if (done) return;
  done = true;
  // A new control needs its own FromLayout and an entry in this list to be registered under a
  // name.
  ComponentRegistry::Add("Image", &Image::FromLayout);
  ComponentRegistry::Add("SpriteRenderer", &SpriteRenderer::FromLayout);
  ComponentRegistry::Add("HitArea", &HitArea::FromLayout);
  ComponentRegistry::Add("CanvasGroup", &CanvasGroup::FromLayout);
  ComponentRegistry::Add("Text", &Text::FromLayout);
  ComponentRegistry::Add("Button", &Button::FromLayout);
  ComponentRegistry::Add("Toggle", &Toggle::FromLayout);
  ComponentRegistry::Add("ToggleGroup", &ToggleGroup::FromLayout);
  ComponentRegistry::Add("ScrollView", &ScrollView::FromLayout);
}

}  // namespace engine
