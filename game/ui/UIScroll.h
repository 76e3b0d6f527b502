// Scroll lists, pagers and pools: a paged scroll view whose pages hold vertical lists
// (UIScrollRectController), plain lazy lists (HorizontalScrollControl,
// VerticalScrollControl), a snapping pager (ScrollPage), two effect pools, the
// show/hide base of simple panels (UIBase), a list builder (UIListManager) and small
// helpers (UIRenderQueue, UIButton, ScaleParticles, ShowFPS).
//
// Lazy display: every list item is a child of a parent rectangle; its first child
// holds the item's visible content, and only that content is switched on and off as
// the item enters or leaves the viewport, so the items keep their layout.
//
// The controllers take the pointer's drags themselves and pass them on to the engine
// ScrollView they drive, so in a layout they come before the ScrollView on the same
// node (the first drag handler of a node receives the drag).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

namespace UITesvo {

// Shows or hides an item's content (its first child).
void SetItemContentVisible(engine::Node* item, bool visible);
bool ItemContentVisible(const engine::Node* item);

// ---- the paged view ----
// Layout fields: scrollRect (path, default: this node's ScrollView), viewPort (path,
// default this node), horizontalScrollArea (the page strip: anchored at the
// viewport's left edge, pivot at its left), pageSample (the first page), titleSample,
// togglesLayout, toggleSample (optional), pageSpace, eageSpace, verticalItemHeight,
// verticalItemSpacing, containVerticalMove, horizontalMovePage, decelerationRate.
class UIScrollRectController : public engine::Behaviour,
                               public engine::BeginDragHandler,
                               public engine::DragHandler,
                               public engine::EndDragHandler {
 public:
  bool containVerticalMove = false;
  bool horizontalMovePage = true;
  float pageSpace = 0;
  float eageSpace = 0;
  engine::ScrollView* mScrollRect = nullptr;
  float decelerationRate = 0.168f;
  engine::Node* viewPort = nullptr;
  int canShowVerticalItemNum = 0;
  int canShowHorizontalPageNum = 0;
  engine::Node* titleSample = nullptr;
  std::vector<engine::Node*> titles;
  engine::Node* horizontalScrollArea = nullptr;
  engine::Node* pageSample = nullptr;
  std::vector<engine::Node*> pages;
  int pageNum = 0;
  engine::Node* togglesLayout = nullptr;
  engine::Node* toggleSample = nullptr;
  std::vector<engine::Node*> toggles;
  float verticalItemHeight = 0;
  float VerticalitemSpacing = 0;
  int currentPageIndex = 0;
  bool isReady = false;
  engine::Vec2 beginDragPosition, currentDragPosition;
  bool autoScroll = false;
  float autoScrollTime = 0;
  bool autoScrollOrder = true;
  bool hasTitle = false;
  bool hasToggle = false;

  void SetMaxPageNum(int num);
  engine::Node* AddPage() { return AddPage(pageNum); }
  engine::Node* AddPage(int index);
  void RemovePage(engine::Node* page);
  void SetPageNum(int num);
  const std::vector<engine::Node*>& GetPages() const { return pages; }
  void LocateTargetHorizontalItem(int index, int space = 0, bool playAnim = false, bool longer = false);
  void LocateTargetVerticalItem(int index, int space = 0, bool playAnim = false, bool longer = false);
  void StartAutoScroll(float time);
  void StopAutoScroll();
  void SetPageItemsVisible(engine::Vec2 pos = {});
  void UpdateTogglesLayout(int num);
  void UpdateTitlesAndToggles();

  // The strip's x position (0 = first page at the viewport's left edge).
  float StripX() const;
  float PageWidth() const;

  void OnBeginDrag(engine::PointerEventData& event) override;
  void OnDrag(engine::PointerEventData& event) override;
  void OnEndDrag(engine::PointerEventData& event) override;
  bool IsRaycastTarget() const override { return true; }

 protected:
  void Awake() override;

 private:
  void PlacePages();
  void ResizeArea(int num);
  engine::Routine MoveX(float target, bool longer);
  engine::Routine MoveY(engine::Node* page, float target, bool longer);
  engine::Routine AutoScrollLoop();
  bool dragHorizontal_ = false;
  engine::RoutineId moveId_ = 0, autoId_ = 0;
};

// ---- plain lazy lists ----
// Layout fields: scrollRect, viewPort, itemsParent (paths), itemWidth / itemHeight,
// itemSpacing, addVisibleListener.
class VerticalScrollControl : public engine::Behaviour {
 public:
  bool addVisibleListener = true;
  engine::ScrollView* mScrollRect = nullptr;
  engine::Node* viewPort = nullptr;
  int canShowVerticalItemNum = 0;
  engine::Node* itemsParent = nullptr;
  float verticalItemHeight = 100;
  float VerticalItemSpacing = 0;

  void SetItemsVisible(engine::Vec2 pos = {});
  // Whether the item at index i is inside the visible band now.
  bool InBand(const engine::Node* item) const;

 protected:
  void Awake() override;

