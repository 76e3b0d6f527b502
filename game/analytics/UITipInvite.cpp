/*
 * Ties two buttons to one stored answer callback: a click closes the dialog first and then calls
 * cb, so the callback may already open another dialog.
 */
#include "game/analytics/UITipInvite.h"

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "game/ui/UIFields.h"

namespace TesvoGame {

void UITipInvite::Awake() {
  Bind();
}

void UITipInvite::Bind() {
  // Both Awake and ShowNY come here; without this guard each button would get two listeners and
  // one tap would answer twice.
  if (bound_) return;
  bound_ = true;
  uiLaterBtn = UITesvo::ButtonField(*this, "uiLaterBtn");
  uiConfirmBtn = UITesvo::ButtonField(*this, "uiConfirmBtn");
  if (uiLaterBtn) uiLaterBtn->onClick.AddListener([this] { OnLaterBtn(); });
  if (uiConfirmBtn) uiConfirmBtn->onClick.AddListener([this] { OnConfirmBtn(); });
  // A sender assigned before the first bind is kept.
  if (!sendInvitation)
    sendInvitation = [] { engine::log::Info("UITipInvite: no invitation sender connected"); };
}

void UITipInvite::ShowNY(bool show, std::function<void(bool)> callback) {
  Bind();
  cb = std::move(callback);
  Show(show);
}

void UITipInvite::OnLaterBtn() {
  Close(true);
  if (cb) cb(false);
}

void UITipInvite::OnConfirmBtn() {
  if (sendInvitation) sendInvitation();
  Close(true);
  if (cb) cb(true);
}

void RegisterAnalyticsDialogs() {
  if (!engine::ComponentRegistry::Find("UITipInvite"))
    engine::ComponentRegistry::Add("UITipInvite", &engine::ComponentRegistry::AddWithFields<UITipInvite>);
}

}  // namespace TesvoGame
