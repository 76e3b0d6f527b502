// Contact sheets: every theme's deck, the backs, the backdrops and the interface atlas,
// rendered from the written assets (so they show exactly what the game loads).
#pragma once

#include <string>

namespace artgen {

bool WriteContactSheets(const std::string& assetsDir, const std::string& outDir);

}  // namespace artgen
