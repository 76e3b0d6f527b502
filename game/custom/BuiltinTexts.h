// The shipped localisation table as built into the program (JSON text), the fallback
// when the table on disk cannot be used.
#pragma once

namespace game {

const char* BuiltinLocalizationTable();

}  // namespace game
