/*
 * Turns pointer drags into movement of engine scroll views and switches list content on and off as
 * it passes the viewport. The paged view and the horizontal list wait for a drag's direction,
 * start the drag on the chosen ScrollView, then forward the rest to it; the snapping pager
 * forwards at once and glides to a page afterwards. Awake or Start reads the layout fields and
 * caches nodes, so the other methods rely on it having run. Sideways page moves, auto scroll and
 * list refreshes are routines whose ids are kept, so a new one can replace the old.
 */
#include "game/ui/UIScroll.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "engine/time/Time.h"
#include "game/ui/UIAction.h"
#include "game/ui/UIFields.h"

namespace UITesvo {

namespace {

// Compared with a squared length, so it stands for a move of 1e-5 units: practically only a zero
// move has no direction.
constexpr float kDirectionThreshold = 1e-10f;

float LengthSquared(engine::Vec2 v) {
  return v.x * v.x + v.y * v.y;
}

// The fallback covers a missing node only. A named node is used even if it carries no ScrollView,
// so callers test the result before using it.
engine::ScrollView* ScrollField(const engine::Behaviour& b, const char* field) {
  engine::Node* n = OptionalNode(b, field);
  if (!n) n = b.node();
  return n->GetComponent<engine::ScrollView>();
}

engine::Node* NodeOr(const engine::Behaviour& b, const char* field, engine::Node* fallback) {
  engine::Node* n = OptionalNode(b, field);
  return n ? n : fallback;
}

// A missing field or one of another JSON type gives the fallback instead of an exception. Callers
// pass the member's current value, which keeps the default set in the class.
float FloatField(const engine::Behaviour& b, const char* field, float fallback) {
  const auto& f = b.Fields();
  return f.contains(field) && f[field].is_number() ? f[field].get<float>() : fallback;
}

bool BoolField(const engine::Behaviour& b, const char* field, bool fallback) {
  const auto& f = b.Fields();
  return f.contains(field) && f[field].is_boolean() ? f[field].get<bool>() : fallback;
}

// A copy of `sample` under the same parent (layouts are data: the copy is built from
// the sample's own tree).
engine::Node* Copy(engine::Node* sample, const std::string& name) {
  // The root's position is not copied: PlacePages sets x for pages and UpdateTogglesLayout sets it
  // for toggles.
  engine::Node* copy = engine::Node::Create(name, sample->Parent());
  copy->SetAnchors(sample->AnchorMin(), sample->AnchorMax());
  copy->SetPivot(sample->Pivot());
  copy->SetSizeDelta(sample->SizeDelta());
  copy->SetLocalScale(sample->LocalScale());
  for (const auto& child : sample->Children()) {
    engine::Node* c = Copy(child.get(), child->Name());
    c->SetParent(copy, false);
    c->SetAnchoredPosition(child->AnchoredPosition());
    c->SetActive(child->ActiveSelf());
  }
  // Only Text and Image components are carried over, with the properties listed here. A sample
  // that relies on another component type needs a branch for it.
  for (const auto& component : sample->Components()) {
    if (auto* text = dynamic_cast<engine::Text*>(component.get())) {
      auto* t = copy->AddComponent<engine::Text>();
      t->font = text->font;
      t->fontSize = text->fontSize;
      t->alignment = text->alignment;
      t->color = text->color;
      t->SetText(text->text());
    } else if (auto* image = dynamic_cast<engine::Image*>(component.get())) {
      auto* i = copy->AddComponent<engine::Image>();
      i->SetSprite(image->sprite());
      i->type = image->type;
      i->color = image->color;
      i->raycastTarget = image->raycastTarget;
    }
  }
  return copy;
}

}  // namespace

// A null item or one without children is ignored, so callers need no test of their own.
void SetItemContentVisible(engine::Node* item, bool visible) {
  if (item && item->ChildCount() > 0) item->Child(0)->SetActive(visible);
}

bool ItemContentVisible(const engine::Node* item) {
  return item && item->ChildCount() > 0 && item->Child(0)->ActiveSelf();
}

// ---------------- the paged view ----------------

void UIScrollRectController::Awake() {
  mScrollRect = ScrollField(*this, "scrollRect");
  viewPort = NodeOr(*this, "viewPort", node());
  horizontalScrollArea = OptionalNode(*this, "horizontalScrollArea");
  pageSample = OptionalNode(*this, "pageSample");
  titleSample = OptionalNode(*this, "titleSample");
  togglesLayout = OptionalNode(*this, "togglesLayout");
  toggleSample = OptionalNode(*this, "toggleSample");
  pageSpace = FloatField(*this, "pageSpace", pageSpace);
  eageSpace = FloatField(*this, "eageSpace", eageSpace);
  verticalItemHeight = FloatField(*this, "verticalItemHeight", verticalItemHeight);
  VerticalitemSpacing = FloatField(*this, "verticalItemSpacing", VerticalitemSpacing);
  containVerticalMove = BoolField(*this, "containVerticalMove", containVerticalMove);
  horizontalMovePage = BoolField(*this, "horizontalMovePage", horizontalMovePage);
  decelerationRate = FloatField(*this, "decelerationRate", decelerationRate);
  if (containVerticalMove && mScrollRect)
    mScrollRect->onValueChanged.AddListener([this](engine::Vec2 pos) { SetPageItemsVisible(pos); });
  const float step = verticalItemHeight + VerticalitemSpacing;
  // Whole steps that fit, plus two for items partly visible at the ends. A viewport 1000 high with
  // a step of 210 gives 4 + 2 = 6. A step of zero or less gives 2.
  canShowVerticalItemNum = step > 0 ? static_cast<int>(std::floor(viewPort->Size().y / step)) + 2 : 2;
  const float pw = PageWidth();
  canShowHorizontalPageNum = pw > 0 ? static_cast<int>(std::floor(viewPort->Size().x / pw)) + 2 : 2;
  hasTitle = titleSample != nullptr;
  hasToggle = toggleSample != nullptr;
  // The sample itself serves as page 0, so the view has one page even before SetMaxPageNum is
  // called.
  if (pageSample && pages.empty()) {
    pages.push_back(pageSample);
    pageNum = 1;
  }
}

float UIScrollRectController::PageWidth() const {
  return pageSample ? pageSample->Size().x : 0;
}

float UIScrollRectController::StripX() const {
  return horizontalScrollArea ? horizontalScrollArea->AnchoredPosition().x : 0;
}

void UIScrollRectController::PlacePages() {
  const float pw = PageWidth();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    engine::Vec2 at = pages[i]->AnchoredPosition();
    // Only x changes, because y holds the page's own vertical scroll. With eageSpace 20, width 600
    // and pageSpace 10, the pages start at 20, 630 and 1240.
    at.x = eageSpace + (pw + pageSpace) * static_cast<float>(i);
    pages[i]->SetAnchoredPosition(at);
  }
}

