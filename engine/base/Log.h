// The engine's log: plain text lines with four levels. Each line goes to three kinds of
// sink, each with its own threshold:
//  - the terminal (stderr): warnings and errors by default, so a start that goes well
//    prints nothing;
//  - the log file in the data folder, once attached: info and above by default;
//  - observers (tests, the replay runner's log checks): every line, debug included,
//    whatever the other thresholds are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace log {

void Write(LogLevel level, std::string_view line);
inline void Debug(std::string_view line) {
  Write(LogLevel::Debug, line);
}
inline void Info(std::string_view line) {
  Write(LogLevel::Info, line);
}
inline void Warning(std::string_view line) {
  Write(LogLevel::Warning, line);
}
inline void Error(std::string_view line) {
  Write(LogLevel::Error, line);
}

// Appends every following line to this file (created when missing). Returns false
// when the file cannot be opened; the log then keeps writing to stderr only.
bool AttachFile(const std::string& path);
void DetachFile();

// Rotation of the attached file: at attach time the previous run's file becomes
// "<path>.1" (an older one is dropped), and during a run the file moves to "<path>.1"
// whenever it grows past `maxBytes`. So the folder holds the last two runs at most,
// and never more than about 2 x maxBytes.
inline constexpr std::uintmax_t kDefaultRotateBytes = 512 * 1024;
bool AttachRotatingFile(const std::string& path, std::uintmax_t maxBytes = kDefaultRotateBytes);

// Thresholds per sink. Lines below them are not written there.
void SetConsoleLevel(LogLevel level);  // default Warning
void SetFileLevel(LogLevel level);     // default Info
LogLevel ConsoleLevel();
LogLevel FileLevel();
// The terminal threshold under its older name (tests lower the noise with it).
inline void SetMinimumLevel(LogLevel level) {
  SetConsoleLevel(level);
}

// Every line, at every level, is also handed to each observer. SetObserver replaces
// the single legacy observer; AddObserver adds one more and returns its handle.
using Observer = std::function<void(LogLevel, std::string_view)>;
void SetObserver(Observer observer);
int AddObserver(Observer observer);
void RemoveObserver(int handle);

// A value to put in a log line: at most `limit` characters of it, and when it was
// longer, its full length ("abc… (10485760 chars)"). Stored values, request bodies and
// file contents go through this so a huge value cannot flood the log.
inline constexpr std::size_t kValueLimit = 200;
std::string Value(std::string_view value, std::size_t limit = kValueLimit);

}  // namespace log
}  // namespace engine
