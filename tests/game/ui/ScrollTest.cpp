// Paged scroll view, lazy lists, the snapping pager and the effect pools.
#include <nlohmann/json.hpp>

#include "game/ui/UIScroll.h"
#include "tests/game/ui/UiTestSupport.h"

namespace UITesvo::testing {
namespace {

// Drives scroll, list and pool behaviours on a headless host, with no real input device. The pager
// tests instantiate a small JSON layout, build pointer events by hand and pass them straight to
// the controller, then read back its page index and strip position. Time passes only when a test
// runs frames or seconds on the host, so changes that take time are checked after such a call. The
// pool tests plug a counting factory into a shared pool before Init, so they can tell a reused
// effect from a newly made one.
class ScrollTest : public UiFixture {
 protected:
  // A 600 x 400 viewport whose strip holds 600 x 400 pages.
  UIScrollRectController* PagedView() {
    // The strip is anchored and pivoted at its top left, so its x starts at 0 and goes negative as
    // later pages come into view. A page of 600 plus a pageSpace of 20 gives a stride of 620.
    const nlohmann::json tree = nlohmann::json::parse(R"({
      "name": "Pager", "rect": { "size": [600, 400] },
      "components": [
        { "type": "UIScrollRectController", "horizontalScrollArea": "Strip", "pageSample": "Strip/Page",
          "pageSpace": 20, "eageSpace": 0 },
        { "type": "ScrollView", "content": "Strip", "horizontal": true, "vertical": false, "inertia": false } ],
      "children": [
        { "name": "Strip", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [600, 400] },
          "children": [ { "name": "Page", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [600, 400] } } ] } ] })");
    engine::Node* n = engine::Layout::InstantiateJson(tree, host->Canvas());
    auto* pager = n->GetComponent<UIScrollRectController>();
    // The layout holds a single sample page; the three pages the tests count come from this call.
    pager->SetMaxPageNum(3);
    return pager;
  }
  static engine::PointerEventData At(float x, float y) {
    engine::PointerEventData e;
    e.position = {x, y};
    e.pressPosition = {x, y};
    e.dragging = true;
    return e;
  }
  // A horizontal drag by `dx` pixels, in steps, straight to the controller.
  void Swipe(UIScrollRectController* pager, float dx) {
    auto e = At(360, 640);
    pager->OnBeginDrag(e);
    for (int i = 1; i <= 4; ++i) {
      // For dx = -200 the steps land on x = 310, 260, 210 and 160, each with a delta of -50. At()
      // also moves pressPosition along, so travel shows only in position and delta.
      auto step = At(360 + dx * static_cast<float>(i) / 4, 640);
      step.delta = {dx / 4, 0};
      pager->OnDrag(step);
    }
    auto end = At(360 + dx, 640);
    pager->OnEndDrag(end);
    // Lets frames pass before the caller reads the page index and strip position.
    host->Frame(10);
  }
};

TEST_F(ScrollTest, PagesAreLaidSideBySide) {
  UIScrollRectController* pager = PagedView();
  ASSERT_EQ(pager->GetPages().size(), 3u);
  // Two strides of 620 put the third page at 1240.
  EXPECT_FLOAT_EQ(pager->GetPages()[2]->AnchoredPosition().x, 1240);
  // The gap lies between pages and not after the last one: 1860 - 20 = 1840.
  EXPECT_FLOAT_EQ(pager->horizontalScrollArea->Size().x, 620 * 3 - 20);
}

TEST_F(ScrollTest, SwipesMoveOnePageAndStopAtTheEnds) {
  UIScrollRectController* pager = PagedView();
  Swipe(pager, 200);  // to the right on the first page
  EXPECT_EQ(pager->currentPageIndex, 0);
  EXPECT_FLOAT_EQ(pager->StripX(), 0);
  Swipe(pager, -200);
  EXPECT_EQ(pager->currentPageIndex, 1);
  Swipe(pager, -200);
  EXPECT_EQ(pager->currentPageIndex, 2);
  Swipe(pager, -200);  // to the left on the last page
  EXPECT_EQ(pager->currentPageIndex, 2);
  // 1840 - 600 = 1240, so the strip stops exactly where the third page fills the viewport.
  EXPECT_FLOAT_EQ(pager->StripX(), -(pager->horizontalScrollArea->Size().x - 600));
}

TEST_F(ScrollTest, ADragThatNeverMovedIsPassedToNothing) {
  UIScrollRectController* pager = PagedView();
  auto e = At(360, 640);
  pager->OnBeginDrag(e);
  // The same event serves for all three calls, so the position never changes between press and
  // release.
  pager->OnDrag(e);
  pager->OnEndDrag(e);
  EXPECT_FALSE(pager->isReady);
  EXPECT_EQ(pager->currentPageIndex, 0);
  EXPECT_FLOAT_EQ(pager->StripX(), 0);
}

