// Plays a replay script into the engine: stands between the engine and its backend,
// hands the script's events over at their frames, and runs the script's checks after
// the frames before them.
//
// Headless, the events go through the null backend's queue (a resize also resizes its
// canvas). In a window, the window's own pointer, key, wheel, resize and focus events are
// dropped, so a replay plays the same whatever the mouse does; closing the window still
// quits.
//
// The first failed check (or a tap on a node that is missing, hidden or covered) stops
// the replay: Failed() turns true and Failure() says which line failed and why.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/ReplayScript.h"
#include "engine/render/Backend.h"

namespace engine {

class NullBackend;
class Node;

class ReplayPlayer final : public Backend {
 public:
  // `frameNow` gives the number of the frame being run (the engine's frame count).
  ReplayPlayer(Backend& inner, ReplayScript script, std::function<long()> frameNow);
  ~ReplayPlayer() override;
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;

  const char* Name() const override { return inner_.Name(); }
  Renderer& GetRenderer() override { return inner_.GetRenderer(); }
  Vec2 Size() const override { return inner_.Size(); }
  bool PollEvent(InputEvent& event) override;
  void WaitForEvent(double timeoutSeconds) override { inner_.WaitForEvent(timeoutSeconds); }
  double MonotonicSeconds() const override { return inner_.MonotonicSeconds(); }

  // Writes the script's `store` lines into the store: call before the game starts.
  void SetUpStore();
  // Seconds the script lets pass before `frame`, beyond its own step (`sleep`).
  double SleepBefore(long frame) const;
  // Runs the checks due once `frame` frames have run. False when one failed.
  bool AfterFrame(long frame);
  // The checks still waiting when the game stopped (those after a `quit`), run once the
  // game has saved; fails when events were left unplayed. False when one failed.
  bool Finish();
  // Every event was handed over and every frame of the script has run.
  bool Done(long frame) const;

  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  const ReplayScript& Script() const { return script_; }

  // A node by path: "Name" is any node of that name, "Name/Child/…" a path below one;
  // shown nodes are preferred over hidden ones. Null when none exists.
  static Node* FindNode(const std::string& path);

 private:
  struct LogLine {
    LogLevel level;
    std::string text;
  };
  bool Run(const ReplayStep& check);
  bool ExpectLog(const ReplayStep& check, bool present);
  bool ExpectStore(const ReplayStep& check);
  bool ExpectNode(const ReplayStep& check);
  bool ExpectText(const ReplayStep& check);
  bool ExpectInside(const ReplayStep& check);
  bool DumpNodes(const ReplayStep& check);
  bool Resolve(const ReplayStep& step, InputEvent& event);
  bool Fail(const ReplayStep& step, const std::string& why);
  void QueueEventsOf(long frame);

  Backend& inner_;
  NullBackend* headless_ = nullptr;
  ReplayScript script_;
  std::function<long()> frameNow_;
  std::vector<const ReplayStep*> events_, checks_;
  std::map<long, double> sleeps_;  // frame -> seconds slept before it
  std::size_t nextEvent_ = 0, nextCheck_ = 0;
  long queuedFrame_ = -1;
  long quitFrame_ = -1;            // the frame that took the script's quit
  std::vector<InputEvent> ready_;  // a window's events for the current frame
  std::size_t nextReady_ = 0;
  static constexpr std::size_t kMaxLogLines = 100000;
  void Collect(LogLevel level, std::string_view line);
  bool finishing_ = false;    // the game has stopped: Finish runs the last checks
  bool observesLog_ = false;  // the script checks the log
  std::mutex logMutex_;
  std::vector<LogLine> log_;  // lines since the last matched expect-log
  std::string failure_;
};

}  // namespace engine