void UIScrollRectController::ResizeArea(int num) {
  if (!horizontalScrollArea) return;
  // No gap follows the last page, hence the subtracted pageSpace. Three pages with the widths
  // above give 610 * 3 + 40 - 10 = 1860: the last page ends at 1840 and the edge adds 20.
  horizontalScrollArea->SetWidth((PageWidth() + pageSpace) * static_cast<float>(num) + 2 * eageSpace -
                                 pageSpace);
}

void UIScrollRectController::SetMaxPageNum(int num) {
  if (!pageSample || num < 1) return;
  if (pages.size() <= 1) {
    // Pages, titles and toggles are parallel lists: the same index means the same page in each.
    // The sample sits at 0 and num - 1 copies follow it.
    pages = {pageSample};
    for (int i = 1; i < num; ++i) pages.push_back(Copy(pageSample, pageSample->Name() + std::to_string(i)));
    if (hasTitle) {
      titles = {titleSample};
      for (int i = 1; i < num; ++i)
        titles.push_back(Copy(titleSample, titleSample->Name() + std::to_string(i)));
    }
    if (hasToggle) {
      toggles = {toggleSample};
      for (int i = 1; i < num; ++i)
        toggles.push_back(Copy(toggleSample, toggleSample->Name() + std::to_string(i)));
      UpdateTogglesLayout(num);
    }
  }
  PlacePages();
  pageNum = num;
  ResizeArea(num);
  UpdateTitlesAndToggles();
}

// Inserts a fresh copy of the sample and shifts the later pages right. A negative index inserts at
// the front, one past the end appends. The default, pageNum, places the page behind the shown ones
// and before those RemovePage has parked at the end.
engine::Node* UIScrollRectController::AddPage(int index) {
  if (!pageSample) return nullptr;
  index = std::clamp(index, 0, static_cast<int>(pages.size()));
  engine::Node* page = Copy(pageSample, pageSample->Name() + std::to_string(pages.size()));
  pages.insert(pages.begin() + index, page);
  // Titles and toggles are filled by SetMaxPageNum. Before that they are empty while pages already
  // holds the sample, so the position is capped at the list's own size.
  if (hasTitle)
    titles.insert(titles.begin() + std::min<std::size_t>(index, titles.size()), Copy(titleSample, "Title"));
  if (hasToggle)
    toggles.insert(toggles.begin() + std::min<std::size_t>(index, toggles.size()), Copy(toggleSample, "Dot"));
  PlacePages();
  SetPageNum(pageNum + 1);
  UpdateTitlesAndToggles();
  return page;
}

