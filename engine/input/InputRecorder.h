// Records the input a backend delivers: stands between the engine and its backend and
// writes every event it hands over as a replay line ("@120 down 361 540"), tagged with
// the frame that received it. Each line is flushed as written, so a recording survives
// a crash up to the last event.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "engine/render/Backend.h"

namespace engine {

class InputRecorder final : public Backend {
 public:
  // `frameNow` gives the number of the frame being run (the engine's frame count).
  InputRecorder(Backend& inner, std::function<long()> frameNow);
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Starts the recording file (replaced when it exists). False with a log line when it
  // cannot be written; the game then runs without recording.
  bool Open(const std::string& path);
  // The header a replay needs to run the same: canvas size, clock start and seed.
  void WriteHeader(Vec2 size, const std::string& now, std::uint64_t seed);
  // Ends the recording after `frames` frames (the replay runs as many).
  void Finish(long frames);

  const char* Name() const override { return inner_.Name(); }
  Renderer& GetRenderer() override { return inner_.GetRenderer(); }
  Vec2 Size() const override { return inner_.Size(); }
  bool PollEvent(InputEvent& event) override;
  void WaitForEvent(double timeoutSeconds) override { inner_.WaitForEvent(timeoutSeconds); }
  double MonotonicSeconds() const override { return inner_.MonotonicSeconds(); }

 private:
  void WriteLine(const std::string& line);

  Backend& inner_;
  std::function<long()> frameNow_;
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace engine
