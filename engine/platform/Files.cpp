/*
 * Wraps std::filesystem and file streams so that a failure comes back as false, an empty optional
 * or a shorter list. All writing goes through one stream helper; replacing a file adds a temporary
 * file and a rename around it. No state is kept between calls.
 */
#include "engine/platform/Files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine::platform {

bool FileExists(const std::string& path) {
  // With an error_code a failed lookup does not throw but answers false, so a path that cannot be
  // examined looks like a missing one.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool FolderExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool CreateFolder(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the result comes from
  // looking at the folder itself.
  return fs::is_directory(path, ec);
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets the fail bit on `out`, not the bad bit on `in`, so it comes back as an
  // empty string rather than nothing.
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

namespace {

bool WriteStream(const std::string& path, const std::string& bytes, std::ios::openmode mode) {
  std::ofstream out(path, std::ios::binary | mode);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Bytes may still sit in the stream's buffer; flushing here lets an error such as a full disk
  // show in the state returned below.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

bool WriteFile(const std::string& path, const std::string& bytes, WriteMode mode) {
  switch (mode) {
    case WriteMode::Append:
      return WriteStream(path, bytes, std::ios::app);
    case WriteMode::CreateNew:
      if (FileExists(path)) return false;
      return WriteStream(path, bytes, std::ios::trunc);
    case WriteMode::Truncate:
      break;
  }
  // "a/b.txt" is written as "a/b.txt.tmp", in the same folder, so the rename does not cross file
  // systems. Until that rename the old file is untouched.
  const std::string temp = path + ".tmp";
  if (!WriteStream(temp, bytes, std::ios::trunc)) {
    std::remove(temp.c_str());
    return false;
  }
  if (!RenameFile(temp, path)) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool DeleteFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  // remove returns false for a file that was never there, which counts as success here.
  return !fs::exists(path, ec);
}

bool CopyFile(const std::string& fromPath, const std::string& toPath) {
  std::error_code ec;
  fs::copy_file(fromPath, toPath, fs::copy_options::overwrite_existing, ec);
  if (ec) log::Warning("copy '" + fromPath + "' -> '" + toPath + "' failed: " + ec.message());
  return !ec;
}

bool RenameFile(const std::string& fromPath, const std::string& toPath) {
  std::error_code ec;
  fs::rename(fromPath, toPath, ec);
  return !ec;
}

std::vector<std::string> ListFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  // An error in opening or advancing ends the loop and keeps the files found so far. A failed
  // check of one entry only skips it, because increment overwrites `ec` before the condition reads
  // it.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // is_regular_file looks through a link at its target, so links need their own test.
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace engine::platform