// The page is hidden and moved to the end rather than destroyed, so SetPageNum can show it again
// later. Removing B from A, B, C leaves A, C, B with two pages shown. A page that is not in the
// list is ignored.
void UIScrollRectController::RemovePage(engine::Node* page) {
  auto it = std::find(pages.begin(), pages.end(), page);
  if (it == pages.end()) return;
  page->SetActive(false);
  pages.erase(it);
  pages.push_back(page);
  PlacePages();
  SetPageNum(pageNum - 1);
  UpdateTitlesAndToggles();
}

// Shows the first num pages and hides the rest. It makes no pages, so num is clamped to those that
// exist.
void UIScrollRectController::SetPageNum(int num) {
  pageNum = std::clamp(num, 0, static_cast<int>(pages.size()));
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->SetActive(static_cast<int>(i) < pageNum);
  ResizeArea(pageNum);
  if (hasToggle) UpdateTogglesLayout(pageNum);
  if (containVerticalMove) SetPageItemsVisible();
}

// Computes how far the strip must move left for the page, then jumps there or starts MoveX. The
// index is clamped to the shown pages, so callers may step past either end.
void UIScrollRectController::LocateTargetHorizontalItem(int index, int space, bool playAnim, bool longer) {
  if (pageNum <= 0) return;
  index = std::clamp(index, 0, pageNum - 1);
  const float pw = PageWidth();
  const float viewW = viewPort->Size().x;
  // A non-zero space stops that many pages earlier, except for page 0, which has nothing before
  // it.
  float offset = (pw + pageSpace) * static_cast<float>(space != 0 && index > 0 ? index - space : index);
  const float areaW = horizontalScrollArea ? horizontalScrollArea->Size().x : 0;
  // Keeps the strip's right end from moving inside the viewport. A strip narrower than the
  // viewport stays at 0.
  offset = std::min(offset, std::max(0.0f, areaW - viewW));
  // Pages between the first and last are centred by giving back half the spare width. With a
  // viewport of 800 and the three pages above, page 1 gets 610 - 80 = 530, so it spans 100 to 700.
  // The last page is capped at 1860 - 800 = 1060 and keeps its edge space.
  if (index > 0 && index < pageNum - 1) offset += -0.5f * (viewW - pw - 2 * eageSpace);
  // Two running moves would both write the strip's position, so the earlier one is stopped first.
  if (moveId_) StopCoroutine(moveId_);
  moveId_ = 0;
  if (playAnim && node()->ActiveInHierarchy()) {
    moveId_ = StartCoroutine(MoveX(-offset, longer));
  } else if (horizontalScrollArea) {
    horizontalScrollArea->SetAnchoredPosition({-offset, horizontalScrollArea->AnchoredPosition().y});
  }
  // Set at once, not when the animation ends, so another swipe or auto step during the move counts
  // from the page being approached.
  currentPageIndex = index;
  UpdateTitlesAndToggles();
}

// Moves in equal steps, two per frame: 10 steps spread over 5 frames, 25 over 13. The duration
// therefore follows the frame rate, not the clock.
engine::Routine UIScrollRectController::MoveX(float target, bool longer) {
  if (!horizontalScrollArea) co_return;
  const int n = longer ? 25 : 10;
  const engine::Vec2 start = horizontalScrollArea->AnchoredPosition();
  for (int i = 1; i <= n; ++i) {
    horizontalScrollArea->SetAnchoredPosition(
        {start.x + (target - start.x) * static_cast<float>(i) / n, start.y});
    if (i % 2 == 0 && i < n) co_await engine::WaitFrame{};
  }
  // Cleared so that the next move does not try to stop a finished routine.
  moveId_ = 0;
}

// Scrolls the current page so that the item at index comes to the top; a larger y means further
// down the list. With a step of 210, index 5 and space 1 give 210 * 4 = 840.
void UIScrollRectController::LocateTargetVerticalItem(int index, int space, bool playAnim, bool longer) {
  if (currentPageIndex < 0 || currentPageIndex >= static_cast<int>(pages.size())) return;
  engine::Node* page = pages[static_cast<std::size_t>(currentPageIndex)];
  float target = (verticalItemHeight + VerticalitemSpacing) *
                 static_cast<float>(std::max(index, 0) - (index > 0 && space != 0 ? space : 0));
  // The height by which the page exceeds the viewport. Scrolling beyond it would leave empty room
  // under the last item.
  const float limit = page->Size().y - viewPort->Size().y;
  if (target > limit && limit > 0) target = limit;
  if (playAnim && node()->ActiveInHierarchy()) {
    StartCoroutine(MoveY(page, target, longer));
  } else {
    page->SetAnchoredPosition({page->AnchoredPosition().x, target});
    SetPageItemsVisible();
  }
}

