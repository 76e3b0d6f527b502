// The base of every game dialog: a ten-state open/close machine that plays the
// panel's "Open" and "Close" animator states when it has them, four hooks and four
// one-shot callbacks at fixed points, and the list of open dialogs the back key
// closes from the newest end.
//
//   dialog->afterCloseCallback = [] { ... };   // runs once, after this close
//   dialog->Show(true);
//
// Layout fields: "anim" (optional) - child path of the node carrying the panel's
// Animator; without it the dialog's own node is searched.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace UITesvo {

class UIDialog : public engine::Behaviour {
 public:
  static constexpr const char* OPEN_ANIM_NAME = "Open";
  static constexpr const char* CLOSE_ANIM_NAME = "Close";

  enum class ReadyState : int {
    IDLE = 0,
    READY = 1,
    OPEN_ANIM_START = 2,
    OPEN_ANIM_PLAYING = 3,
    OPEN_ANIM_COMPLETE = 4,
    WILL_CLOSE = 5,
    CLOSE_ANIM_START = 6,
    CLOSE_ANIM_PLAYING = 7,
    CLOSE_ANIM_COMPLETE = 8,
    HIDDEN = 9,
  };
  static const char* StateName(ReadyState st);

  using Callback = std::function<void()>;
  // One-shot: each is cleared when it runs.
  Callback beforeShowCallback;
  Callback afterShowCallback;
  Callback beforeCloseCallback;
  Callback afterCloseCallback;
  // Whether the next open/close animates (overwritten by every Show and Close).
  bool isPlayAnim = true;

  // Instantiates the layout "Prefabs/" + name (the type's own class name when empty)
  // under `parent`, at local position zero, scale one and size delta zero, and returns
  // its T; null (logged) when the layout or the component is missing.
  template <class T>
  static T* Create(engine::Node* parent, std::string name = {});

  ReadyState state() const { return state_; }
  void SetState(ReadyState st) { state_ = st; }
  // The panel's animator (may be null).
  engine::Animator* anim();
  void SetAnim(engine::Animator* animator) {
    anim_ = animator;
    animResolved_ = true;
  }

  // Shows the dialog above its siblings (the newest dialog is on top).
  void Show(bool playAnim);
  // Closing a dialog whose node is not shown completes at once (an animation could
  // never advance on an inactive node).
  void Close(bool playAnim);
  bool IsShow() const;
  void PlayAnim(const std::string& name);

  // Runs the state machine one step (also called every frame after the animators).
  void UpdateState();

 protected:
  virtual void BeforeShow() {}
  virtual void AfterShow() {}
  virtual void BeforeClose() {}
  virtual void AfterClose() {}

  void AfterAnimation() override;

 private:
  void ChangeReadyState(ReadyState st, bool isUpdate);
  // Starts the named animation; false when there is none to play.
  bool StartAnimation(const char* name);
  bool AnimationDone(const char* name);
  static void RunOnce(Callback& cb);

  ReadyState state_ = ReadyState::IDLE;
  engine::Ref<engine::Animator> anim_;
  bool animResolved_ = false;
};

// A floating dialog: the same machine, nothing of its own.
class UIFloatDialog : public UIDialog {};

// Who owns the list of open dialogs: the screen controller, one per run. Until the
// screen controller exists (and in tests) the process-wide host below is used.
class UIDialogHost {
 public:
  static UIDialogHost& Instance();

  // Open dialogs, oldest first (dead entries are skipped and pruned).
  std::vector<engine::Ref<UIDialog>> uIDialogs;

  void Add(UIDialog* dialog);
  void Remove(UIDialog* dialog);
  bool Contains(const UIDialog* dialog) const;
  int Count();
  UIDialog* Newest();
  // Closes the newest open dialog with animation; false when none is open.
  bool CloseNewest();
  void Clear() { uIDialogs.clear(); }

  // The orientation switch of one pair of dialog copies [portrait, landscape]: when
  // list[from] is shown, list[to] opens with animation; list[from] closes.
  static void HideAndShow(const std::array<UIDialog*, 2>& list, int from, int to);

 private:
  UIDialogHost() { uIDialogs.reserve(30); }
  void Prune();
};

engine::Node* InstantiateDialogLayout(engine::Node* parent, const std::string& name);
std::string ShortClassName(const std::type_info& type);

template <class T>
T* UIDialog::Create(engine::Node* parent, std::string name) {
  if (name.empty()) name = ShortClassName(typeid(T));
  engine::Node* n = InstantiateDialogLayout(parent, name);
  T* t = n ? n->GetComponent<T>() : nullptr;
  if (n && !t) engine::log::Warning("UIDialog::Create: the layout '" + name + "' has no such dialog");
  return t;
}

// Sets every Text under `root` that carries a localisation key to its text in the
// current language, in the case the table writes it ("OK", "New Game", sentences).
void LocalizeTexts(engine::Node* root);

}  // namespace UITesvo
