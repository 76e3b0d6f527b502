/*
 * Runs a dialog's show and close sequences as a small state machine. Show, Close and
 * ChangeReadyState set a pending state, and UpdateState performs it, calling the subclass hooks
 * and the callbacks around the node's activation.
 */
#include "game/sdk/services/ui/SdkDialog.h"

namespace TesvoSDK {

void UIDialog::Show() {
  if (state_ != ReadyState::READY) {
    state_ = ReadyState::READY;
    UpdateState();
  }
}

void UIDialog::Close() {
  if (state_ != ReadyState::WILL_CLOSE) {
    state_ = ReadyState::WILL_CLOSE;
    UpdateState();
  }
}

// With isUpdate false the state is only recorded, and the next Update performs it.
void UIDialog::ChangeReadyState(ReadyState st, bool isUpdate) {
  if (st == state_) return;
  state_ = st;
  if (isUpdate) UpdateState();
}

bool UIDialog::GetDialogActiveSelf() const {
  return node() && node()->ActiveSelf();
}

void UIDialog::Update() {
  if (state_ != ReadyState::IDLE) UpdateState();
}

void UIDialog::UpdateState() {
  switch (state_) {
    case ReadyState::HIDDEN:
      node()->SetActive(false);
      state_ = ReadyState::IDLE;
      break;
    case ReadyState::WILL_CLOSE:
      Run(beforeCloseCallback);
      BeforeClose();
      state_ = ReadyState::HIDDEN;
      // The nested call hides the node and sets IDLE, so AfterClose and afterCloseCallback already
      // find the dialog inactive.
      UpdateState();
      AfterClose();
      Run(afterCloseCallback);
      break;
    case ReadyState::READY:
      Run(beforeShowCallback);
      UITesvo::LocalizeTexts(node());
      BeforeShow();
      node()->SetAsLastSibling();
      node()->SetActive(true);
      state_ = ReadyState::IDLE;
      AfterShow();
      Run(afterShowCallback);
      break;
    case ReadyState::IDLE:
      break;
  }
}

}  // namespace TesvoSDK