 private:
  engine::Routine Refresh();
  engine::RoutineId refreshId_ = 0;
};

class HorizontalScrollControl : public engine::Behaviour,
                                public engine::BeginDragHandler,
                                public engine::DragHandler,
                                public engine::EndDragHandler {
 public:
  bool addVisibleListener = true;
  VerticalScrollControl* verticalScroll = nullptr;
  engine::ScrollView* mScrollRect = nullptr;
  engine::Node* viewPort = nullptr;
  int canShowHorizontalItemNum = 0;
  engine::Node* itemsParent = nullptr;
  float horizontalItemwidth = 100;
  float horizontalItemSpacing = 0;
  bool isReady = false;
  engine::Vec2 beginDragPosition, currentDragPosition;

  void SetItemsVisible(engine::Vec2 pos = {});
  bool InBand(const engine::Node* item) const;

  void OnBeginDrag(engine::PointerEventData& event) override;
  void OnDrag(engine::PointerEventData& event) override;
  void OnEndDrag(engine::PointerEventData& event) override;
  bool IsRaycastTarget() const override { return true; }

 protected:
  void Awake() override;

 private:
  engine::Routine Refresh();
  engine::ScrollView* Target() const;
  engine::RoutineId refreshId_ = 0;
};

// ---- the snapping pager ----
// Layout fields: scrollRect (default: this node's ScrollView), toggles (paths of the
// page markers), smooting, delay.
class ScrollPage : public engine::Behaviour,
                   public engine::BeginDragHandler,
                   public engine::DragHandler,
                   public engine::EndDragHandler {
 public:
  engine::ScrollView* rect = nullptr;
  std::vector<float> pages;
  std::vector<engine::Node*> ui_Toggle;
  float smooting = 8;
  float targethorizontal = 0;
  bool isDrag = false;
  float startime = 0;
  float delay = 0.1f;
  std::function<void()> mLastPageCallback;
  std::function<void()> mNextPageCallback;

  void GoBackToZero();
  void SetCurrentPage(int index);
  bool NextPage();
  void UpdatePages();
  void UpdateTogglesState();
  bool CanMove(float xPosDiff) const;
  int TargetIndex() const;

  void OnBeginDrag(engine::PointerEventData& event) override;
  void OnDrag(engine::PointerEventData& event) override;
  void OnEndDrag(engine::PointerEventData& event) override;
  bool IsRaycastTarget() const override { return true; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Snap();
};

// ---- pools ----
// Idle effect objects by name, made from the layout "Prefabs/" + name. The caller
// keeps what it pops.
class EffectPool : public Singleton<EffectPool> {
 public:
  std::map<std::string, std::vector<engine::Ref<engine::Node>>> effects;
  // Where new effects are created (null = a scene root).
  engine::Ref<engine::Node> effectParent;
  // Builds one effect; default: the layout "Prefabs/" + key.
  std::function<engine::Node*(const std::string& key)> makeEffect;

  EffectPool();
  void Init();
  engine::Node* PopEffect(const std::string& key);
};

// A pool of "EfToColor" effects that return by themselves 3 seconds after each pop.
class WidgetPool : public Singleton<WidgetPool> {
 public:
  static constexpr float kReturnSeconds = 3.0f;
  std::vector<engine::Ref<engine::Node>> mEffects;
  engine::Ref<engine::Node> effectParent;
  std::function<engine::Node*()> makeEffect;

  WidgetPool();
  void Init();
  engine::Node* PopEffect();

 private:
  static engine::Routine ReturnLater(engine::Ref<engine::Node> effect);
};

// ---- panels and small helpers ----

// The show/hide base of simple panels.
class UIBase : public engine::Behaviour {
 public:
  virtual bool IsShow() const { return node()->ActiveSelf(); }
  virtual void OnShow() {}
  virtual void Show(bool show);
};

// Builds one item per status configuration from a template.
// Layout fields: itemPrefab (layout path), uiListParent (path), statusConfig (as the
// status controller's statusConfigs).
class UIListManager : public engine::Behaviour {
 public:
  std::string itemPrefab;
  engine::Node* uiListParent = nullptr;
  std::vector<engine::Node*> items;

 protected:
  void Start() override;
};

// Draw-order fixer for material render queues; the engine draws in tree order and has
// no materials, so it only honours runOnlyOnce (disabling itself after the first frame).
class UIRenderQueue : public engine::Behaviour {
 public:
  int renderQueue = 3000;
  bool runOnlyOnce = false;

 protected:
  void Update() override;
};

// A standard button whose click is passed on unchanged.
class UIButton : public engine::Button {};

// Particle size scaling; the engine's effects are sized in layout units already, so
// the recorded sizes are empty and UpdateScale changes nothing.
class ScaleParticles : public engine::Behaviour {
 public:
  std::vector<float> initialSizes;
  void UpdateScale() {}
};

// Frame-rate overlay: "FPS:" and the rate with two decimals, written into the Text
// on its node every f_UpdateInterval seconds.
class ShowFPS : public engine::Behaviour {
 public:
  float f_UpdateInterval = 0.5f;
  double f_LastInterval = 0;
  int i_Frames = 0;
  float f_Fps = 0;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace UITesvo
