/*
 * Runs interface steps one at a time from a shared queue and lets scene components fill that queue
 * from their JSON fields. The components resolve node paths in Awake, turn them into steps on a
 * click or a Play call, append these to the UIActionManager and then call RunQueue, since
 * appending alone starts nothing. The manager copies the front step, starts it with UIAction::Play
 * and asks CheckComplete on later AfterAnimation calls; a finished step is popped and the next one
 * starts. Dialog steps end when the dialog's own state machine is back at IDLE.
 */
#include "game/ui/UIAction.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"

namespace UITesvo {

using ActionType = UIAction::ActionType;
using ActionStatus = UIAction::ActionStatus;

// The value can lie outside the enumerators, because UIActionQueue::Awake casts a configured int
// unchecked; such a value falls through the switch to "UNKNOWN".
const char* UIAction::TypeName(ActionType type) {
  switch (type) {
    case ActionType::DIALOG_OPEN:
      return "DIALOG_OPEN";
    case ActionType::DIALOG_CLOSE:
      return "DIALOG_CLOSE";
    case ActionType::ANIMATOR_PLAY:
      return "ANIMATOR_PLAY";
    case ActionType::ANIMATOR_STOP:
      return "ANIMATOR_STOP";
    case ActionType::STATUS_CHANGE:
      return "STATUS_CHANGE";
    case ActionType::WAIT_FOR_SECONDS:
      return "WAIT_FOR_SECONDS";
  }
  return "UNKNOWN";
}

// Each overload writes only its own target, so an action that is set up twice keeps the earlier
// targets, and here the earlier arg too.
void UIAction::SetActionObject(UIDialog* d, ActionType at) {
  dialog = d;
  type = at;
}

void UIAction::SetActionObject(engine::Animator* a, ActionType at, const std::string& statusName) {
  animator = a;
  type = at;
  arg = statusName;
}

// The number travels as text because status, state name and seconds share the one arg field: 2 is
// stored as "2" and ArgInt reads it back.
void UIAction::SetActionObject(UIStatusController* st, ActionType at, int status) {
  stController = st;
  type = at;
  arg = std::to_string(status);
}

void UIAction::SetActionObject(ActionType at, float seconds) {
  if (at != ActionType::WAIT_FOR_SECONDS) return;
  type = at;
  char buffer[32];
  // %g keeps six significant digits: 1.5 becomes "1.5" and 1234.567 becomes "1234.57". Its longest
  // output fits easily in 32 bytes.
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(seconds));
  arg = buffer;
}

// from_chars stops at the first character that doesn't fit, so "12abc" gives 12 and "2.7" gives 2.
// It skips no blanks, so " 3" gives 0, and a number too large for int also leaves 0.
int UIAction::ArgInt() const {
  int value = 0;
  std::from_chars(arg.data(), arg.data() + arg.size(), value);
  return value;
}

float UIAction::ArgFloat() const {
  float value = 0;
  std::sscanf(arg.c_str(), "%f", &value);
  return value;
}

// Starts the step without waiting for it. `anim` reaches only the dialog steps.
void UIAction::Play(bool anim) {
  // Reset first, so the early returns for a missing target leave the action idle.
  status = ActionStatus::ACTION_IDLE;
  switch (type) {
    case ActionType::DIALOG_OPEN:
      if (!dialog) return;
      // Set before Show, which runs the dialog's callbacks inside the call and may bring it all
      // the way to IDLE.
      status = ActionStatus::ACTION_PLAYING;
      dialog->Show(anim);
      break;
    case ActionType::DIALOG_CLOSE:
      if (!dialog) return;
      status = ActionStatus::ACTION_PLAYING;
      dialog->Close(anim);
      break;
    case ActionType::ANIMATOR_PLAY:
      if (!animator) return;
      status = ActionStatus::ACTION_PLAYING;
      animator->SetEnabled(true);
      animator->Play(arg);
      break;
    case ActionType::ANIMATOR_STOP:
      if (animator) animator->SetEnabled(false);
      break;
    case ActionType::STATUS_CHANGE:
      if (!stController) return;
      status = ActionStatus::ACTION_PLAYING;
      stController->SetStatus(ArgInt());
      break;
    case ActionType::WAIT_FOR_SECONDS:
      // The base for the elapsed time in CheckComplete; WAIT_FOR_SECONDS is the one type that uses
      // it.
      startTime = static_cast<float>(engine::Time::Elapsed());
      status = ActionStatus::ACTION_PLAYING;
      break;
  }
}

