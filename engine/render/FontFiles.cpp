/*
 * Searches for a face's font by trying its file names in order of preference, each in all the
 * folders, and returns the first regular file. The folder list is built anew for each name, so the
 * environment variable is read at search time.
 */
#include "engine/render/FontFiles.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "engine/base/Log.h"

namespace engine::fonts {
namespace {

std::vector<std::string> FileNames(Face face) {
  switch (face) {
    case Face::Regular:
      return {"DejaVuSans.ttf"};
    case Face::Bold:
      return {"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"};
    case Face::Cjk:
      return {"wqy-microhei.ttc", "wqy-zenhei.ttc"};
  }
  return {};
}

std::vector<std::string> Folders() {
  std::vector<std::string> folders;
  if (const char* own = std::getenv("SOLITAIRE_FONT_DIR"); own && *own) folders.emplace_back(own);
  for (const char* folder :
       {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/wqy", "/usr/share/fonts/dejavu",
        "/usr/share/fonts/wqy-microhei", "/usr/share/fonts/TTF"}) {
    folders.emplace_back(folder);
  }
  return folders;
}

}  // namespace

std::string FindFontFile(Face face) {
  std::error_code error;
  // Names are the outer loop: a bold file in the last folder beats the plain DejaVuSans.ttf in the
  // first.
  for (const std::string& name : FileNames(face)) {
    for (const std::string& folder : Folders()) {
      std::filesystem::path path = std::filesystem::path(folder) / name;
      // With the error_code overload a missing or unreadable folder counts as no match instead of
      // throwing.
      if (std::filesystem::is_regular_file(path, error)) return path.string();
    }
  }
  log::Warning("fonts: no font file found for face " + std::to_string(static_cast<int>(face)));
  return {};
}

}  // namespace engine::fonts
