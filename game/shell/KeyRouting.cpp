/*
 * Asks three dialog sources in a fixed order; the first with one showing supplies the node.
 */
#include "game/shell/KeyRouting.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/sdk/services/ui/SdkDialog.h"
#include "game/shell/UIControl.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIGameWin.h"

namespace game {

engine::Node* TopmostDialog(const UITesvo::UIControl* ui) {
  if (ui && ui->uiGameWin && ui->uiGameWin->IsShow()) return ui->uiGameWin->node();
  // Only the newest is asked: if it is hidden, the search moves on to the SDK dialogs.
  if (UITesvo::UIDialog* newest = UITesvo::UIDialogHost::Instance().Newest(); newest && newest->IsShow())
    return newest->node();
  // The SDK's own dialogs (rate box, self-promotion, the quit question).
  engine::Node* sdk = nullptr;
  // No early exit: with two active, the later in the search result wins.
  for (TesvoSDK::UIDialog* d : engine::SceneManager::Get().FindObjectsOfType<TesvoSDK::UIDialog>())
    if (d->GetDialogActiveSelf()) sdk = d->node();
  return sdk;
}

}  // namespace game
