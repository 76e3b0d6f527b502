/*
 * The first non-empty setting wins unchecked; an installed copy must hold assets to be chosen; the
 * source tree is the unchecked last resort.
 */
#include "app/AssetsFolder.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

std::string InstalledAssetsDir(const std::string& executableDir) {
  if (executableDir.empty()) return "";
  return (fs::path(executableDir).parent_path() / "share" / "solitaire").lexically_normal().string();
}

bool HoldsAssets(const std::string& dir) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path answer false instead of throwing.
  return !dir.empty() && fs::is_directory(fs::path(dir) / "Prefabs", error);
}

std::string ResolveAssetsFolder(const AssetsSources& sources) {
  if (!sources.commandLine.empty()) return sources.commandLine;
  if (!sources.env.empty()) return sources.env;
  if (std::string installed = InstalledAssetsDir(sources.executableDir); HoldsAssets(installed))
    return installed;
  return sources.sourceTree;
}

std::string ExecutableDir() {
  std::error_code error;
  // Linux keeps the running program's path behind this link.
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return program.parent_path().string();
}

}  // namespace app
