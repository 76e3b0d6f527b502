/*
 * Turns one SDL event at a time into at most one InputEvent. Pointer, key and quit events are
 * mapped directly, while window and background events update activity flags and yield an event
 * only when the combined state flips. The finger table carries touch ids from press to release.
 * Mouse positions depend on the pixel scale and finger positions on the output size, which starts
 * at zero, so until that size is set or a size change arrives, fingers land at 0,0.
 */
#include "engine/render/SdlEventTranslator.h"

#include <SDL.h>

namespace engine {

// Works on key codes, not scancodes, so the letters follow the user's keyboard layout.
Key TranslateKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_z:
      return Key::Z;
    case SDLK_h:
      return Key::H;
    case SDLK_n:
      return Key::N;
    case SDLK_F2:
      return Key::F2;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE:
      return Key::Space;
    default:
      return Key::Unknown;
  }
}

// `out` is reset first, so its old content is lost even when the result is false. A false result
// can still have changed the activity flags.
bool SdlEventTranslator::Translate(const SDL_Event& in, InputEvent& out) {
  out = InputEvent{};
  switch (in.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as fingers; their synthetic mouse copies would press twice.
      if (in.button.which == SDL_TOUCH_MOUSEID || in.button.button != SDL_BUTTON_LEFT) return false;
      out.type = in.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
      // The mouse is pointer 0; fingers start at 1, so the two cannot collide.
      out.pointerId = 0;
      out.position = FromPoints(static_cast<float>(in.button.x), static_cast<float>(in.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (in.motion.which == SDL_TOUCH_MOUSEID) return false;
      out.type = InputEvent::Type::PointerMove;
      out.pointerId = 0;
      out.position = FromPoints(static_cast<float>(in.motion.x), static_cast<float>(in.motion.y));
      return true;
    case SDL_MOUSEWHEEL: {
      if (in.wheel.which == SDL_TOUCH_MOUSEID) return false;
      // A flipped wheel reports both axes negated; multiplying by -1 undoes that, so a flipped 1.5
      // becomes -1.5.
      const float flip = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      out.type = InputEvent::Type::Wheel;
      out.pointerId = 0;
      out.position = FromPoints(static_cast<float>(in.wheel.mouseX), static_cast<float>(in.wheel.mouseY));
      out.wheel = {in.wheel.preciseX * flip, in.wheel.preciseY * flip};
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Only a press may claim a new pointer id.
      int pointer = FingerPointer(in.tfinger.fingerId, in.type == SDL_FINGERDOWN);
      if (pointer == 0) return false;  // motion or release of a finger we never saw pressed
      out.type = in.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                 : in.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                           : InputEvent::Type::PointerMove;
      out.pointerId = pointer;
      // Fractions of the output: x = 0.25 on a 1920 pixel wide output gives 480.
      out.position = {in.tfinger.x * outputSize_.x, in.tfinger.y * outputSize_.y};
      // Frees the id for a later finger; `pointer` was copied out beforehand.
      if (in.type == SDL_FINGERUP) fingers_.erase(in.tfinger.fingerId);
      return true;
    }
    case SDL_KEYDOWN: {
      if (in.key.repeat) return false;  // a held key acts once
      Key key = TranslateKey(in.key.keysym.sym);
      if (key == Key::Unknown) return false;
      out.type = InputEvent::Type::KeyDown;
      out.key = key;
      Uint16 mod = in.key.keysym.mod;
      out.modifiers = KeyModifiers{(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0};
      return true;
    }
    case SDL_WINDOWEVENT:
      return TranslateWindow(in.window, out);
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND: {
      // Must be read before the flag changes, or no transition would be seen.
      bool wasActive = Active();
      background_ = in.type == SDL_APP_WILLENTERBACKGROUND;
      return ActivityChange(wasActive, out);
    }
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      out.type = InputEvent::Type::Quit;
      return true;
    default:
      return false;
  }
}

bool SdlEventTranslator::TranslateWindow(const SDL_WindowEvent& in, InputEvent& out) {
  bool wasActive = Active();
  switch (in.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.type = InputEvent::Type::WindowResized;
      // With a scale of 2, an 800x600 window gives 1600x1200, which also becomes the base for
      // later finger positions.
      out.size = FromPoints(static_cast<float>(in.data1), static_cast<float>(in.data2));
      outputSize_ = out.size;
      return true;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      shown_ = false;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      shown_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    default:
      return false;
  }
  return ActivityChange(wasActive, out);
}

// Compares the state before and after a flag change. Minimising gives Paused, and the focus loss
// that follows gives nothing; restoring without focus stays silent until focus returns.
bool SdlEventTranslator::ActivityChange(bool wasActive, InputEvent& out) const {
  if (wasActive == Active()) return false;
  out.type = Active() ? InputEvent::Type::Resumed : InputEvent::Type::Paused;
  return true;
}

int SdlEventTranslator::FingerPointer(SDL_FingerID finger, bool allocate) {
  if (auto found = fingers_.find(finger); found != fingers_.end()) return found->second;
  if (!allocate) return 0;
  // The lowest free id, so a lone finger is always pointer 1.
  auto taken = [this](int id) {
    for (const auto& [sdlFinger, pointer] : fingers_) {
      if (pointer == id) return true;
    }
    return false;
  };
  // With pointers 1 and 2 down and 1 lifted, the next finger gets 1 while the other keeps 2.
  int id = 1;
  while (taken(id)) ++id;
  fingers_.emplace(finger, id);
  return id;
}

}  // namespace engine