// Polled by the manager until it returns true, which also puts the action back to idle. A missing
// target yields false for the steps that need one.
bool UIAction::CheckComplete() {
  bool complete = false;
  switch (type) {
    case ActionType::DIALOG_OPEN:
    case ActionType::DIALOG_CLOSE:
      complete = dialog && dialog->state() == UIDialog::ReadyState::IDLE;
      break;
    case ActionType::ANIMATOR_PLAY:
      if (animator) {
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        // Having left the named state counts as finished too, so an animator that has moved on to
        // another state doesn't hold the queue.
        complete = !info.IsName(arg) || info.normalizedTime >= 1.0f;
      }
      break;
    case ActionType::ANIMATOR_STOP:
      complete = true;
      break;
    case ActionType::STATUS_CHANGE:
      // SetStatus takes effect inside Play, so an accepted status passes at the first check.
      complete = stController && stController->currentStatus() == ArgInt();
      break;
    case ActionType::WAIT_FOR_SECONDS:
      // With a start at 10.0 and arg "1.5" this turns true once Elapsed reaches 11.5. Text that is
      // no number reads as 0 and ends the wait at the first check.
      complete = ArgFloat() <= static_cast<float>(engine::Time::Elapsed()) - startTime;
      break;
  }
  if (complete) status = ActionStatus::ACTION_IDLE;
  return complete;
}

// Asked before Play. The cases mirror what CheckComplete needs, so a new action type has to be
// added to both.
std::string UIAction::Unplayable() const {
  switch (type) {
    case ActionType::DIALOG_OPEN:
    case ActionType::DIALOG_CLOSE:
      return dialog ? "" : "its dialog is missing";
    case ActionType::ANIMATOR_PLAY:
      return animator ? "" : "its animator is missing";
    // Neither needs a target to complete: a stop is always complete and a wait looks only at the
    // clock.
    case ActionType::ANIMATOR_STOP:
    case ActionType::WAIT_FOR_SECONDS:
      return "";
    case ActionType::STATUS_CHANGE: {
      if (!stController) return "its status controller is missing";
      const int st = ArgInt();
      // The same range test as in SetStatus, which ignores a bad index and would leave
      // currentStatus different from it for good. With three configs "2" passes and "3" is
      // refused.
      if (st < 0 || st >= static_cast<int>(stController->statusConfigs.size()))
        return "status " + arg + " is outside the controller's configs";
      return "";
    }
  }
  return "its type is unknown";
}

// ---- the manager ----

const char* UIActionManager::StateName(ReadyState st) {
  switch (st) {
    case ReadyState::ACTION_START:
      return "ACTION_START";
    case ReadyState::ACTION_PLAYING:
      return "ACTION_PLAYING";
    case ReadyState::ACTION_COMPLETE:
      return "ACTION_COMPLETE";
    case ReadyState::QUEUE_FINISHED:
      return "QUEUE_FINISHED";
    case ReadyState::IDLE:
      return "IDLE";
  }
  return "?";
}

// Returns the manager so that calls can be chained and ended with RunQueue. A null dialog is
// accepted here and dropped when its turn comes.
UIActionManager& UIActionManager::AppendQueue(UIDialog* dialog, ActionType at, bool anim) {
  QueueItem item;
  item.action.SetActionObject(dialog, at);
  item.playAnim = anim;
  queue_.push_back(std::move(item));
  return *this;
}

UIActionManager& UIActionManager::AppendQueue(engine::Animator* animator, ActionType at,
                                              const std::string& statusName) {
  QueueItem item;
  item.action.SetActionObject(animator, at, statusName);
  queue_.push_back(std::move(item));
  return *this;
}

UIActionManager& UIActionManager::AppendQueue(UIStatusController* stController, ActionType at, int st) {
  QueueItem item;
  item.action.SetActionObject(stController, at, st);
  queue_.push_back(std::move(item));
  return *this;
}

UIActionManager& UIActionManager::AppendQueue(ActionType at, float st) {
  // SetActionObject would ignore another type, and the item would go in as a default DIALOG_OPEN
  // without a dialog.
  if (at != ActionType::WAIT_FOR_SECONDS) return *this;
  QueueItem item;
  item.action.SetActionObject(at, st);
  queue_.push_back(std::move(item));
  return *this;
}

UIActionManager& UIActionManager::AppendQueue(const UIAction& action, bool anim) {
  queue_.push_back(QueueItem{action, anim});
  return *this;
}