// Paced like MoveX, but refreshes visibility after each step so that item content is already on
// while it slides in.
engine::Routine UIScrollRectController::MoveY(engine::Node* page, float target, bool longer) {
  const int n = longer ? 25 : 10;
  const engine::Vec2 start = page->AnchoredPosition();
  for (int i = 1; i <= n; ++i) {
    page->SetAnchoredPosition({start.x, start.y + (target - start.y) * static_cast<float>(i) / n});
    SetPageItemsVisible();
    if (i % 2 == 0 && i < n) co_await engine::WaitFrame{};
  }
}

// The listener's argument is not needed: the current page's y tells which items show. Items are
// taken in child order with equal steps. With a step of 210, y 500 and room for 6, items 2 to 7
// are on.
void UIScrollRectController::SetPageItemsVisible(engine::Vec2) {
  if (currentPageIndex < 0 || currentPageIndex >= static_cast<int>(pages.size())) return;
  engine::Node* page = pages[static_cast<std::size_t>(currentPageIndex)];
  float step = verticalItemHeight + VerticalitemSpacing;
  // Guards the division below against a step of zero.
  if (step <= 0) step = 210;
  // Pulling the list down past its top makes y negative, so the first index is held at 0.
  const int first = std::max(0, static_cast<int>(page->AnchoredPosition().y / step));
  for (int i = 0; i < page->ChildCount(); ++i)
    SetItemContentVisible(page->Child(i), i >= first && i < first + canShowVerticalItemNum);
}

// Replaces a running loop, so that only one turns the pages, and starts in the forward direction.
// On an inactive node only the settings are stored and no loop starts.
void UIScrollRectController::StartAutoScroll(float time) {
  autoScrollTime = time;
  autoScroll = true;
  autoScrollOrder = true;
  StopAutoScroll();
  autoScroll = true;
  if (node()->ActiveInHierarchy()) autoId_ = StartCoroutine(AutoScrollLoop());
}

// Ends the routine but leaves autoScroll as it was. OnBeginDrag pauses the loop this way, and
// OnEndDrag reads the flag to restart it after a page swipe.
void UIScrollRectController::StopAutoScroll() {
  if (autoId_) StopCoroutine(autoId_);
  autoId_ = 0;
}

// Goes back and forth instead of wrapping: from page 0 of three the order is 1, 2, 1, 0, 1. With a
// single page the computed index is -1, which LocateTargetHorizontalItem clamps to 0.
engine::Routine UIScrollRectController::AutoScrollLoop() {
  while (autoScroll && autoScrollTime > 0) {
    co_await engine::WaitSeconds{autoScrollTime};
    int next;
    if (autoScrollOrder) {
      if (currentPageIndex >= pageNum - 1) autoScrollOrder = false;
      next = autoScrollOrder ? currentPageIndex + 1 : currentPageIndex - 1;
    } else {
      if (currentPageIndex <= 0) autoScrollOrder = true;
      next = autoScrollOrder ? currentPageIndex + 1 : currentPageIndex - 1;
    }
    // Remaining inertia in the ScrollView would pull against the page animation.
    if (mScrollRect) mScrollRect->StopMovement();
    LocateTargetHorizontalItem(next, 0, true, true);
  }
}

void UIScrollRectController::UpdateTogglesLayout(int num) {
  const float w = toggleSample ? toggleSample->Size().x : 0;
  for (std::size_t i = 0; i < toggles.size(); ++i) {
    const bool shown = static_cast<int>(i) < num;
    toggles[i]->SetActive(shown);
    if (!shown) SetItemContentVisible(toggles[i], false);
    // Dots 1.5 widths wide with 0.2 widths between them, centred in the layout.
    const float x = (static_cast<float>(i) - (static_cast<float>(num) - 1) / 2) * 1.7f * w;
    // For three dots 20 wide, x is -34, 0 and 34. Hidden dots are placed too, but num alone
    // decides the centre.
    toggles[i]->SetAnchoredPosition({x, toggles[i]->AnchoredPosition().y});
  }
}

// Has to follow each change of currentPageIndex or pageNum, since titles and dots store no page
// state themselves.
void UIScrollRectController::UpdateTitlesAndToggles() {
  for (std::size_t i = 0; i < titles.size(); ++i)
    titles[i]->SetActive(static_cast<int>(i) == currentPageIndex);
  for (std::size_t i = 0; i < toggles.size(); ++i) {
    toggles[i]->SetActive(static_cast<int>(i) < pageNum);
    SetItemContentVisible(toggles[i], static_cast<int>(i) == currentPageIndex);
  }
}

// The ScrollView is not told yet: its axis and content depend on the direction, which OnDrag finds
// out from the first real movement.
void UIScrollRectController::OnBeginDrag(engine::PointerEventData& event) {
  isReady = false;
  beginDragPosition = event.position;
  StopAutoScroll();
}

