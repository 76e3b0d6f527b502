// Turns SDL events into the engine's InputEvents: the primary mouse button and touch
// fingers as pointers (in renderer pixels, so high-DPI windows hit-test right), the keys
// the game uses, window resizes, pause/resume and quit.
//
// Pause and resume follow one state: the application is active while its window is
// shown, not minimised, focused and not in the background. Only changes of that state
// become events, so minimising (which also takes the focus) pauses once.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <map>

#include "engine/input/InputEvent.h"

namespace engine {

class SdlEventTranslator {
 public:
  // Window points to renderer pixels (2 on a doubled high-DPI display).
  void SetPixelScale(Vec2 pixelsPerPoint) { pixelScale_ = pixelsPerPoint; }
  // Renderer size in pixels; finger positions arrive as fractions of it.
  void SetOutputSize(Vec2 pixels) { outputSize_ = pixels; }

  // Fills `out` and returns true when `in` means something to the engine.
  bool Translate(const SDL_Event& in, InputEvent& out);

  bool Active() const { return shown_ && !minimised_ && focused_ && !background_; }

 private:
  bool TranslateWindow(const SDL_WindowEvent& in, InputEvent& out);
  bool ActivityChange(bool wasActive, InputEvent& out) const;
  int FingerPointer(SDL_FingerID finger, bool allocate);
  Vec2 FromPoints(float x, float y) const { return {x * pixelScale_.x, y * pixelScale_.y}; }

  Vec2 pixelScale_{1, 1};
  Vec2 outputSize_{0, 0};
  bool shown_ = true, minimised_ = false, focused_ = true, background_ = false;
  std::map<SDL_FingerID, int> fingers_;  // SDL finger → pointer id 1..n
};

// The engine key for an SDL key code (Key::Unknown when the game does not use it).
Key TranslateKey(SDL_Keycode code);

}  // namespace engine
