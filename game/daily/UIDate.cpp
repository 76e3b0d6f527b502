/*
 * Draws one calendar cell by switching its child nodes on and off, and reports presses by
 * broadcast. The marks on show are kept only in the nodes, so the crown and selection queries read
 * them back from there. Set fills the cell for a date, SetInvisiable empties it, and the Show
 * methods change single marks.
 */
#include "game/daily/UIDate.h"

#include <string>

#include "game/core/EventDefine.h"
#include "game/core/Messenger.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

void UIDate::Bind() {
  // The drawing methods call Bind too, so a cell may be filled before its Awake has run.
  if (bound_) return;
  bound_ = true;
  uiNumber = TextField(*this, "uiNumber");
  uiIconCrown = OptionalNode(*this, "uiIconCrown");
  uiIconPlatinumCrown = OptionalNode(*this, "uiIconPlatinumCrown");
  uiTodayIcon = OptionalNode(*this, "uiTodayIcon");
  uiBefore = OptionalNode(*this, "uiBefore");
  uiNewTipGo = OptionalNode(*this, "uiNewTipGo");
  if (engine::Node* n = OptionalNode(*this, "ani")) ani = n->GetComponent<engine::Animator>();
}

void UIDate::Set(int y, int m, int d, bool isCrown, bool isPlatinumCrown, bool isSelected, bool isBefore) {
  Bind();
  year = y;
  month = m;
  day = d;
  SetTextOf(uiNumber, std::to_string(d));
  // Clears the crown left from the date shown before; a day without a crown would otherwise keep
  // it. The new-tip mark and clickable are not touched by Set.
  HideCrowns();
  if (isPlatinumCrown)
    ShowPlatinumCrown(true, false);
  else if (isCrown)
    ShowCrown(true, false);
  ShowSelected(isSelected);
  SetActiveOf(uiBefore, isBefore);
}

void UIDate::ShowCrown(bool show, bool playAni) {
  Bind();
  SetActiveOf(uiIconCrown, show);
  SetActiveOf(uiNumber, !show);
  SetActiveOf(uiIconPlatinumCrown, false);
  if (show && playAni) PlayGetCrown();
}

void UIDate::ShowPlatinumCrown(bool show, bool playAni) {
  Bind();
  SetActiveOf(uiIconPlatinumCrown, show);
  SetActiveOf(uiNumber, !show);
  SetActiveOf(uiIconCrown, false);
  if (show && playAni) PlayGetCrown();
}

void UIDate::HideCrowns() {
  Bind();
  SetActiveOf(uiNumber, true);
  SetActiveOf(uiIconCrown, false);
  SetActiveOf(uiIconPlatinumCrown, false);
}

void UIDate::SetInvisiable() {
  Bind();
  // Day 0 makes HasDay and Equal fail, so no date matches an emptied cell.
  year = month = day = 0;
  clickable = false;
  SetTextOf(uiNumber, "");
  SetActiveOf(uiNumber, false);
  SetActiveOf(uiIconCrown, false);
  SetActiveOf(uiIconPlatinumCrown, false);
  SetActiveOf(uiTodayIcon, false);
  SetActiveOf(uiBefore, false);
  SetActiveOf(uiNewTipGo, false);
}

void UIDate::ShowSelected(bool selected) {
  Bind();
  SetActiveOf(uiTodayIcon, selected);
}

void UIDate::ShowNewTip(bool show) {
  Bind();
  SetActiveOf(uiNewTipGo, show);
}

bool UIDate::Equal(const engine::DateTime& date) const {
  return node()->ActiveInHierarchy() && day > 0 && year == date.year && month == date.month &&
         day == date.day;
}

bool UIDate::CrownShown() const {
  return uiIconCrown && uiIconCrown->ActiveSelf();
}

bool UIDate::PlatinumCrownShown() const {
  return uiIconPlatinumCrown && uiIconPlatinumCrown->ActiveSelf();
}

bool UIDate::Selected() const {
  return uiTodayIcon && uiTodayIcon->ActiveSelf();
}

void UIDate::PlayGetCrown() {
  // A missing animator or state only skips the effect; the crown itself is already shown by then.
  if (ani && ani->HasState(GET_CROWN_ANI)) {
    ani->SetEnabled(true);
    ani->Play(GET_CROWN_ANI);
  }
}

void UIDate::OnPointerDown(engine::PointerEventData& event) {
  (void)event;
  // Sent for every press, even on an empty cell or with clickable false, so a listener has to
  // check the cell itself.
  Messenger::Broadcast<UIDate*>(EventDefine::ON_DAILY_ITEM_CLICK, this);
}

}  // namespace UITesvo
