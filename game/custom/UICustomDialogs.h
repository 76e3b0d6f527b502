// Registers the customisation screens with the layout loader, so layouts can name
// them: UIOption, UISelectLanguage, UILanguageItem, UITheme, UIThemeItem, UIBackdrop,
// UIBackdropItem, UICardBack, UICardBackItem, UICardFront. Call once before the first
// of their layouts is loaded (the screen controller's Awake); calling again changes
// nothing.
#pragma once

namespace UITesvo {

void RegisterCustomDialogs();

}  // namespace UITesvo