TEST_F(ScrollTest, AutoScrollGoesToTheEndAndBack) {
  UIScrollRectController* pager = PagedView();
  pager->StartAutoScroll(1.0f);
  std::vector<int> visited{pager->currentPageIndex};
  for (int i = 0; i < 5; ++i) {
    host->RunSeconds(1.0);
    visited.push_back(pager->currentPageIndex);
  }
  // The first entry is the page before any time has passed; each later one follows one more
  // interval of a second. The direction turns at page 2 and again at page 0.
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 1, 0, 1}));
}

TEST_F(ScrollTest, AVerticalListShowsOnlyTheItemsInItsBand) {
  engine::Node* view = host->Canvas()->CreateChild("List");
  view->SetSizeDelta({400, 300});
  engine::Node* items = view->CreateChild("Items");
  for (int i = 0; i < 8; ++i) {
    engine::Node* item = items->CreateChild("Item" + std::to_string(i));
    // The stride of 110 has to match verticalItemHeight plus VerticalItemSpacing set below, 100 +
    // 10.
    item->SetAnchoredPosition({0, -110.0f * static_cast<float>(i)});
    // Contents start hidden, so those found visible later were switched on by the list.
    item->CreateChild("Content")->SetActive(false);
  }
  auto* list = view->AddComponent<VerticalScrollControl>();
  list->itemsParent = items;
  list->verticalItemHeight = 100;
  list->VerticalItemSpacing = 10;
  list->canShowVerticalItemNum = 4;  // 300 / 110 + 2
  list->SetItemsVisible();
  host->Frame(5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ItemContentVisible(items->Child(i)), i < 4) << i;
  // 220 is two strides, which moves the band of four from items 0-3 to items 2-5.
  items->SetAnchoredPosition({0, 220});
  list->SetItemsVisible();
  host->Frame(5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ItemContentVisible(items->Child(i)), i >= 2 && i < 6) << i;
}

TEST_F(ScrollTest, ASnappingPagerWithOnePageNeverMoves) {
  const nlohmann::json tree = nlohmann::json::parse(R"({
    "name": "Snap", "rect": { "size": [600, 400] },
    "components": [ { "type": "ScrollPage" },
      { "type": "ScrollView", "content": "Content", "horizontal": true, "vertical": false, "inertia": false } ],
    "children": [ { "name": "Content", "rect": { "size": [600, 400] }, "children": [ { "name": "Only" } ] } ] })");
  auto* pager = engine::Layout::InstantiateJson(tree, host->Canvas())->GetComponent<ScrollPage>();
  int calls = 0;
  pager->mNextPageCallback = [&] { ++calls; };
  pager->mLastPageCallback = [&] { ++calls; };
  host->RunSeconds(0.5);
  // Content and viewport are both 600 wide, so there is a single stop at 0 and nowhere to snap to.
  ASSERT_EQ(pager->pages, std::vector<float>{0.0f});
  EXPECT_FALSE(pager->NextPage());
  EXPECT_FALSE(pager->CanMove(0.5f));
  auto e = At(300, 600);
  pager->OnBeginDrag(e);
  pager->OnEndDrag(e);
  host->RunSeconds(0.5);
  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(pager->targethorizontal, 0);
}

TEST_F(ScrollTest, AnEffectPoolHandsOutItsIdleEffectsThenMakesNewOnes) {
  EffectPool* pool = EffectPool::Instance();
  int made = 0;
  // Must be set before Init, which calls it to fill the pool. It captures the local counter by
  // reference, so it must not be called once the test body has ended.
  pool->makeEffect = [&](const std::string& key) {
    ++made;
    return host->Canvas()->CreateChild(key + std::to_string(made));
  };
  pool->Init();
  EXPECT_EQ(made, 10);
  EXPECT_EQ(pool->PopEffect("NoSuchEffect"), nullptr);
  for (int i = 0; i < 10; ++i) {
    engine::Node* e = pool->PopEffect("UIExp");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->ActiveSelf());
  }
  // Still 10: neither the unknown key nor the ten pops called the factory. The next pop finds no
  // idle effect left and makes the eleventh.
  EXPECT_EQ(made, 10);
  EXPECT_NE(pool->PopEffect("UIExp"), nullptr);
  EXPECT_EQ(made, 11);
}

TEST_F(ScrollTest, AWidgetEffectReturnsToItsPoolThreeSecondsLater) {
  WidgetPool* pool = WidgetPool::Instance();
  int made = 0;
  pool->makeEffect = [&] {
    ++made;
    return host->Canvas()->CreateChild("Ef" + std::to_string(made));
  };
  pool->Init();
  engine::Node* e = pool->PopEffect();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(pool->mEffects.size(), 29u);
  // 2.9 s and then 0.2 s more bracket the three-second mark, showing the effect still active just
  // before it and returned just after.
  host->RunSeconds(2.9);
  EXPECT_TRUE(e->ActiveSelf());
  host->RunSeconds(0.2);
  EXPECT_FALSE(e->ActiveSelf());
  EXPECT_EQ(pool->mEffects.size(), 30u);
}

}  // namespace
}  // namespace UITesvo::testing