// Does nothing while a step is running; items appended meanwhile are picked up when
// ACTION_COMPLETE calls this again.
UIActionManager& UIActionManager::RunQueue() {
  if (state_ != ReadyState::IDLE) return *this;
  if (!queue_.empty()) {
    // A copy, while the original stays at the front until the step completes. AfterAnimation
    // relies on that, as it updates only while the queue holds something.
    current_ = queue_.front();
    hasCurrent_ = true;
    ChangeReadyState(ReadyState::ACTION_START, true);
  } else {
    // An empty queue counts as finished, so the completion callback fires even when nothing was
    // run.
    ChangeReadyState(ReadyState::QUEUE_FINISHED, true);
  }
  return *this;
}

// Type, all three targets and arg must match; playAnim, status and startTime are not compared.
void UIActionManager::RemoveQueue(const UIAction& action) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    const UIAction& a = it->action;
    if (a.type == action.type && a.dialog == action.dialog.get() && a.animator == action.animator.get() &&
        a.stController == action.stController.get() && a.arg == action.arg) {
      queue_.erase(it);
      return;
    }
  }
}

// Forgets the steps and the callback but doesn't undo what a started step has already done. The
// dropped count survives.
void UIActionManager::ResetQueue() {
  queue_.clear();
  onQueueComplete_ = nullptr;
  hasCurrent_ = false;
  current_ = QueueItem{};
  state_ = ReadyState::IDLE;
}

// Drives a running step onward. After the last step hasCurrent_ can still be true, which is
// harmless because UpdateState does nothing in IDLE.
void UIActionManager::AfterAnimation() {
  if (!queue_.empty() && hasCurrent_) UpdateState();
}

// Entering the state already held is logged but has no effect. With isUpdate the new state is
// handled at once, so one call can run through several states.
void UIActionManager::ChangeReadyState(ReadyState st, bool isUpdate) {
  if (hasCurrent_) engine::log::Debug(std::string("Queue item:") + UIAction::TypeName(current_.action.type));
  engine::log::Debug(std::string("UIActionManager:") + StateName(st));
  if (state_ == st) return;
  state_ = st;
  if (isUpdate) UpdateState();
}

void UIActionManager::UpdateState() {
  switch (state_) {
    case ReadyState::ACTION_START: {
      if (!hasCurrent_) {
        ChangeReadyState(ReadyState::ACTION_COMPLETE, true);
        break;
      }
      // A step that could never finish is dropped rather than left to hold the queue.
      const std::string why = current_.action.Unplayable();
      if (!why.empty()) {
        ++dropped_;
        engine::log::Warning(std::string("UIActionManager: dropped a ") +
                             UIAction::TypeName(current_.action.type) + " step: " + why);
        // Goes through ACTION_COMPLETE like a finished step, so the dropped item is popped and the
        // next one starts within the same call.
        ChangeReadyState(ReadyState::ACTION_COMPLETE, true);
        break;
      }
      current_.action.Play(current_.playAnim);
      // No immediate update: the first completion check waits for a later UpdateState call.
      ChangeReadyState(ReadyState::ACTION_PLAYING, false);
      break;
    }
    case ReadyState::ACTION_PLAYING:
      if (!hasCurrent_ || current_.action.CheckComplete())
        ChangeReadyState(ReadyState::ACTION_COMPLETE, true);
      break;
    case ReadyState::ACTION_COMPLETE:
      // IDLE must come first, because RunQueue returns at once in any other state. The pop must
      // also precede RunQueue, or the same step would start again.
      ChangeReadyState(ReadyState::IDLE, true);
      if (!queue_.empty()) queue_.pop_front();
      RunQueue();
      break;
    case ReadyState::QUEUE_FINISHED:
      if (onQueueComplete_) {
        // The copy keeps the callable alive while it runs, even if it installs another callback or
        // resets the queue.
        std::function<void()> cb = onQueueComplete_;
        cb();
        // This clears the callback as well, so one registration serves one finished queue.
        ResetQueue();
      } else {
        ChangeReadyState(ReadyState::IDLE, true);
      }
      break;
    case ReadyState::IDLE:
      break;
  }
}

// ---- scene-configured producers ----

engine::Node* ResolveSceneNode(const engine::Behaviour& self, const nlohmann::json& value) {
  // A value that is no string, or an empty one, means "not set" and gives null quietly; only a
  // path that matches nothing is logged.
  if (!value.is_string()) return nullptr;
  const std::string path = value.get<std::string>();
  if (path.empty()) return nullptr;
  // Nearest first: a child, then a sibling or cousin through each ancestor in turn.
  for (const engine::Node* n = self.node(); n; n = n->Parent())
    if (engine::Node* found = n->Find(path)) return found;
  if (engine::Node* inScene = engine::SceneManager::Get().FindNode(path)) return inScene;
  engine::log::Warning("UI: no node '" + path + "' for " + self.node()->Path());
  return nullptr;
}

