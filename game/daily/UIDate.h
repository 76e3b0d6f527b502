// One day cell of the daily calendar: the day number, a crown or a platinum crown on
// solved days, the selection mark, the playable-day mark and the "new" mark of an
// unsolved today. Pressing a cell broadcasts "on_daily_item_click" with the cell; the
// calendar decides what the press means.
//
// Layout fields (child paths): uiNumber (text), uiIconCrown, uiIconPlatinumCrown,
// uiTodayIcon, uiBefore, uiNewTipGo, ani (node with the cell's Animator; optional).
#pragma once

#include "engine/anim/Animator.h"
#include "engine/input/Pointer.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Clock.h"
#include "engine/ui/Text.h"

namespace UITesvo {

class UIDate : public engine::Behaviour, public engine::PointerDownHandler {
 public:
  static constexpr const char* GET_CROWN_ANI = "GetCrown_spring_in_02";

  bool clickable = false;
  engine::Text* uiNumber = nullptr;
  engine::Node* uiIconCrown = nullptr;
  engine::Node* uiIconPlatinumCrown = nullptr;
  engine::Node* uiTodayIcon = nullptr;
  engine::Node* uiBefore = nullptr;
  engine::Node* uiNewTipGo = nullptr;
  engine::Animator* ani = nullptr;
  // 0 while the cell shows no day.
  int year = 0;
  int month = 0;
  int day = 0;

  // Shows a day: its number, at most one crown (the platinum one wins), the selection
  // and the playable marks. Clickability is the calendar's to set.
  void Set(int year, int month, int day, bool isCrown, bool isPlatinumCrown, bool isSelected, bool isBefore);
  // The crown in place of the number (or the number back when hiding).
  void ShowCrown(bool show, bool playAni);
  void ShowPlatinumCrown(bool show, bool playAni);
  // The number, no crown.
  void HideCrowns();
  // An empty cell outside the month: nothing shown, not clickable, no date.
  void SetInvisiable();
  void ShowSelected(bool selected);
  void ShowNewTip(bool show);
  // Active and showing that date.
  bool Equal(const engine::DateTime& date) const;
  bool HasDay() const { return day > 0; }
  bool CrownShown() const;
  bool PlatinumCrownShown() const;
  bool Selected() const;

  void OnPointerDown(engine::PointerEventData& event) override;

 protected:
  void Awake() override { Bind(); }

 private:
  void Bind();
  void PlayGetCrown();
  bool bound_ = false;
};

}  // namespace UITesvo
