/*
 * Prints log lines to stderr and to a file when one is attached, then hands the bare line to an
 * observer. All settings sit in one LogState, and its mutex is held while they are read or changed
 * and while a line is printed, so lines from several threads do not mix.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine::log {
namespace {

struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  LogLevel minimum = LogLevel::Info;
  Observer observer;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
  }
  return "?";
}

}  // namespace

void Write(LogLevel level, std::string_view line) {
  LogState& s = State();
  Observer observer;
  {
    std::lock_guard lock(s.mutex);
    // Copied under the lock and called after it is released, so an observer may itself use the log
    // without locking the mutex twice.
    observer = s.observer;
    // The level filters the printed output only: with the minimum at Warning, an Info line still
    // reaches the observer.
    if (level >= s.minimum) {
      std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(line.size()), line.data());
      if (s.file) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
        std::fprintf(s.file, "%s [%s] %.*s\n", stamp, LevelTag(level), static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
      }
    }
  }
  if (observer) observer(level, line);
}

bool AttachFile(const std::string& path) {
  LogState& s = State();
  // When this fails, the file attached before is still closed and s.file becomes null.
  std::FILE* f = std::fopen(path.c_str(), "a");
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = f;
  return f != nullptr;
}

void DetachFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
}

void SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

void SetObserver(Observer observer) {
  std::lock_guard lock(State().mutex);
  State().observer = std::move(observer);
}

}  // namespace engine::log
