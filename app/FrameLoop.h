// The frame loop the executable runs: backend events, the behaviours' frame steps in
// the documented order (engine/scene/Behaviour.h), drawing only when something changed,
// and an idle wait for the next event or due wake-up in between.
//
// Headless runs step a fixed 1/60 second per frame so their pictures do not depend on
// the machine's speed; windowed runs follow real time.
#pragma once

#include "engine/input/InputSystem.h"
#include "engine/render/Backend.h"

namespace app {

class FrameLoop {
 public:
  explicit FrameLoop(engine::Backend& backend, bool fixedStep) : backend_(backend), fixedStep_(fixedStep) {}

  // Runs until the window closes or `maxFrames` frames ran (-1 = no limit).
  void Run(int maxFrames);
  int FramesRun() const { return frames_; }
  int FramesDrawn() const { return drawn_; }

 private:
  // Handles the pending events; false when the application should quit.
  bool PumpEvents();
  void StepFrame(double delta);
  void Draw();
  bool Busy() const;
  double SecondsUntilDue() const;
  void SetPaused(bool paused);

  engine::Backend& backend_;
  bool fixedStep_;
  engine::InputSystem input_;
  bool paused_ = false;
  bool resized_ = true;
  int frames_ = 0;
  int drawn_ = 0;
};

}  // namespace app
