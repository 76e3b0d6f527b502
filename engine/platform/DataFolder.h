// The persistent data folder: where the store, the log file and the player's own
// files live. One folder per installation, chosen once at start-up.
#pragma once

#include <string>
#include <string_view>

namespace engine::platform {

// Everything the folder choice depends on, so it can be resolved without touching
// the real environment (tests) or from it (the app).
struct DataFolderSources {
  std::string commandLine;  // --data-dir DIR, empty when not given
  std::string dataDirEnv;   // $SOLITAIRE_DATA_DIR
  std::string xdgDataHome;  // $XDG_DATA_HOME
  std::string home;         // $HOME
};

// Precedence: --data-dir, then $SOLITAIRE_DATA_DIR, then $XDG_DATA_HOME/solitaire,
// then $HOME/.local/share/solitaire; "./solitaire-data" when none of them is set.
// Empty values count as unset. The folder is not created here.
std::string ResolveDataFolder(const DataFolderSources& sources);

// Reads the three environment variables, with `commandLineDir` from the command line.
DataFolderSources DataFolderSourcesFromEnvironment(std::string_view commandLineDir);

// Resolves the folder from the environment, creates it when missing and makes it the
// process's data folder. Returns false (with a log line) when it cannot be created; the
// folder is still recorded so later writes report their own errors.
bool InitDataFolder(std::string_view commandLineDir);

// The process's data folder ("" until InitDataFolder or SetDataFolder ran).
const std::string& DataFolder();
// Sets the folder directly (tests; no creation).
void SetDataFolder(std::string folder);

// Attaches the engine log to "solitaire.log" in `folder` (created when missing); the
// previous run's log is kept as "solitaire.log.1".
// Returns false when the file cannot be opened; logging then stays on stderr.
bool AttachLogFile(const std::string& folder);

}  // namespace engine::platform
