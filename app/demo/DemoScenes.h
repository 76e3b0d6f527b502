// The first scenes, standing in until the card table exists: a loading scene that loads
// the main scene asynchronously, and a main scene with a backdrop, a draggable card, a
// button with a text and a sound toggle. Enough to prove input, layout files, tweens,
// text and sound in a real window. Layouts: assets/Prefabs/DemoLoading and DemoMain.
#pragma once

namespace app::demo {

inline constexpr const char* kLoadingScene = "DemoLoading";
inline constexpr const char* kMainScene = "DemoMain";

// Registers both scenes with the scene manager.
void RegisterScenes();

}  // namespace app::demo