void UIScrollRectController::OnDrag(engine::PointerEventData& event) {
  currentDragPosition = event.position;
  if (!mScrollRect) return;
  if (!isReady) {
    const engine::Vec2 d = currentDragPosition - beginDragPosition;
    if (LengthSquared(d) < kDirectionThreshold) return;
    // A tie, such as 5 across and 5 down, counts as vertical. The choice holds until the drag
    // ends.
    dragHorizontal_ = std::fabs(d.x) > std::fabs(d.y);
    mScrollRect->horizontal = dragHorizontal_;
    mScrollRect->vertical = !dragHorizontal_;
    // One ScrollView serves both axes, so its content is switched to the strip or to the current
    // page. This comes before its OnBeginDrag, so the drag starts on the right node.
    if (dragHorizontal_)
      mScrollRect->content = horizontalScrollArea;
    else if (currentPageIndex >= 0 && currentPageIndex < static_cast<int>(pages.size()))
      mScrollRect->content = pages[static_cast<std::size_t>(currentPageIndex)];
    isReady = true;
    mScrollRect->decelerationRate = decelerationRate;
    mScrollRect->OnBeginDrag(event);
    return;
  }
  mScrollRect->OnDrag(event);
}

void UIScrollRectController::OnEndDrag(engine::PointerEventData& event) {
  // Without isReady the ScrollView never received a begin, so it gets no end either.
  if (isReady && mScrollRect) {
    mScrollRect->OnEndDrag(event);
    if (dragHorizontal_ && horizontalMovePage) {
      mScrollRect->StopMovement();
      const float dx = event.position.x - beginDragPosition.x;
      // Direction alone decides, however short the drag: moving left goes to the next page. At the
      // first or last page the clamp gives the same page again, and the strip slides back.
      const int target = dx < 0 ? currentPageIndex + 1 : dx > 0 ? currentPageIndex - 1 : currentPageIndex;
      LocateTargetHorizontalItem(target, 0, true, false);
      // OnBeginDrag stopped the loop. Restarting gives the new page a full interval and sets the
      // direction to forward again.
      if (autoScroll) StartAutoScroll(autoScrollTime);
    }
  }
  isReady = false;
  beginDragPosition = currentDragPosition = {};
}

// ---------------- plain lists ----------------

void VerticalScrollControl::Awake() {
  mScrollRect = ScrollField(*this, "scrollRect");
  viewPort = NodeOr(*this, "viewPort", node());
  itemsParent = OptionalNode(*this, "itemsParent");
  verticalItemHeight = FloatField(*this, "itemHeight", verticalItemHeight);
  VerticalItemSpacing = FloatField(*this, "itemSpacing", VerticalItemSpacing);
  addVisibleListener = BoolField(*this, "addVisibleListener", addVisibleListener);
  if (mScrollRect) {
    // The axes are fixed here, whatever the layout says.
    mScrollRect->vertical = true;
    mScrollRect->horizontal = false;
    if (addVisibleListener)
      mScrollRect->onValueChanged.AddListener([this](engine::Vec2 p) { SetItemsVisible(p); });
  }
  const float step = verticalItemHeight + VerticalItemSpacing;
  canShowVerticalItemNum = step > 0 ? static_cast<int>(std::floor(viewPort->Size().y / step)) + 2 : 2;
}

// Adds the parent's offset to the item's y, so the test follows scrolling. The band starts half an
// item above the origin and reaches down by the visible count: with items of 100, no spacing and a
// count of 6, y must lie between -550 and 50, both excluded.
bool VerticalScrollControl::InBand(const engine::Node* item) const {
  const float maxY = verticalItemHeight / 2;
  const float minY =
      maxY - (verticalItemHeight + VerticalItemSpacing) * static_cast<float>(canShowVerticalItemNum);
  const float y = item->LocalPosition().y + (itemsParent ? itemsParent->LocalPosition().y : 0);
  return minY < y && y < maxY;
}

// Each scroll event replaces the refresh in progress, since items it has already tested were
// judged at an older position.
void VerticalScrollControl::SetItemsVisible(engine::Vec2) {
  if (!itemsParent || !node()->ActiveInHierarchy()) return;
  if (refreshId_) StopCoroutine(refreshId_);
  refreshId_ = StartCoroutine(Refresh());
}

// Handles two items per frame to spread the cost; ten items take five frame waits. The child count
// is read again each round, so the list may grow or shrink between frames.
engine::Routine VerticalScrollControl::Refresh() {
  for (int i = 0; i < itemsParent->ChildCount(); ++i) {
    engine::Node* item = itemsParent->Child(i);
    SetItemContentVisible(item, InBand(item));
    if (i % 2 == 1) co_await engine::WaitFrame{};
  }
  refreshId_ = 0;
}

