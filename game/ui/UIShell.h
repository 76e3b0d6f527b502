// What the screen shell (the screen controller and its bottom bar) uses from the
// interface library, in one place.
//
// Start-up, once:
//   UITesvo::RegisterGameUi();                      // layouts may name the behaviours
//   the main scene's composition root (game/shell/GameWiring.h) fills UIGameLink
//
// Dialogs live in the scene, both orientation copies where the game has two:
//   Prefabs/UIGameTipBox, UIGameTipBox_L    game menu        (UIGameTipBox)
//   Prefabs/UIStatistics, UIStatistics_L    statistics       (UIStatistics)
//   Prefabs/UIGameWin                       win dialog       (UIGameWin, one copy for both)
//   Prefabs/UIAlert                         one-button alert (UIAlert)
//   Prefabs/UIMessageBox                    confirm / cancel (UIMessageBox)
//   Prefabs/UIMessageBoxNY, UIMessageBoxYN  no-yes / yes-no  (UIMessageBoxNY)
//   Prefabs/UIDealinfo                      deal-type label  (UIDealinfo)
// Instantiate them under the interface canvas (they stretch over it and start hidden)
// after the table and the bars, so they draw on top.
//
// The open-dialog list is UIDialogHost::Instance().uIDialogs (oldest first); dialogs
// maintain it themselves. Orientation switches move an open dialog to the other copy
// with UIDialogHost::HideAndShow({portrait, landscape}, from, to). The back key is
// HandleBackKey() (or a UIBackKey behaviour in the scene): a shown win dialog is
// confirmed, else the newest open dialog closes.
#pragma once

#include <string>

#include "game/ui/UIAction.h"
#include "game/ui/UIDialog.h"
#include "game/ui/UIGameDialogs.h"
#include "game/ui/UIGameLink.h"
#include "game/ui/UIGameWin.h"
#include "game/ui/UIRegistry.h"
#include "game/ui/UIScroll.h"
#include "game/ui/UIStatistics.h"

namespace UITesvo {

// Opens a dialog with animation unless the table is finishing by itself; false when
// it did not open.
bool ShowDialog(UIDialog* dialog);

// The bottom bar's game button: ignored while the table finishes by itself; closes
// the shown menu with animation, or plays the slide-in sound and opens it.
void ToggleGameMenu(UIGameTipBox* menu);

// The controller's message box: the alert with `text` (a localisation key or plain
// text), no action, and a cancel button when asked, opened with animation.
void ShowMessageBox(UIAlert* alert, const std::string& text, bool cancelBtn);

}  // namespace UITesvo
