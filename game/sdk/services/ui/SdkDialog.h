// The SDK's own dialog base, simpler than the game's: no animation, four states, and
// a synchronous state update, so a dialog is back in IDLE whenever Show() or Close()
// returns (calling either again runs the whole sequence again, callbacks included).
//
//   auto* box = TesvoSDK::UIDialog::Create<TesvoSDK::UIRateBox>(canvas, "UIRateBox");
//   box->afterCloseCallback = [] { ... };   // runs after every close
//   box->Show();
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Behaviour.h"
#include "game/ui/UIDialog.h"

namespace TesvoSDK {

class UIDialog : public engine::Behaviour {
 public:
  enum class ReadyState : int { IDLE = 0, READY = 1, WILL_CLOSE = 2, HIDDEN = 3 };
  using Callback = std::function<void()>;

  // Not one-shot: each runs at its point of every show or close.
  Callback beforeShowCallback;
  Callback afterShowCallback;
  Callback beforeCloseCallback;
  Callback afterCloseCallback;

  ReadyState state() const { return state_; }

  // Instantiates "Prefabs/" + name (the type's own name when empty) under `parent`,
  // stretched over it; null (logged) when the layout or the component is missing.
  template <class T>
  static T* Create(engine::Node* parent, std::string name = {}) {
    if (name.empty()) name = UITesvo::ShortClassName(typeid(T));
    engine::Node* n = UITesvo::InstantiateDialogLayout(parent, name);
    T* t = n ? n->GetComponent<T>() : nullptr;
    if (n && !t)
      engine::log::Warning("TesvoSDK::UIDialog::Create: the layout '" + name + "' has no such dialog");
    return t;
  }

  void Show();
  void Close();
  void ChangeReadyState(ReadyState st, bool isUpdate);
  bool GetDialogActiveSelf() const;

 protected:
  virtual void BeforeShow() {}
  virtual void AfterShow() {}
  virtual void BeforeClose() {}
  virtual void AfterClose() {}
  void SetState(ReadyState st) { state_ = st; }

  void Update() override;

 private:
  void UpdateState();
  static void Run(const Callback& cb) {
    if (cb) cb();
  }

  ReadyState state_ = ReadyState::IDLE;
};

}  // namespace TesvoSDK