namespace {

UIDialog* DialogAt(const engine::Behaviour& self, const nlohmann::json& obj, const char* key) {
  // operator[] on a const json requires the key to exist, hence the contains test first, here and
  // in the helpers below.
  if (!obj.is_object() || !obj.contains(key)) return nullptr;
  engine::Node* n = ResolveSceneNode(self, obj[key]);
  return n ? n->GetComponent<UIDialog>() : nullptr;
}

std::vector<engine::Ref<UIDialog>> DialogsAt(const engine::Behaviour& self, const nlohmann::json& obj,
                                             const char* key) {
  std::vector<engine::Ref<UIDialog>> out;
  if (!obj.contains(key) || !obj[key].is_array()) return out;
  for (const auto& entry : obj[key]) {
    engine::Node* n = ResolveSceneNode(self, entry);
    // Entries that don't resolve to a dialog are left out, so the result can be shorter than the
    // array, but it keeps the order.
    if (UIDialog* d = n ? n->GetComponent<UIDialog>() : nullptr) out.emplace_back(d);
  }
  return out;
}

std::vector<engine::Ref<engine::Node>> NodesAt(const engine::Behaviour& self, const nlohmann::json& obj,
                                               const char* key) {
  std::vector<engine::Ref<engine::Node>> out;
  if (!obj.contains(key) || !obj[key].is_array()) return out;
  for (const auto& entry : obj[key])
    if (engine::Node* n = ResolveSceneNode(self, entry)) out.emplace_back(n);
  return out;
}

// A value of another type, such as 1 or "true", counts as absent. Callers pass the member's
// current value to keep its default.
bool ReadBool(const nlohmann::json& obj, const char* key, bool fallback) {
  return obj.contains(key) && obj[key].is_boolean() ? obj[key].get<bool>() : fallback;
}

}  // namespace

void UIActionQueue::Awake() {
  const nlohmann::json& f = Fields();
  if (!f.contains("actions") || !f["actions"].is_array()) return;
  for (const auto& a : f["actions"]) {
    UIActionConfig config;
    config.type = static_cast<ActionType>(a.value("type", 0));
    config.dialog = DialogAt(*this, a, "dialog");
    if (a.contains("animator"))
      if (engine::Node* n = ResolveSceneNode(*this, a["animator"]))
        config.animator = n->GetComponent<engine::Animator>();
    if (a.contains("stController"))
      if (engine::Node* n = ResolveSceneNode(*this, a["stController"]))
        config.stController = n->GetComponent<UIStatusController>();
    // Numbers are accepted beside strings: 2 is dumped as "2", which ArgInt reads like the string
    // "2".
    if (a.contains("arg")) config.arg = a["arg"].is_string() ? a["arg"].get<std::string>() : a["arg"].dump();
    actions.push_back(std::move(config));
  }
}

// Appends the whole list behind whatever is already queued, and again on each call. Steps with a
// missing target are passed on too, so the manager can log and drop them.
void UIActionQueue::Play() {
  UIActionManager* manager = UIActionManager::Instance();
  if (!manager) return;
  for (const UIActionConfig& c : actions) {
    // Used only for its parsing of arg into a number.
    UIAction probe;
    probe.arg = c.arg;
    // Without a default case, a configured type outside the enumerators queues nothing.
    switch (c.type) {
      case ActionType::DIALOG_OPEN:
      case ActionType::DIALOG_CLOSE:
        manager->AppendQueue(c.dialog.get(), c.type, true);
        break;
      case ActionType::ANIMATOR_PLAY:
      case ActionType::ANIMATOR_STOP:
        manager->AppendQueue(c.animator.get(), c.type, c.arg);
        break;
      case ActionType::STATUS_CHANGE:
        manager->AppendQueue(c.stController.get(), ActionType::STATUS_CHANGE, probe.ArgInt());
        break;
      case ActionType::WAIT_FOR_SECONDS:
        manager->AppendQueue(ActionType::WAIT_FOR_SECONDS, probe.ArgFloat());
        break;
    }
  }
  manager->RunQueue();
}

