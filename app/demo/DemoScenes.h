// The first scenes: a loading scene that loads the next scene asynchronously, and a demo
// main scene with a backdrop, a draggable card, a button with a text and a sound toggle
// (--demo), enough to prove input, layout files, tweens, text and sound in a real window.
// Layouts: assets/Prefabs/DemoLoading and DemoMain.
#pragma once

namespace app::demo {

inline constexpr const char* kLoadingScene = "DemoLoading";
inline constexpr const char* kMainScene = "DemoMain";

// Registers both scenes with the scene manager. The loading scene goes on to the scene
// named `next` (the card table, or the demo's own main scene).
void RegisterScenes(const char* next = kMainScene);

}  // namespace app::demo
