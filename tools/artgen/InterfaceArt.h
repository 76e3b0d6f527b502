// The interface atlas "UINew/new-UI": bar buttons, panels, toggles, crowns, medals, stars,
// gifts, the wand, locks, ticks and the hint frame, drawn as one set.
#pragma once

#include <string>

namespace artgen {

bool WriteInterfaceAtlas(const std::string& assetsDir);
// Small effect sprites for the foundation arrival and the win celebration (Textures/UI/Fx).
bool WriteEffectAtlas(const std::string& assetsDir);

}  // namespace artgen
