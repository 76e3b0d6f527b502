/*
 * Passes a backend's events through to the engine and writes those with a replay form to a text
 * file. Open comes first, then WriteHeader, then polling, then Finish. Without an open file
 * WriteLine does nothing, so the game runs on unrecorded.
 */
#include "engine/input/InputRecorder.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/ReplayScript.h"

namespace engine {

InputRecorder::InputRecorder(Backend& inner, std::function<long()> frameNow)
    : inner_(inner), frameNow_(std::move(frameNow)) {}

InputRecorder::~InputRecorder() {
  // A file is still open here when Finish was not called; the recording then lacks its closing
  // frame line.
  if (file_) std::fclose(file_);
}

bool InputRecorder::Open(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  path_ = path;
  if (!file_) {
    log::Error("replay: cannot write the recording '" + path + "'; input is not recorded");
    return false;
  }
  log::Info("replay: recording input to '" + path + "'");
  return true;
}

void InputRecorder::WriteHeader(Vec2 size, const std::string& now, std::uint64_t seed) {
  WriteLine("# solitaire input recording (docs/replay.md)");
  WriteLine("size " + std::to_string(std::lround(size.x)) + "x" + std::to_string(std::lround(size.y)));
  WriteLine("now " + now);
  WriteLine("seed " + std::to_string(seed));
}

void InputRecorder::Finish(long frames) {
  // A second call, or one without a recording, does nothing.
  if (!file_) return;
  WriteLine("frame " + std::to_string(frames));
  std::fclose(file_);
  file_ = nullptr;
  log::Info("replay: " + std::to_string(frames) + " frames recorded to '" + path_ + "'");
}

bool InputRecorder::PollEvent(InputEvent& event) {
  if (!inner_.PollEvent(event)) return false;
  // An event that formats to an empty line is still delivered, just not recorded.
  if (const std::string line = FormatReplayEvent(event); !line.empty())
    WriteLine("@" + std::to_string(frameNow_()) + " " + line);
  return true;
}

void InputRecorder::WriteLine(const std::string& line) {
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace engine
