// The engine's log: plain text lines with three levels, written to stderr and,
// once a file is attached, to a log file in the data folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

namespace log {

void Write(LogLevel level, std::string_view line);
inline void Info(std::string_view line) { Write(LogLevel::Info, line); }
inline void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
inline void Error(std::string_view line) { Write(LogLevel::Error, line); }

// Appends every following line to this file (created when missing). Returns false
// when the file cannot be opened; the log then keeps writing to stderr only.
bool AttachFile(const std::string& path);
void DetachFile();

// Lines below this level are dropped (default Info). Tests raise it to keep output short.
void SetMinimumLevel(LogLevel level);

// Every line is also handed to this observer when set (tests use it to assert on log text).
using Observer = std::function<void(LogLevel, std::string_view)>;
void SetObserver(Observer observer);

}  // namespace log
}  // namespace engine
