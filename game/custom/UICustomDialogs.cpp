/*
 * Makes the customisation screens and their list items known to the component registry under the
 * class names that layouts use. RegisterGameUi runs first, then one entry is added per class.
 */
#include "game/custom/UICustomDialogs.h"

#include "engine/scene/Registry.h"
#include "game/custom/UIBackdrop.h"
#include "game/custom/UICardBack.h"
#include "game/custom/UICardFront.h"
#include "game/custom/UIOption.h"
#include "game/custom/UISelectLanguage.h"
#include "game/custom/UITheme.h"
#include "game/ui/UIRegistry.h"

namespace UITesvo {

namespace {

template <class T>
void Add(const char* name) {
  // A name that is already registered keeps its entry, which makes a repeated call harmless.
  if (!engine::ComponentRegistry::Find(name))
    engine::ComponentRegistry::Add(name, &engine::ComponentRegistry::AddWithFields<T>);
}

}  // namespace

void RegisterCustomDialogs() {
  RegisterGameUi();
  Add<UIOption>("UIOption");
  Add<UISelectLanguage>("UISelectLanguage");
  Add<UILanguageItem>("UILanguageItem");
  Add<UITheme>("UITheme");
  Add<UIThemeItem>("UIThemeItem");
  Add<UIBackdrop>("UIBackdrop");
  Add<UIBackdropItem>("UIBackdropItem");
  Add<UICardBack>("UICardBack");
  Add<UICardBackItem>("UICardBackItem");
  Add<UICardFront>("UICardFront");
}

}  // namespace UITesvo