void UIActiveButton::Awake() {
  const nlohmann::json& f = Fields();
  from = DialogsAt(*this, f, "from");
  to = DialogsAt(*this, f, "to");
  loading = DialogAt(*this, f, "loading");
  interactable = ReadBool(f, "interactable", interactable);
}

// Checks that the node is active but not `interactable`, which only the pointer path tests; code
// can therefore press a disabled button.
void UIActiveButton::Press() {
  if (!node()->ActiveInHierarchy()) return;
  // Fires before the manager is looked up, so listeners are called even when no manager exists.
  ClickEvent.Invoke();
  UIActionManager* manager = UIActionManager::Instance();
  if (!manager) return;
  bool queued = false;
  for (const auto& d : from)
    if (d) manager->AppendQueue(d.get(), ActionType::DIALOG_CLOSE, true), queued = true;
  // The close step starts only after the opening has finished, so the loading dialog appears fully
  // before it goes away again.
  if (loading) {
    manager->AppendQueue(loading.get(), ActionType::DIALOG_OPEN, true);
    manager->AppendQueue(loading.get(), ActionType::DIALOG_CLOSE, true);
    queued = true;
  }
  for (const auto& d : to)
    if (d) manager->AppendQueue(d.get(), ActionType::DIALOG_OPEN, true), queued = true;
  // Running an idle, empty queue would fire the completion callback, so a button with no dialogs
  // leaves the manager alone.
  if (queued) manager->RunQueue();
}

void UIActiveButton::OnPointerClick(engine::PointerEventData&) {
  if (interactable) Press();
}

// Applies no look: currentStatus_ begins at 0, but the nodes keep their scene state until
// SetStatus is called.
void UIStatusController::Awake() {
  const nlohmann::json& f = Fields();
  interactable = ReadBool(f, "interactable", interactable);
  if (f.contains("uiIndex")) uiIndex = ResolveSceneNode(*this, f["uiIndex"]);
  if (!f.contains("statusConfigs") || !f["statusConfigs"].is_array()) return;
  for (const auto& c : f["statusConfigs"]) {
    UIStatusConfig config;
    config.objShow = NodesAt(*this, c, "objShow");
    config.objHide = NodesAt(*this, c, "objHide");
    config.from = DialogAt(*this, c, "from");
    config.loading = DialogAt(*this, c, "loading");
    config.to = DialogAt(*this, c, "to");
    // Not this config's own number, which is its position in the array, but the status handed to
    // the controller on the `to` dialog.
    config.status = c.value("status", 0);
    statusConfigs.push_back(std::move(config));
  }
}

// An index out of range leaves the look and the current status as they were. Nodes the config
// doesn't list keep what an earlier status gave them.
void UIStatusController::SetStatus(int st) {
  if (st < 0 || st >= static_cast<int>(statusConfigs.size())) return;
  const UIStatusConfig& config = statusConfigs[static_cast<std::size_t>(st)];
  for (const auto& n : config.objShow)
    if (n) n->SetActive(true);
  // Hiding comes last, so a node in both lists ends up hidden.
  for (const auto& n : config.objHide)
    if (n) n->SetActive(false);
  currentStatus_ = st;
}

void UIStatusController::SetIndexText(int index) {
  if (!uiIndex) return;
  if (engine::Text* label = uiIndex->GetComponent<engine::Text>()) label->SetText(std::to_string(index));
}

// Uses the config of the current status and queues in the order close, loading, open.
void UIStatusController::OnPointerClick(engine::PointerEventData&) {
  if (!interactable || currentStatus_ < 0 || currentStatus_ >= static_cast<int>(statusConfigs.size())) return;
  UIActionManager* manager = UIActionManager::Instance();
  if (!manager) return;
  const UIStatusConfig& config = statusConfigs[static_cast<std::size_t>(currentStatus_)];
  if (config.from) manager->AppendQueue(config.from.get(), ActionType::DIALOG_CLOSE, true);
  if (config.loading) {
    manager->AppendQueue(config.loading.get(), ActionType::DIALOG_OPEN, true);
    manager->AppendQueue(config.loading.get(), ActionType::DIALOG_CLOSE, true);
  }
  if (config.to) {
    manager->AppendQueue(config.to.get(), ActionType::DIALOG_OPEN, true);
    // Queued after the opening, so the new status is applied once `to` has finished showing. A
    // dialog without a controller on its node gets no such step.
    if (UIStatusController* target = config.to->node()->GetComponent<UIStatusController>())
      manager->AppendQueue(target, ActionType::STATUS_CHANGE, config.status);
  }
  manager->RunQueue();
}

}  // namespace UITesvo
