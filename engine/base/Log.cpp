/*
 * Sends log lines to stderr, to an optional file and to observers. The settings and the open file
 * sit in one LogState behind one mutex; helpers whose names end in Locked expect the caller to
 * hold it. Write copies the observers and writes both text sinks under the lock, then calls the
 * observers after releasing it. A file attached with a size limit is checked after each line and,
 * once full, is renamed with ".1" added and started anew.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace engine::log {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string path;
  std::uintmax_t rotateBytes = 0;  // 0: the file is never rotated
  // A running count of the bytes written, so a line needs no file-size query.
  std::uintmax_t fileBytes = 0;
  LogLevel console = LogLevel::Warning;
  LogLevel fileLevel = LogLevel::Info;
  Observer legacyObserver;
  std::vector<std::pair<int, Observer>> observers;
  int nextHandle = 1;
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "D";
    case LogLevel::Info:
      return "I";
    case LogLevel::Warning:
      return "W";
    case LogLevel::Error:
      return "E";
  }
  return "?";
}

std::string RotatedPath(const std::string& path) {
  return path + ".1";
}

// Moves `path` to its ".1" name, dropping an older one. Errors leave the file in place:
// a log that cannot rotate keeps appending rather than losing the current run.
void MoveAside(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return;
  std::filesystem::rename(path, RotatedPath(path), error);
}

std::FILE* OpenLocked(LogState& s, const std::string& path, std::uintmax_t rotateBytes) {
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "a");
  s.path = path;
  s.rotateBytes = rotateBytes;
  std::error_code error;
  // The file may already hold lines, since it is opened for appending, so counting starts at its
  // present size, or at 0 when that cannot be read.
  auto size = std::filesystem::file_size(path, error);
  s.fileBytes = error ? 0 : size;
  return s.file;
}

void RotateIfFullLocked(LogState& s) {
  // Checked after a write, so the line that reaches the limit stays in the old file. With a limit
  // of 1000, a file at 990 takes a 40-byte line, stands at 1030 and is then moved.
  if (s.rotateBytes == 0 || s.fileBytes < s.rotateBytes) return;
  std::fclose(s.file);
  s.file = nullptr;
  MoveAside(s.path);
  OpenLocked(s, s.path, s.rotateBytes);
}

void WriteFileLocked(LogState& s, LogLevel level, std::string_view line) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  int written = std::fprintf(s.file, "%s [%s] %.*s\n", stamp, LevelTag(level), static_cast<int>(line.size()),
                             line.data());
  std::fflush(s.file);
  if (written > 0) s.fileBytes += static_cast<std::uintmax_t>(written);
  RotateIfFullLocked(s);
}

}  // namespace

void Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  std::vector<Observer> observers;
  {
    std::lock_guard lock(s.mutex);
    if (s.legacyObserver) observers.push_back(s.legacyObserver);
    for (auto& [handle, observer] : s.observers) observers.push_back(observer);
    if (level >= s.console) {
      std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(line.size()), line.data());
    }
    if (s.file && level >= s.fileLevel) WriteFileLocked(s, level, line);
  }
  // Outside the lock: an observer may log or change observers itself.
  for (auto& observer : observers) observer(level, line);
}

bool AttachFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return OpenLocked(s, path, 0) != nullptr;
}

bool AttachRotatingFile(const std::string& path, std::uintmax_t maxBytes) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Closed before the rename below, because it may be the very file being moved.
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  MoveAside(path);  // the previous run's lines become the ".1" file
  return OpenLocked(s, path, maxBytes) != nullptr;
}

void DetachFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.path.clear();
  s.rotateBytes = 0;
}

void SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().console = level;
}

void SetFileLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().fileLevel = level;
}

LogLevel ConsoleLevel() {
  std::lock_guard lock(State().mutex);
  return State().console;
}

LogLevel FileLevel() {
  std::lock_guard lock(State().mutex);
  return State().fileLevel;
}

void SetObserver(Observer observer) {
  std::lock_guard lock(State().mutex);
  State().legacyObserver = std::move(observer);
}

int AddObserver(Observer observer) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Handles count up and are not handed out again, so a stale one cannot remove a later observer.
  int handle = s.nextHandle++;
  s.observers.emplace_back(handle, std::move(observer));
  return handle;
}

void RemoveObserver(int handle) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // An unknown handle removes nothing. A Write on another thread that has already copied the list
  // may still call the observer after this returns.
  std::erase_if(s.observers, [handle](const auto& entry) { return entry.first == handle; });
}

std::string Value(std::string_view value, std::size_t limit) {
  if (value.size() <= limit) return std::string(value);
  // Cut on a character boundary: never inside a UTF-8 sequence.
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
  // The note comes on top of `limit`. With a limit of 3, cutting the 4 bytes of "abé" at 3 would
  // split the é, so the cut falls back to 2 and the result is "ab… (4 bytes)".
  return std::string(value.substr(0, cut)) + "\xE2\x80\xA6 (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace engine::log
