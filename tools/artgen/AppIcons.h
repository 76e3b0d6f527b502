// The game's own icon (menu entry, window, package): two fanned cards on a green table,
// drawn at every size the desktop's icon theme asks for, so small sizes stay crisp.
#pragma once

#include <string>
#include <vector>

namespace artgen {

// The square sizes written, in pixels.
const std::vector<int>& AppIconSizes();

// Writes "<dir>/<N>/solitaire.png" for every size (the icon theme takes PNGs at fixed sizes).
bool WriteAppIcons(const std::string& dir);

}  // namespace artgen
