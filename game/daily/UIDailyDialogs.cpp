/*
 * Runs two small daily dialogs and makes the daily components known to the layout loader. Each
 * dialog looks up its controls from the layout fields once and hooks its buttons to handlers. The
 * notice turns either button into one yes or no answer, while the pager's handlers move pageIndex
 * and then redraw through ShowPage().
 */
#include "game/daily/UIDailyDialogs.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "game/daily/UIDaily.h"
#include "game/daily/UIDailyBoards.h"
#include "game/daily/UIDate.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

// ---------------------------------------------------------------- daily notice

void UIDailyNotice::Bind() {
  if (bound_) return;
  bound_ = true;
  uiPlayBtn = ButtonField(*this, "uiPlayBtn");
  uiCloseBtn = ButtonField(*this, "uiCloseBtn");
  if (uiPlayBtn) uiPlayBtn->onClick.AddListener([this] { OnPlayBtn(); });
  if (uiCloseBtn) uiCloseBtn->onClick.AddListener([this] { OnCloseBtn(); });
}

void UIDailyNotice::Answer(bool play) {
  // The dialog is told to close before the listener hears the answer, so whatever the listener
  // opens comes after that.
  Close(true);
  if (nyCallback)
    nyCallback(play);
  else
    engine::log::Info(std::string("UIDailyNotice: answered ") + (play ? "play" : "later") +
                      "; nobody listens");
}

// ---------------------------------------------------------------- help pager

void UIDailyInfo::Bind() {
  // Awake(), BeforeShow() and most handlers call this, so later calls must do nothing: a second
  // set of listeners would turn two pages per click.
  if (bound_) return;
  bound_ = true;
  const nlohmann::json& f = Fields();
  uiPageList.clear();
  if (f.contains("uiPageList") && f["uiPageList"].is_array())
    for (const auto& path : f["uiPageList"]) {
      // A path that is no string or finds no node is dropped, so PageCount() counts only the pages
      // found: three of four give "1 / 3".
      engine::Node* page = path.is_string() ? node()->Find(path.get<std::string>()) : nullptr;
      if (page)
        uiPageList.push_back(page);
      else
        engine::log::Warning("UIDailyInfo: a help page of the layout is missing");
    }
  uiPagePrevBtn = ButtonField(*this, "uiPagePrevBtn");
  uiPageNextBtn = ButtonField(*this, "uiPageNextBtn");
  uiConfirmBtn = ButtonField(*this, "uiConfirmBtn");
  uiContinueBtn = ButtonField(*this, "uiContinueBtn");
  uiPageIndex = TextField(*this, "uiPageIndex");
  if (uiPagePrevBtn) uiPagePrevBtn->onClick.AddListener([this] { OnPrevBtn(); });
  if (uiPageNextBtn) uiPageNextBtn->onClick.AddListener([this] { OnNextBtn(); });
  if (uiConfirmBtn) uiConfirmBtn->onClick.AddListener([this] { OnConfirmBtn(); });
  if (uiContinueBtn) uiContinueBtn->onClick.AddListener([this] { OnContinueBtn(); });
}

void UIDailyInfo::BeforeShow() {
  Bind();
  pageIndex = 0;
  ShowPage();
}

void UIDailyInfo::OnNextBtn() {
  Bind();
  if (PageCount() == 0) return;
  pageIndex = (pageIndex + 1) % PageCount();
  ShowPage();
}

void UIDailyInfo::OnScroll(engine::PointerEventData& event) {
  Bind();
  // Touchpads send fractions of a notch: a page turns per whole notch, and the wheel
  // stops at the first and last page instead of wrapping round.
  wheelRest_ += event.scrollDelta.y;
  // Scrolling -0.5 and then -0.75 adds up to -1.25: one page forward, with -0.25 kept for the next
  // event. Notches past the last page are used up too, so scrolling back responds without first
  // undoing them.
  while (wheelRest_ <= -1) {
    wheelRest_ += 1;
    if (pageIndex + 1 < PageCount()) ++pageIndex;
  }
  while (wheelRest_ >= 1) {
    wheelRest_ -= 1;
    if (pageIndex > 0) --pageIndex;
  }
  ShowPage();
}

void UIDailyInfo::OnPrevBtn() {
  Bind();
  if (PageCount() == 0) return;
  // Adding PageCount() keeps the dividend from going negative: on the first of 4 pages, (0 + 4 -
  // 1) % 4 gives 3, the last.
  pageIndex = (pageIndex + PageCount() - 1) % PageCount();
  ShowPage();
}

void UIDailyInfo::OnContinueBtn() {
  Bind();
  // With no pages 1 >= 0 holds, so the button still closes the dialog.
  if (pageIndex + 1 >= PageCount()) {
    pageIndex = 0;
    Close(true);
    return;
  }
  ++pageIndex;
  ShowPage();
}

void UIDailyInfo::ShowPage() {
  for (int i = 0; i < PageCount(); ++i) uiPageList[static_cast<std::size_t>(i)]->SetActive(i == pageIndex);
  SetTextOf(uiPageIndex, std::to_string(pageIndex + 1) + " / " + std::to_string(PageCount()));
}

// ---------------------------------------------------------------- registration

namespace {

template <class T>
void Add(const char* name) {
  // A name that is already registered keeps its first entry.
  if (!engine::ComponentRegistry::Find(name))
    engine::ComponentRegistry::Add(name, &engine::ComponentRegistry::AddWithFields<T>);
}

}  // namespace

void RegisterDailyDialogs() {
  Add<UIDate>("UIDate");
  Add<UIDaily>("UIDaily");
  Add<UIDailyNotice>("UIDailyNotice");
  Add<UIDailyInfo>("UIDailyInfo");
  Add<UIDaily3>("UIDaily3");
  Add<UIDaily3Item>("UIDaily3Item");
  Add<UIDaily3HistoryItem>("UIDaily3HistoryItem");
  Add<UIDaily2>("UIDaily2");
  Add<UIDaily2Item>("UIDaily2Item");
  Add<UIHoldToShow>("UIHoldToShow");
}

}  // namespace UITesvo
