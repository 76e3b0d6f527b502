// The executable's start-up: command line, data folder and log, assets root, backend and
// audio, then the frame loop until the window closes or the frame budget is spent.
#pragma once

namespace app {

// Runs the game; returns the process exit code (0 ok, 1 failure, 2 bad command line).
int Run(int argc, const char* const* argv);

}  // namespace app
