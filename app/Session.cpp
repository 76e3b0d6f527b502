/*
 * Runs a game session whose input, clock and random numbers can be fixed, so that it can be
 * recorded and played back. Prepare first settles the clock start, seed and replay script;
 * ChooseSize, StartClockAndSeed and Wrap then apply them, Run drives the engine frame by frame,
 * and Finish reports the result. Wrap must come before Run, which reads time from the backend that
 * Wrap remembers. The installed clock and the wrapping backends belong to the session, so it has
 * to outlive the engine that uses them.
 */
#include "app/Session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/Random.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/Time.h"

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60;

// Looked up at each call because Wrap hands this function to the player and recorder before the
// Engine exists; until then the frame is 0.
long CurrentFrame() {
  const engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->FrameCount() : 0;
}

// Now, to the second, as "YYYY-MM-DD HH:MM:SS" (UTC).
std::string NowText() {
  const engine::DateTime t = engine::DateTimeFromUnix(std::floor(engine::SystemClock().UnixSeconds()));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

// A value on one line: backslashes and line breaks escaped.
std::string OneLine(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

bool DumpStore(const std::string& path) {
  const engine::KeyValueStore& store = engine::KeyValueStore::Default();
  std::vector<std::string> keys = store.Keys();
  std::sort(keys.begin(), keys.end());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // A marker default: getting it back from GetString means the key has no text to show, so its
  // value is written through GetInt.
  static const std::string kNoText = "\x01";
  for (const std::string& key : keys) {
    std::string text = store.GetString(key, kNoText);
    out << key << '\t' << (text == kNoText ? std::to_string(store.GetInt(key)) : OneLine(text)) << '\n';
  }
  // Flushing first makes a late write error, such as a full disk, show in the stream state; a file
  // that never opened gives false too.
  return static_cast<bool>(out.flush());
}

}  // namespace

bool InputSession::Prepare(const CommandLine& options, std::string& error) {
  options_ = options;
  if (!options.replay.empty()) {
    std::ifstream in(options.replay, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // An empty file passes this test, since only the string stream fails on copying nothing;
    // ParseReplay then judges the empty text.
    if (!in) {
      error = options.replay + ": cannot read the replay";
      return false;
    }
    engine::ReplayParseResult parsed = engine::ParseReplay(text.str());
    if (!parsed.ok()) {
      error = options.replay + ": " + parsed.error;
      return false;
    }
    script_ = std::move(parsed.script);
  }
  // Append mode tests that the file can be written without erasing what it holds; Wrap opens the
  // recording itself.
  if (!options.record.empty() && !std::ofstream(options.record, std::ios::app)) {
    error = options.record + ": cannot write the recording";
    return false;
  }
  // The command line wins over the replay's header; a recording without either picks
  // its own and writes them down, so it can be played back the same.
  now_ = options.now;
  if (now_.empty() && script_ && script_->now) now_ = *script_->now;
  if (now_.empty() && !options.record.empty()) now_ = NowText();
  if (options.seed) {
    seed_ = *options.seed;
  } else if (script_ && script_->seed) {
    seed_ = *script_->seed;
  } else if (!options.record.empty()) {
    seed_ = std::random_device{}();
  }
  if (script_ && (now_.empty() || !(options.seed || script_->seed)))
    engine::log::Warning(
        "app: the replay '" + options.replay +
        "' fixes no clock start or no seed (now, seed or --now, --seed); it may play differently "
        "each time");
  return true;
}

void InputSession::ChooseSize(const CommandLine& options, int& width, int& height) const {
  if (options.sizeGiven || !script_ || !script_->size) return;
  width = static_cast<int>(script_->size->x);
  height = static_cast<int>(script_->size->y);
}

void InputSession::StartClockAndSeed() {
  if (!now_.empty()) {
    clock_.emplace(engine::UnixFromDateTime(*engine::ParseDateTime(now_)));
    engine::Clock::Install(&*clock_);
    engine::log::Info("app: the game clock starts at " + now_ + " UTC");
  }
  // Repeats the cases in which Prepare set seed_, since a seed of 0 is valid and cannot serve as a
  // mark for "none".
  if (options_.seed || (script_ && script_->seed) || !options_.record.empty()) {
    engine::random::Seed(seed_);
    engine::log::Info("app: random seed " + std::to_string(seed_));
  }
}

// The layers stack as backend, then player, then recorder, so a recording made during a replay
// sits in front of the replayed input. inner_ stays the backend passed in.
engine::Backend& InputSession::Wrap(engine::Backend& backend) {
  inner_ = &backend;
  engine::Backend* front = &backend;
  if (script_) {
    player_ = std::make_unique<engine::ReplayPlayer>(*front, *script_, CurrentFrame);
    player_->SetUpStore();
    front = player_.get();
    engine::log::Info("app: replaying '" + options_.replay + "' (" + std::to_string(script_->frames) +
                      " frames)");
  }
  if (!options_.record.empty()) {
    auto recorder = std::make_unique<engine::InputRecorder>(*front, CurrentFrame);
    if (recorder->Open(options_.record)) {
      recorder->WriteHeader(front->Size(), now_, seed_);
      recorder_ = std::move(recorder);
      front = recorder_.get();
    }
  }
  return *front;
}

long InputSession::Run(engine::Engine& engine, const CommandLine& options,
                       const volatile std::sig_atomic_t& stop) {
  // Real time is frame time, so nothing the game times depends on the machine's speed.
  engine::Time::SetRealTimeSource([] { return engine::Time::UnscaledElapsed(); });
  if (player_) player_->AfterFrame(0);
  while (!engine.QuitRequested() && !stop && (options.frames <= 0 || engine.FrameCount() < options.frames)) {
    if (player_ && (player_->Failed() || player_->Done(engine.FrameCount()))) break;
    const double start = inner_->MonotonicSeconds();
    // The player's extra seconds for the coming frame go into its delta: a sleep of 2 gives one
    // step of about 2.017 s, while the pacing below still counts only kFrame.
    engine.RunFrame(kFrame + (player_ ? player_->SleepBefore(engine.FrameCount() + 1) : 0));
    if (player_) player_->AfterFrame(engine.FrameCount());
    // A window shows the frames at their own pace; headless runs as fast as it can,
    // except an endless recording, which is held to the same pace.
    if (!options.headless || (!player_ && options.frames <= 0)) {
      // A frame that took 6 ms leaves about 10.7 ms to sleep; a remainder of 1 ms or less is
      // skipped.
      const double left = kFrame - (inner_->MonotonicSeconds() - start);
      if (left > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
  }
  return engine.FrameCount();
}

// A failed replay does not cut this short: the recording is still finished and the store still
// dumped. A failed replay or a failed dump gives exit code 1.
int InputSession::Finish(long frames, const std::string& program) {
  int code = 0;
  if (player_ && !player_->Finish()) {
    std::cerr << program << ": " << player_->Failure() << "\n";
    code = 1;
  } else if (player_) {
    engine::log::Info("app: replay '" + options_.replay + "' passed after " + std::to_string(frames) +
                      " frames");
  }
  if (recorder_) recorder_->Finish(frames);
  if (!options_.dumpStore.empty() && !DumpStore(options_.dumpStore)) {
    std::cerr << program << ": cannot write the store dump '" << options_.dumpStore << "'\n";
    code = 1;
  }
  // clock_ is a member of this session, so the global clock must let go of it before the session
  // is destroyed.
  if (clock_) engine::Clock::Install(nullptr);
  return code;
}

}  // namespace app
