/*
 * Null-tolerant helpers that open or close dialogs. While UIGameLink reports auto-play, ShowDialog
 * and ToggleGameMenu do nothing, but a message box still opens, so alerts can appear during that
 * time.
 */
#include "game/ui/UIShell.h"

namespace UITesvo {

bool ShowDialog(UIDialog* dialog) {
  if (!dialog || UIGameLink::Current().autoPlaying()) return false;
  dialog->Show(true);
  return true;
}

void ToggleGameMenu(UIGameTipBox* menu) {
  if (!menu || UIGameLink::Current().autoPlaying()) return;
  if (menu->IsShow()) {
    menu->Close(true);
    return;
  }
  UIGameLink::Current().playSound("main_menu_slide_in-wav");
  menu->Show(true);
}

void ShowMessageBox(UIAlert* alert, const std::string& text, bool cancelBtn) {
  if (!alert) return;
  alert->Init(text, nullptr, cancelBtn);
  alert->Show(true);
}

}  // namespace UITesvo
