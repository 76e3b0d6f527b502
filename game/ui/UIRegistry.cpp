/*
 * Gives the engine's component registry one name and one factory per behaviour. A layout must use
 * exactly these strings, so renaming a class leaves layouts working as long as its string stays
 * the same.
 */
#include "game/ui/UIRegistry.h"

#include "engine/scene/Registry.h"
#include "game/stats/TopLevel.h"
#include "game/ui/UIAction.h"
#include "game/ui/UIGameDialogs.h"
#include "game/ui/UIGameWin.h"
#include "game/ui/UIScroll.h"
#include "game/ui/UIStatistics.h"

namespace UITesvo {

namespace {

template <class T>
void Add(const char* name) {
  // The first registration of a name wins: if the registry already knows it, the existing factory
  // stays and T is skipped. Without this test, a second call would add every name again.
  if (!engine::ComponentRegistry::Find(name))
    engine::ComponentRegistry::Add(name, &engine::ComponentRegistry::AddWithFields<T>);
}

}  // namespace

void RegisterGameUi() {
  Add<UIDialog>("UIDialog");
  Add<UIFloatDialog>("UIFloatDialog");
  Add<UIActionQueue>("UIActionQueue");
  Add<UIActiveButton>("UIActiveButton");
  Add<UIStatusController>("UIStatusController");
  Add<UIGameTipBox>("UIGameTipBox");
  Add<UIAlert>("UIAlert");
  Add<UIMessageBox>("UIMessageBox");
  Add<UIMessageBoxNY>("UIMessageBoxNY");
  Add<UIDealinfo>("UIDealinfo");
  Add<UIGameWin>("UIGameWin");
  Add<UIBackKey>("UIBackKey");
  Add<UIStatistics>("UIStatistics");
  Add<UIScrollRectController>("UIScrollRectController");
  Add<HorizontalScrollControl>("HorizontalScrollControl");
  Add<VerticalScrollControl>("VerticalScrollControl");
  Add<ScrollPage>("ScrollPage");
  Add<UIBase>("UIBase");
  Add<UIListManager>("UIListManager");
  Add<UIRenderQueue>("UIRenderQueue");
  Add<ScaleParticles>("ScaleParticles");
  Add<ShowFPS>("ShowFPS");
  Add<game::TopLevel>("TopLevel");
}

}  // namespace UITesvo
