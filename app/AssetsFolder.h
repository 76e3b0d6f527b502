// Where the game's assets are: chosen once at start-up from the command line, the
// environment, an installed copy beside the program, or the source tree it was built from.
#pragma once

#include <string>

namespace app {

struct AssetsSources {
  std::string commandLine;    // --assets DIR, empty when not given
  std::string env;            // $SOLITAIRE_ASSETS_DIR
  std::string executableDir;  // the folder holding the running program
  std::string sourceTree;     // the source tree's assets, fixed when the program was built
};

// The installed assets relative to a program in "<prefix>/bin": "<prefix>/share/solitaire".
std::string InstalledAssetsDir(const std::string& executableDir);

// True when `dir` looks like the game's assets (it has the layouts folder).
bool HoldsAssets(const std::string& dir);

// In order: --assets, $SOLITAIRE_ASSETS_DIR (both taken as given, so a wrong folder is
// reported rather than silently replaced), the installed assets when they are there,
// else the source tree.
std::string ResolveAssetsFolder(const AssetsSources& sources);

// The folder of the running program ("" when it cannot be found).
std::string ExecutableDir();

}  // namespace app