void HorizontalScrollControl::Awake() {
  mScrollRect = ScrollField(*this, "scrollRect");
  viewPort = NodeOr(*this, "viewPort", node());
  itemsParent = OptionalNode(*this, "itemsParent");
  horizontalItemwidth = FloatField(*this, "itemWidth", horizontalItemwidth);
  horizontalItemSpacing = FloatField(*this, "itemSpacing", horizontalItemSpacing);
  addVisibleListener = BoolField(*this, "addVisibleListener", addVisibleListener);
  // Optional: this list receives the drags that are not horizontal. Without it, Target returns
  // null for them and they go nowhere.
  if (engine::Node* v = OptionalNode(*this, "verticalScroll"))
    verticalScroll = v->GetComponent<VerticalScrollControl>();
  if (mScrollRect) {
    mScrollRect->vertical = false;
    mScrollRect->horizontal = true;
    if (addVisibleListener)
      mScrollRect->onValueChanged.AddListener([this](engine::Vec2 p) { SetItemsVisible(p); });
  }
  const float step = horizontalItemwidth + horizontalItemSpacing;
  canShowHorizontalItemNum = step > 0 ? static_cast<int>(std::floor(viewPort->Size().x / step)) + 2 : 2;
}

// The horizontal mirror of the vertical test: with items of 100, no spacing and a count of 6, x
// must lie between -50 and 550.
bool HorizontalScrollControl::InBand(const engine::Node* item) const {
  const float minX = -horizontalItemwidth / 2;
  const float maxX =
      minX + (horizontalItemwidth + horizontalItemSpacing) * static_cast<float>(canShowHorizontalItemNum);
  const float x = item->LocalPosition().x + (itemsParent ? itemsParent->LocalPosition().x : 0);
  return minX < x && x < maxX;
}

void HorizontalScrollControl::SetItemsVisible(engine::Vec2) {
  if (!itemsParent || !node()->ActiveInHierarchy()) return;
  if (refreshId_) StopCoroutine(refreshId_);
  refreshId_ = StartCoroutine(Refresh());
}

engine::Routine HorizontalScrollControl::Refresh() {
  for (int i = 0; i < itemsParent->ChildCount(); ++i) {
    engine::Node* item = itemsParent->Child(i);
    SetItemContentVisible(item, InBand(item));
    if (i % 2 == 1) co_await engine::WaitFrame{};
  }
  refreshId_ = 0;
}

// The horizontal flag doubles as the direction of the current drag. OnDrag sets it once per drag,
// so begin, move and end reach the same view.
engine::ScrollView* HorizontalScrollControl::Target() const {
  if (mScrollRect && mScrollRect->horizontal) return mScrollRect;
  return verticalScroll ? verticalScroll->mScrollRect : nullptr;
}

void HorizontalScrollControl::OnBeginDrag(engine::PointerEventData& event) {
  isReady = false;
  if (mScrollRect) mScrollRect->horizontal = false;
  beginDragPosition = event.position;
}

void HorizontalScrollControl::OnDrag(engine::PointerEventData& event) {
  currentDragPosition = event.position;
  if (!isReady) {
    const engine::Vec2 d = currentDragPosition - beginDragPosition;
    if (LengthSquared(d) < kDirectionThreshold) return;
    // Must be set before Target is called below, which reads it. A tie goes to the vertical list.
    if (mScrollRect) mScrollRect->horizontal = std::fabs(d.x) > std::fabs(d.y);
    isReady = true;
    if (engine::ScrollView* target = Target()) target->OnBeginDrag(event);
    return;
  }
  if (engine::ScrollView* target = Target()) target->OnDrag(event);
}

void HorizontalScrollControl::OnEndDrag(engine::PointerEventData& event) {
  // A press without movement started no drag in either view, so there is none to end.
  if (isReady)
    if (engine::ScrollView* target = Target()) target->OnEndDrag(event);
  isReady = false;
}

// ---------------- the snapping pager ----------------

void ScrollPage::Start() {
  rect = ScrollField(*this, "scrollRect");
  smooting = FloatField(*this, "smooting", smooting);
  delay = FloatField(*this, "delay", delay);
  const auto& f = Fields();
  // Markers are matched to pages by position. An entry that is no string or finds no node is
  // skipped, and later markers move up one place.
  if (f.contains("toggles") && f["toggles"].is_array())
    for (const auto& p : f["toggles"])
      if (engine::Node* n = p.is_string() ? node()->Find(p.get<std::string>()) : nullptr)
        ui_Toggle.push_back(n);
  GoBackToZero();
  startime = static_cast<float>(engine::Time::Elapsed());
}

// Sets both the target and the actual position, so the pager jumps to the first page without
// gliding.
void ScrollPage::GoBackToZero() {
  targethorizontal = 0;
  if (rect) rect->SetHorizontalNormalizedPosition(0);
  UpdateTogglesState();
}

