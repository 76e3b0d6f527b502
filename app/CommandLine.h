// The command line of the `solitaire` executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool help = false;
  std::string dataDir;     // --data-dir DIR; empty = the default folder
  bool headless = false;   // --headless: the null backend, no window
  int frames = -1;         // --frames N: run N frames, then quit; -1 = until closed
  std::string screenshot;  // --screenshot FILE: the last frame as PNG
  int width = 720;         // --size WxH: window or headless canvas size
  int height = 1280;
  bool sizeGiven = false;
  bool printFirstFrameTime = false;   // --print-first-frame-time: a timing line on stderr
  bool demo = false;                  // --demo: the engine demo scene instead of the card table
  std::string record;                 // --record FILE: every input event, by frame, to FILE
  std::string replay;                 // --replay FILE: input (and checks) from FILE instead
  std::string now;                    // --now "YYYY-MM-DD HH:MM:SS": the game clock's start (UTC)
  std::optional<std::uint64_t> seed;  // --seed N: the random sources' seed
  std::string dumpStore;              // --dump-store FILE: every stored key and value at exit
  std::string devConfig;              // --dev-config FILE: the SDK's local stand-ins (developer builds)
  bool verbose = false;                // --verbose, -v: info and debug lines on the terminal too
  bool version = false;                // --version: print the version and exit
  std::string assetsDir;               // --assets DIR: the game's assets; empty = looked up
};

struct ParseResult {
  CommandLine options;
  std::string error;  // empty when the command line was understood
  bool ok() const { return error.empty(); }
};

// Reads the arguments after the program name. Flags take their value as the next
// argument or after "=" ("--frames 300" or "--frames=300").
ParseResult ParseCommandLine(const std::vector<std::string>& args);
ParseResult ParseCommandLine(int argc, const char* const* argv);

// The --help text.
std::string UsageText(const std::string& program);

}  // namespace app
