// Layout and clip files that belong with the art: the theme background views, the card's
// two animation clips and the per-suit foundation arrival effects (docs/layout-format.md).
#pragma once

#include <string>

namespace artgen {

bool WriteArtLayouts(const std::string& assetsDir);

}  // namespace artgen