// The exact comparison works because the target is copied from pages or is 0, the first page's
// value. A target that is not in the list counts as page 0.
int ScrollPage::TargetIndex() const {
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == targethorizontal) return static_cast<int>(i);
  return 0;
}

// Changes only the target; Update then glides there. The page callbacks do not run, as they belong
// to Snap.
void ScrollPage::SetCurrentPage(int index) {
  if (pages.empty()) return;
  targethorizontal =
      pages[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(pages.size()) - 1))];
  UpdateTogglesState();
}

// False on the last page and also when there are no pages, because index 0 is then already past
// the end.
bool ScrollPage::NextPage() {
  const int a = TargetIndex();
  if (a >= static_cast<int>(pages.size()) - 1) return false;
  targethorizontal = pages[static_cast<std::size_t>(a + 1)];
  UpdateTogglesState();
  return true;
}

// Counts active children only and rebuilds the positions when that number changes, so calling it
// each frame costs little.
void ScrollPage::UpdatePages() {
  if (!rect || !rect->content) return;
  int n = 0;
  for (const auto& child : rect->content->Children())
    if (child->ActiveSelf()) ++n;
  if (n == static_cast<int>(pages.size())) return;
  pages.clear();
  // Positions are normalized scroll values: three pages give 0, 0.5 and 1. A single page is
  // handled apart because n - 1 would be zero.
  for (int i = 0; i < n; ++i)
    pages.push_back(n == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1));
  // The old target may not exist among the new positions, so one is chosen from them. This can run
  // a page callback.
  Snap();
}

void ScrollPage::Update() {
  if (static_cast<float>(engine::Time::Elapsed()) - startime < delay) return;
  UpdatePages();
  if (!rect || isDrag) return;
  const float pos = rect->HorizontalNormalizedPosition();
  // The share of the remaining distance covered this frame: smooting 8 at 60 frames per second
  // gives about 0.13. The clamp keeps a long frame from overshooting.
  const float t = std::clamp(engine::Time::DeltaTime() * smooting, 0.0f, 1.0f);
  float next = std::clamp(pos + (targethorizontal - pos) * t, 0.0f, 1.0f);
  // Moving by shares only ever gets closer, so the last bit is closed here. After that next equals
  // pos and nothing is written.
  if (std::fabs(next - targethorizontal) < 1e-4f) next = targethorizontal;
  if (next != pos) rect->SetHorizontalNormalizedPosition(next);
}

// Pages are evenly spaced, so the first gap stands for each of them. A move counts from one
// percent of it: 0.005 with three pages.
bool ScrollPage::CanMove(float xPosDiff) const {
  if (pages.size() < 2) return false;
  return std::fabs(xPosDiff) >= 0.01f * (pages[1] - pages[0]);
}

void ScrollPage::OnBeginDrag(engine::PointerEventData& event) {
  isDrag = true;
  if (rect) rect->OnBeginDrag(event);
}

void ScrollPage::OnDrag(engine::PointerEventData& event) {
  if (rect) rect->OnDrag(event);
}

void ScrollPage::OnEndDrag(engine::PointerEventData& event) {
  isDrag = false;
  if (rect) {
    rect->OnEndDrag(event);
    // Stops the inertia, so that Update alone moves the content from here on.
    rect->StopMovement();
  }
  Snap();
}

// Moves the target by at most one page, counted from the previous target, however far the drag
// went. With three pages and target 0, a position of 0.02 exceeds 0.005 and selects page 1.
void ScrollPage::Snap() {
  if (pages.empty() || !rect) return;
  int a = TargetIndex();
  const float diff = rect->HorizontalNormalizedPosition() - pages[static_cast<std::size_t>(a)];
  if (CanMove(diff)) {
    if (diff > 0 && a < static_cast<int>(pages.size()) - 1) {
      ++a;
      // Runs before the target changes: a callback that asks TargetIndex gets the page being left,
      // and a target it sets is overwritten below.
      if (mNextPageCallback) mNextPageCallback();
    } else if (diff < 0 && a > 0) {
      --a;
      if (mLastPageCallback) mLastPageCallback();
    }
  }
  targethorizontal = pages[static_cast<std::size_t>(a)];
  UpdateTogglesState();
}

void ScrollPage::UpdateTogglesState() {
  const int a = TargetIndex();
  for (std::size_t i = 0; i < ui_Toggle.size(); ++i)
    SetItemContentVisible(ui_Toggle[i], static_cast<int>(i) == a);
}

// ---------------- pools ----------------

EffectPool::EffectPool() {
  // Creates an empty entry. PopEffect serves only keys present in this map, so another effect name
  // needs an entry first.
  effects["UIExp"];
  makeEffect = [this](const std::string& key) {
    return engine::Layout::Instantiate("Prefabs/" + key, effectParent.get());
  };
}

