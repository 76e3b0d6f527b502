// Scripted interface steps: a queue of actions (open or close a dialog, play or stop an
// animation, switch a status controller, wait) run one after the other by the
// UIActionManager, and the scene components that fill it from their configuration:
// UIActionQueue, UIActiveButton and UIStatusController.
//
// An action whose target is missing (or a status change the controller would ignore)
// could never complete; the manager drops it with a log line so the queue never stalls.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/input/Pointer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Event.h"
#include "game/core/Singleton.h"
#include "game/ui/UIDialog.h"

namespace UITesvo {

class UIStatusController;

class UIAction {
 public:
  enum class ActionType : int {
    DIALOG_OPEN = 0,
    DIALOG_CLOSE = 1,
    ANIMATOR_PLAY = 2,
    ANIMATOR_STOP = 3,
    STATUS_CHANGE = 4,
    WAIT_FOR_SECONDS = 5,
  };
  enum class ActionStatus : int { ACTION_IDLE = 0, ACTION_PLAYING = 1 };
  static const char* TypeName(ActionType type);

  ActionType type = ActionType::DIALOG_OPEN;
  ActionStatus status = ActionStatus::ACTION_IDLE;
  engine::Ref<UIDialog> dialog;
  engine::Ref<engine::Animator> animator;
  engine::Ref<UIStatusController> stController;
  std::string arg;
  float startTime = 0;

  void SetActionObject(UIDialog* d, ActionType at);
  void SetActionObject(engine::Animator* a, ActionType at, const std::string& statusName);
  void SetActionObject(UIStatusController* st, ActionType at, int status);
  // Only for WAIT_FOR_SECONDS; any other type leaves the action unchanged.
  void SetActionObject(ActionType at, float seconds);

  void Play(bool anim);
  bool CheckComplete();
  void ChangeStatus(ActionStatus st) { status = st; }
  // Why this action can never complete ("" when it can).
  std::string Unplayable() const;

  // The argument as a number (0 when it is not one).
  int ArgInt() const;
  float ArgFloat() const;
};

class UIActionManager : public Singleton<UIActionManager> {
 public:
  enum class ReadyState : int {
    ACTION_START = 0,
    ACTION_PLAYING = 1,
    ACTION_COMPLETE = 2,
    QUEUE_FINISHED = 3,
    IDLE = 4
  };
  static const char* StateName(ReadyState st);

  struct QueueItem {
    UIAction action;
    bool playAnim = true;
  };

  UIActionManager() { ResetQueue(); }

  UIActionManager& AppendQueue(UIDialog* dialog, UIAction::ActionType at, bool anim);
  UIActionManager& AppendQueue(engine::Animator* animator, UIAction::ActionType at,
                               const std::string& statusName);
  UIActionManager& AppendQueue(UIStatusController* stController, UIAction::ActionType at, int st);
  UIActionManager& AppendQueue(UIAction::ActionType at, float st);
  UIActionManager& AppendQueue(const UIAction& action, bool anim);
  UIActionManager& RunQueue();
  // Removes the first queued item whose action targets the same objects as `action`.
  void RemoveQueue(const UIAction& action);
  bool IsQueueRunning() const { return state_ != ReadyState::IDLE; }
  void ResetQueue();
  void OnQueueComplete(std::function<void()> cb) { onQueueComplete_ = std::move(cb); }
  void Init() {}

  ReadyState state() const { return state_; }
  const std::deque<QueueItem>& queue() const { return queue_; }
  const QueueItem* currentQueueItem() const { return hasCurrent_ ? &current_ : nullptr; }
  // Items dropped because they could never complete.
  int DroppedCount() const { return dropped_; }

  void UpdateState();

 protected:
  void AfterAnimation() override;

 private:
  void ChangeReadyState(ReadyState st, bool isUpdate);

  std::deque<QueueItem> queue_;
  std::function<void()> onQueueComplete_;
  QueueItem current_;
  bool hasCurrent_ = false;
  ReadyState state_ = ReadyState::IDLE;
  int dropped_ = 0;
};

// Resolves a layout field naming a node: a path from `self`, else from each of its
// ancestors in turn (so siblings are named by their own name), else a path from the
// scene roots ("Canvas/UIStatistics").
engine::Node* ResolveSceneNode(const engine::Behaviour& self, const nlohmann::json& value);

// A list of steps set in the scene, queued and run by Play().
// Layout: "actions": [{"type": 0, "dialog": "path", "animator": "path",
//                      "stController": "path", "arg": "text"}]
class UIActionQueue : public engine::Behaviour {
 public:
  struct UIActionConfig {
    UIAction::ActionType type = UIAction::ActionType::DIALOG_OPEN;
    engine::Ref<UIDialog> dialog;
    engine::Ref<engine::Animator> animator;
    engine::Ref<UIStatusController> stController;
    std::string arg;
  };
  std::vector<UIActionConfig> actions;

  void Play();

 protected:
  void Awake() override;
};

// A button that closes dialogs, flashes a loading dialog and opens others.
// Layout: "from": [paths], "to": [paths], "loading": "path", "interactable": true
class UIActiveButton : public engine::Behaviour, public engine::PointerClickHandler {
 public:
  std::vector<engine::Ref<UIDialog>> from;
  std::vector<engine::Ref<UIDialog>> to;
  engine::Ref<UIDialog> loading;
  bool interactable = true;
  engine::Event<> ClickEvent;
  engine::Event<>& onClick() { return ClickEvent; }

  void Press();
  void OnPointerClick(engine::PointerEventData& event) override;
  bool IsRaycastTarget() const override { return true; }

 protected:
  void Awake() override;
};

// A switch between numbered looks: status st shows config[st].objShow and hides its
// objHide; a click moves between dialogs as its current config says.
// Layout: "uiIndex": "path", "interactable": true,
//         "statusConfigs": [{"objShow": [paths], "objHide": [paths], "from": "path",
//                            "loading": "path", "to": "path", "status": 1}]
class UIStatusController : public engine::Behaviour, public engine::PointerClickHandler {
 public:
  struct UIStatusConfig {
    std::vector<engine::Ref<engine::Node>> objShow;
    std::vector<engine::Ref<engine::Node>> objHide;
    engine::Ref<UIDialog> from;
    engine::Ref<UIDialog> loading;
    engine::Ref<UIDialog> to;
    int status = 0;
  };
  bool interactable = true;
  engine::Ref<engine::Node> uiIndex;
  std::vector<UIStatusConfig> statusConfigs;

  int currentStatus() const { return currentStatus_; }
  void SetStatus(int st);
  void SetIndexText(int index);
  void OnPointerClick(engine::PointerEventData& event) override;
  bool IsRaycastTarget() const override { return true; }

 protected:
  void Awake() override;

 private:
  int currentStatus_ = 0;
};

}  // namespace UITesvo
