// The small daily dialogs: the once-a-day invitation (UIDailyNotice) and the help
// pager of the calendar (UIDailyInfo).
//
// UIDailyNotice layout fields: uiPlayBtn, uiCloseBtn (buttons).
// UIDailyInfo layout fields: uiPageList (list of page paths), uiPagePrevBtn,
//   uiPageNextBtn, uiConfirmBtn, uiContinueBtn (buttons), uiPageIndex (text, optional:
//   "2 / 4").
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/ui/UIDialog.h"

namespace UITesvo {

class UIDailyNotice : public UIDialog {
 public:
  engine::Button* uiPlayBtn = nullptr;
  engine::Button* uiCloseBtn = nullptr;
  // true: the player wants to play (the shell opens the calendar); false: later.
  std::function<void(bool)> nyCallback;

  void OnPlayBtn() { Answer(true); }
  void OnCloseBtn() { Answer(false); }

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  void Answer(bool play);
  bool bound_ = false;
};

class UIDailyInfo : public UIDialog, public engine::ScrollHandler {
 public:
  std::vector<engine::Node*> uiPageList;
  engine::Button* uiPagePrevBtn = nullptr;
  engine::Button* uiPageNextBtn = nullptr;
  engine::Button* uiConfirmBtn = nullptr;
  engine::Button* uiContinueBtn = nullptr;
  engine::Text* uiPageIndex = nullptr;
  int pageIndex = 0;

  // Next page, wrapping to the first after the last.
  void OnNextBtn();
  // The previous page, wrapping to the last before the first.
  void OnPrevBtn();
  // Like next, but closes the pager instead of wrapping.
  void OnContinueBtn();
  void OnConfirmBtn() { Close(true); }
  // The mouse wheel leafs through the pages: towards the user is the next page.
  void OnScroll(engine::PointerEventData& event) override;
  int PageCount() const { return static_cast<int>(uiPageList.size()); }

 protected:
  void Awake() override { Bind(); }
  void BeforeShow() override;

 private:
  void Bind();
  void ShowPage();
  bool bound_ = false;
  float wheelRest_ = 0;  // wheel notches not yet turned into a page
};

// Registers the calendar, its day cells and the other daily dialogs with the layout
// loader (once, before their layouts are instantiated; calling again changes nothing).
void RegisterDailyDialogs();

}  // namespace UITesvo
