/*
 * Chooses the folder for persistent data and keeps it in one process-wide string. InitDataFolder
 * gathers the candidates, resolves them to a path, records it and then creates the folder.
 * DataFolder hands out a reference to that same string, so a later SetDataFolder shows through
 * references already held.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace engine::platform {
namespace {

std::string& CurrentFolder() {
  static std::string folder;
  return folder;
}

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string ResolveDataFolder(const DataFolderSources& s) {
  if (!s.commandLine.empty()) return s.commandLine;
  if (!s.dataDirEnv.empty()) return s.dataDirEnv;
  // Only the two shared locations get a subfolder: home "/home/ann" gives
  // "/home/ann/.local/share/solitaire", while an explicit folder is used as it stands.
  if (!s.xdgDataHome.empty()) return s.xdgDataHome + "/solitaire";
  if (!s.home.empty()) return s.home + "/.local/share/solitaire";
  return "solitaire-data";
}

DataFolderSources DataFolderSourcesFromEnvironment(std::string_view commandLineDir) {
  // Filled by position: all four fields are strings, so reordering them in the struct would swap
  // sources without a compile error.
  return {std::string(commandLineDir), EnvOrEmpty("SOLITAIRE_DATA_DIR"), EnvOrEmpty("XDG_DATA_HOME"),
          EnvOrEmpty("HOME")};
}

bool InitDataFolder(std::string_view commandLineDir) {
  std::string folder = ResolveDataFolder(DataFolderSourcesFromEnvironment(commandLineDir));
  SetDataFolder(folder);
  if (!CreateFolder(folder)) {
    log::Error("data folder '" + folder + "' cannot be created");
    return false;
  }
  return true;
}

const std::string& DataFolder() {
  return CurrentFolder();
}

void SetDataFolder(std::string folder) {
  CurrentFolder() = std::move(folder);
}

bool AttachLogFile(const std::string& folder) {
  if (!CreateFolder(folder)) return false;
  return log::AttachRotatingFile(folder + "/solitaire.log");
}

}  // namespace engine::platform
