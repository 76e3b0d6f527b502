// Recording and replaying input for one run of the game (--record, --replay), and the
// fixed clock start and seed (--now, --seed) that make a replay play the same.
//
// While recording or replaying, every frame is a fixed sixtieth of a second of game
// time (a window is paced to sixty frames a second and never idles), real time is frame
// time, and the wall clock starts at the recorded instant, so the same input at the
// same frames gives the same game on any machine, headless or in a window.
#pragma once

#include <csignal>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ReplayPlayer.h"
#include "engine/scene/Engine.h"
#include "engine/time/Clock.h"

namespace app {

class InputSession {
 public:
  // Reads and checks the replay file. False with `error` set ("FILE: line N: ...") when
  // it cannot be read or has a line the format does not know, or when the recording
  // cannot be written.
  bool Prepare(const CommandLine& options, std::string& error);
  // The canvas size: --size, else the replay's, else the default.
  void ChooseSize(const CommandLine& options, int& width, int& height) const;
  // Whether the headless canvas must be drawn (the replay takes pictures).
  bool NeedsPictures() const { return script_ && script_->HasShots(); }
  // Installs the clock and seeds the random sources (before the game starts).
  void StartClockAndSeed();
  // The backend the engine runs on: the given one, wrapped by the replay and recorder.
  engine::Backend& Wrap(engine::Backend& backend);
  // Record or replay: frames are run by Run, not by the normal loop.
  bool Active() const { return recorder_ || player_; }
  // Frames until the replay ended, a check failed, the game quit, --frames ran out or
  // `stop` was raised. Returns the frames run.
  long Run(engine::Engine& engine, const CommandLine& options, const volatile std::sig_atomic_t& stop);
  // After the game saved: the replay's last checks, the recording's end and the store
  // dump. Returns the exit code (0, or 1 when a check failed or a file was not written).
  int Finish(long frames, const std::string& program);

 private:
  CommandLine options_;
  std::optional<engine::ReplayScript> script_;
  std::string now_;
  std::uint64_t seed_ = 0;
  std::optional<engine::FrameClock> clock_;
  std::unique_ptr<engine::ReplayPlayer> player_;
  std::unique_ptr<engine::InputRecorder> recorder_;
  engine::Backend* inner_ = nullptr;
};

}  // namespace app
