// Small file helpers for code that must not touch the file system directly (the
// game layer). Paths are plain UTF-8 strings. None of these throw: failures are
// reported by the result and, where useful, a log line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Creates the folder and its parents when missing; true when it exists afterwards.
bool CreateFolder(const std::string& path);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const std::string& path);

enum class WriteMode {
  Truncate,   // create or replace
  Append,     // create or add to the end
  CreateNew,  // fail when the file exists
};
// Writes `bytes`; with Truncate the data goes to a temporary file first and replaces
// the old one by rename, so a crash never leaves a half-written file behind.
bool WriteFile(const std::string& path, const std::string& bytes, WriteMode mode = WriteMode::Truncate);
// Deletes the file when it exists; true when it is gone afterwards.
bool DeleteFile(const std::string& path);
// Copies, replacing `toPath` when it exists.
bool CopyFile(const std::string& fromPath, const std::string& toPath);
// Renames (moves) within one file system.
bool RenameFile(const std::string& fromPath, const std::string& toPath);
// Full paths of the regular files directly in `folder`, sorted by name; empty when the
// folder is missing or unreadable. Links are not followed: one could point anywhere.
std::vector<std::string> ListFiles(const std::string& folder);

}  // namespace engine::platform
