// Listing the regular files of one folder of the data folder. The engine's file
// helpers read, write and copy files but do not list folders yet; this is the one
// place the game lists one, and it moves behind engine/platform once that offers it.
#pragma once

#include <string>
#include <vector>

namespace game {

// Full paths of the regular files directly in `folder`, sorted by name; empty when
// the folder is missing or unreadable.
std::vector<std::string> ListFilesInFolder(const std::string& folder);

}  // namespace game
