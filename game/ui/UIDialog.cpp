/*
 * Opens and closes dialogs through a small state machine and keeps a list of those that are open.
 * Show and Close update the list, then enter READY or WILL_CLOSE; from there the states run on
 * inside the same call until an animation has to be awaited. AfterAnimation then polls the
 * animator and finishes the sequence, ending at IDLE. Without a playable animation the whole
 * sequence, callbacks included, completes before Show or Close returns. The helpers at the end
 * create dialog layouts, shorten class names and fill in localised texts.
 */
#include "game/ui/UIDialog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Text.h"
#include "game/core/TypeName.h"
#include "game/core/Utils.h"

namespace UITesvo {

const char* UIDialog::StateName(ReadyState st) {
  static constexpr const char* kNames[] = {"IDLE",
                                           "READY",
                                           "OPEN_ANIM_START",
                                           "OPEN_ANIM_PLAYING",
                                           "OPEN_ANIM_COMPLETE",
                                           "WILL_CLOSE",
                                           "CLOSE_ANIM_START",
                                           "CLOSE_ANIM_PLAYING",
                                           "CLOSE_ANIM_COMPLETE",
                                           "HIDDEN"};
  // The names are picked by the enum's number, so their order and the bound 10 must follow
  // ReadyState.
  const int i = static_cast<int>(st);
  return i >= 0 && i < 10 ? kNames[i] : "?";
}

// Looked up once, and a failed lookup is remembered as well. An "anim" field that leads to no node
// means no animator; the dialog's own node is used only when the field is absent.
engine::Animator* UIDialog::anim() {
  if (!animResolved_ && node()) {
    animResolved_ = true;
    engine::Node* holder = node();
    if (Fields().contains("anim")) holder = FieldNode("anim");
    if (holder) anim_ = holder->GetComponent<engine::Animator>();
  }
  return anim_.get();
}

void UIDialog::Show(bool playAnim) {
  // Stops whatever was playing; StartAnimation enables the animator again only if there is
  // something to play.
  if (engine::Animator* a = anim()) a->SetEnabled(false);
  isPlayAnim = playAnim;
  // The newest dialog draws over its siblings and takes the pointer first.
  node()->SetAsLastSibling();
  node()->SetActive(true);
  LocalizeTexts(node());
  // Listed before READY, so the show callbacks already find this dialog among the open ones.
  UIDialogHost::Instance().Add(this);
  ChangeReadyState(ReadyState::READY, true);
}

void UIDialog::Close(bool playAnim) {
  if (engine::Animator* a = anim()) a->SetEnabled(false);
  // An inactive dialog closes without animation and so reaches IDLE within this call.
  isPlayAnim = playAnim && node()->ActiveInHierarchy();
  // Removed before the callbacks run, so Newest no longer returns this dialog while it closes.
  UIDialogHost::Instance().Remove(this);
  ChangeReadyState(ReadyState::WILL_CLOSE, true);
}

bool UIDialog::IsShow() const {
  return node() && node()->ActiveSelf();
}

void UIDialog::PlayAnim(const std::string& name) {
  if (engine::Animator* a = anim()) a->Play(name);
}

void UIDialog::AfterAnimation() {
  if (state_ != ReadyState::IDLE) UpdateState();
}

void UIDialog::ChangeReadyState(ReadyState st, bool isUpdate) {
  engine::log::Debug(node()->Name() + ":" + StateName(st));
  if (state_ == st) return;
  state_ = st;
  if (isUpdate) UpdateState();
}

// The slot is emptied before the call, so the callback can set a new one for next time without it
// being wiped. The explicit null is needed because a moved-from std::function has no specified
// content.
void UIDialog::RunOnce(Callback& cb) {
  if (!cb) return;
  Callback run = std::move(cb);
  cb = nullptr;
  run();
}

// False means nothing was started, and the caller must go straight to the COMPLETE state.
bool UIDialog::StartAnimation(const char* name) {
  engine::Animator* a = anim();
  if (!a || !isPlayAnim || !a->HasState(name)) return false;
  a->SetEnabled(true);
  a->Play(name);
  return true;
}

bool UIDialog::AnimationDone(const char* name) {
  engine::Animator* a = anim();
  if (!a) return true;
  const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  return !info.IsName(name) || info.normalizedTime >= 1.0f;
}

void UIDialog::UpdateState() {
  switch (state_) {
    case ReadyState::READY:
      RunOnce(beforeShowCallback);
      BeforeShow();
      ChangeReadyState(ReadyState::OPEN_ANIM_START, true);
      break;
    case ReadyState::OPEN_ANIM_START:
      // Enters PLAYING without an update, since AnimationDone must not be asked before the
      // animation has started.
      ChangeReadyState(ReadyState::OPEN_ANIM_PLAYING, false);
      if (!StartAnimation(OPEN_ANIM_NAME)) ChangeReadyState(ReadyState::OPEN_ANIM_COMPLETE, true);
      break;
    case ReadyState::OPEN_ANIM_PLAYING:
      if (AnimationDone(OPEN_ANIM_NAME)) ChangeReadyState(ReadyState::OPEN_ANIM_COMPLETE, true);
      break;
    case ReadyState::OPEN_ANIM_COMPLETE:
      // IDLE comes before the hooks, so an after-show callback may call Close and the state it
      // sets is not overwritten.
      ChangeReadyState(ReadyState::IDLE, true);
      AfterShow();
      RunOnce(afterShowCallback);
      break;
    case ReadyState::WILL_CLOSE:
      RunOnce(beforeCloseCallback);
      BeforeClose();
      ChangeReadyState(ReadyState::CLOSE_ANIM_START, true);
      break;
    case ReadyState::CLOSE_ANIM_START:
      ChangeReadyState(ReadyState::CLOSE_ANIM_PLAYING, false);
      if (!StartAnimation(CLOSE_ANIM_NAME)) ChangeReadyState(ReadyState::CLOSE_ANIM_COMPLETE, true);
      break;
    case ReadyState::CLOSE_ANIM_PLAYING:
      if (AnimationDone(CLOSE_ANIM_NAME)) ChangeReadyState(ReadyState::CLOSE_ANIM_COMPLETE, true);
      break;
    case ReadyState::CLOSE_ANIM_COMPLETE:
      // Hides the node and returns to IDLE first; the after-close hooks thus see an inactive
      // dialog and may show it again.
      ChangeReadyState(ReadyState::HIDDEN, true);
      AfterClose();
      RunOnce(afterCloseCallback);
      break;
    case ReadyState::HIDDEN:
      node()->SetActive(false);
      ChangeReadyState(ReadyState::IDLE, true);
      break;
    case ReadyState::IDLE:
      break;
  }
}

// ---- the open-dialog list ----

UIDialogHost& UIDialogHost::Instance() {
  static UIDialogHost host;
  return host;
}

// Drops references that have become empty, so that Count and Newest see only live dialogs.
void UIDialogHost::Prune() {
  std::erase_if(uIDialogs, [](const engine::Ref<UIDialog>& d) { return !d; });
}

void UIDialogHost::Add(UIDialog* dialog) {
  Prune();
  // A dialog shown again while still listed keeps its old place, so the list follows the order of
  // first opening.
  if (!Contains(dialog)) uIDialogs.emplace_back(dialog);
}

void UIDialogHost::Remove(UIDialog* dialog) {
  Prune();
  auto it =
      std::find_if(uIDialogs.begin(), uIDialogs.end(), [dialog](const auto& d) { return d.get() == dialog; });
  if (it != uIDialogs.end()) uIDialogs.erase(it);
}

bool UIDialogHost::Contains(const UIDialog* dialog) const {
  return std::any_of(uIDialogs.begin(), uIDialogs.end(),
                     [dialog](const auto& d) { return d.get() == dialog; });
}

int UIDialogHost::Count() {
  Prune();
  return static_cast<int>(uIDialogs.size());
}

UIDialog* UIDialogHost::Newest() {
  Prune();
  return uIDialogs.empty() ? nullptr : uIDialogs.back().get();
}

// True means that a close was started; its animation may still be running.
bool UIDialogHost::CloseNewest() {
  UIDialog* newest = Newest();
  if (!newest) return false;
  newest->Close(true);
  return true;
}

void UIDialogHost::HideAndShow(const std::array<UIDialog*, 2>& list, int from, int to) {
  if (from < 0 || from > 1 || to < 0 || to > 1) return;
  UIDialog* source = list[static_cast<std::size_t>(from)];
  UIDialog* target = list[static_cast<std::size_t>(to)];
  // Must precede the Close below, which may deactivate the source at once, and IsShow would then
  // keep the target from opening. The source is closed either way.
  if (source && target && source->IsShow()) target->Show(true);
  if (source) source->Close(true);
}

engine::Node* InstantiateDialogLayout(engine::Node* parent, const std::string& name) {
  engine::Node* n = engine::Layout::Instantiate("Prefabs/" + name, parent);
  if (!n) return nullptr;
  n->SetLocalPosition({0, 0, 0});
  n->SetLocalScale(1.0f);
  n->SetSizeDelta({0, 0});
  return n;
}

// Keeps what follows the last "::": in "UITesvo::UIDialog" it is found at 7, and the text from 9
// on is "UIDialog".
std::string ShortClassName(const std::type_info& type) {
  const std::string full = core::ReadableTypeName(type);
  const std::size_t colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

// Texts without a key keep their content. Show calls this each time, so the keys are looked up
// again at every opening.
void LocalizeTexts(engine::Node* root) {
  if (!root) return;
  for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true))
    if (!text->localize.empty()) text->SetText(core::CommonUtils::GetLocalizationValue(text->localize));
}

}  // namespace UITesvo
