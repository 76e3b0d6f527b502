#include "game/custom/BackdropFolder.h"

#include <algorithm>
#include <filesystem>

namespace game {

std::vector<std::string> ListFilesInFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // Links are not followed: a link could point anywhere outside the folder.
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace game
