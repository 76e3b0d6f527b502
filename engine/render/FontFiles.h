// Where the system fonts the game draws with are found. The interface fonts come
// from Debian's font packages (DejaVu, and WenQuanYi Micro Hei for the Asian
// languages). $SOLITAIRE_FONT_DIR, when set, is searched first.
#pragma once

#include <string>

namespace engine::fonts {

enum class Face { Regular, Bold, Cjk };

// Path of the first existing file for `face`; empty (with a warning) when none exists.
std::string FindFontFile(Face face);

}  // namespace engine::fonts