// Fills the pool with up to ten hidden effects; failed builds are skipped. Each further call adds
// ten more.
void EffectPool::Init() {
  auto& idle = effects["UIExp"];
  for (int i = 0; i < 10; ++i)
    if (engine::Node* n = makeEffect("UIExp")) {
      n->SetActive(false);
      idle.emplace_back(n);
    }
}

engine::Node* EffectPool::PopEffect(const std::string& key) {
  auto it = effects.find(key);
  if (it == effects.end()) return nullptr;
  auto& idle = it->second;
  // Drops entries whose node is gone, so a dead one is never handed out.
  std::erase_if(idle, [](const engine::Ref<engine::Node>& n) { return !n; });
  engine::Node* effect = nullptr;
  if (!idle.empty()) {
    effect = idle.front().get();
    idle.erase(idle.begin());
  } else {
    effect = makeEffect(key);
  }
  if (effect) effect->SetActive(true);
  return effect;
}

WidgetPool::WidgetPool() {
  makeEffect = [this] { return engine::Layout::Instantiate("Prefabs/EfToColor", effectParent.get()); };
}

void WidgetPool::Init() {
  for (int i = 0; i < 30; ++i)
    if (engine::Node* n = makeEffect()) {
      n->SetActive(false);
      mEffects.emplace_back(n);
    }
}

// Takes from the front while returns go to the back, so the effect idle longest is used first. An
// empty pool builds a new one; null means that failed.
engine::Node* WidgetPool::PopEffect() {
  std::erase_if(mEffects, [](const engine::Ref<engine::Node>& n) { return !n; });
  engine::Node* effect = nullptr;
  if (!mEffects.empty()) {
    effect = mEffects.front().get();
    mEffects.erase(mEffects.begin());
  } else {
    effect = makeEffect();
  }
  if (!effect) return nullptr;
  effect->SetActive(true);
  // The caller may use the effect only until this routine hides it, after which it can be handed
  // out again.
  engine::Timing::RunCoroutine(ReturnLater(engine::Ref<engine::Node>(effect)));
  return effect;
}

engine::Routine WidgetPool::ReturnLater(engine::Ref<engine::Node> effect) {
  co_await engine::WaitSeconds{kReturnSeconds};
  // The pool may be gone by now (scene change): look it up again.
  if (WidgetPool* pool = WidgetPool::Instance(); pool && effect) {
    // An effect whose node vanished during the wait is not put back.
    effect->SetActive(false);
    pool->mEffects.push_back(effect);
  }
}

// ---------------- panels and helpers ----------------

void UIBase::Show(bool show) {
  if (!show) {
    node()->SetActive(false);
    return;
  }
  // Activated first, so that OnShow works on an active node. OnShow runs on each Show(true), even
  // if the panel is already visible.
  node()->SetActive(true);
  OnShow();
}

void UIListManager::Start() {
  const auto& f = Fields();
  itemPrefab = f.value("itemPrefab", itemPrefab);
  uiListParent = NodeOr(*this, "uiListParent", node());
  if (!f.contains("statusConfig") || !f["statusConfig"].is_array() || itemPrefab.empty()) return;
  const auto& configs = f["statusConfig"];
  for (std::size_t i = 0; i < configs.size(); ++i) {
    engine::Node* item = engine::Layout::Instantiate(itemPrefab, uiListParent);
    // Each entry uses the same template, so after one failure the rest are not tried.
    if (!item) break;
    items.push_back(item);
    // An item without a status controller stays in the list unchanged. A missing status counts as
    // 0, and the displayed numbers start at 1.
    if (auto* st = item->GetComponent<UIStatusController>()) {
      st->SetStatus(configs[i].value("status", 0));
      st->SetIndexText(static_cast<int>(i) + 1);
    }
  }
}

void UIRenderQueue::Update() {
  if (runOnlyOnce) SetEnabled(false);
}

void ShowFPS::Start() {
  f_LastInterval = engine::Time::RealtimeSinceStartup();
  i_Frames = 0;
}

void ShowFPS::Update() {
  ++i_Frames;
  const double now = engine::Time::RealtimeSinceStartup();
  if (now <= f_LastInterval + f_UpdateInterval) return;
  // Divides by the time really elapsed, not by the nominal interval: 31 frames in 0.52 seconds
  // give 59.62.
  f_Fps = static_cast<float>(i_Frames / (now - f_LastInterval));
  i_Frames = 0;
  f_LastInterval = now;
  // The label is optional; f_Fps is updated without it.
  if (auto* label = GetComponent<engine::Text>()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "FPS:%.2f", static_cast<double>(f_Fps));
    label->SetText(buffer);
  }
}

}  // namespace UITesvo
