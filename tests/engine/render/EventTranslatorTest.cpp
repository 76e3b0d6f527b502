/*
 * Feeds hand-built SDL events to an SdlEventTranslator and checks the InputEvent that comes out,
 * or that none does. Mouse, wheel and resize values are multiplied by the pixel scale, finger
 * positions by the output size, so a test sets the one it relies on first. The translator
 * remembers which finger holds which pointer id and whether the app is paused, so the order of
 * events within a test matters. The fixture gives each test a new translator.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/render/SdlEventTranslator.h"

namespace engine {
namespace {

using Type = InputEvent::Type;

// `which` names the mouse the event came from; SDL_TOUCH_MOUSEID there marks a mouse event that
// SDL made out of a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// `x` and `y` are fractions of the window from 0 to 1, as SDL reports touches, not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// `data1` and `data2` depend on `id`: the new width and height for a size change, the new position
// for a move.
SDL_Event Window(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = id;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

class EventTranslatorTest : public ::testing::Test {
 protected:
  // Turns the bool and the out-parameter into one optional, so an event the translator drops reads
  // as false in the checks.
  std::optional<InputEvent> Translate(const SDL_Event& e) {
    InputEvent out;
    if (!translator.Translate(e, out)) return std::nullopt;
    return out;
  }
  SdlEventTranslator translator;
};

TEST_F(EventTranslatorTest, PrimaryMouseButtonIsPointerZeroInRendererPixels) {
  translator.SetPixelScale({2, 2});  // a doubled high-DPI window
  auto down = Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_TRUE(down);
  EXPECT_EQ(down->type, Type::PointerDown);
  EXPECT_EQ(down->pointerId, 0);
  EXPECT_EQ(down->position, Vec2(20, 40));
  auto up = Translate(MouseButton(SDL_MOUSEBUTTONUP, 11, 21));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->type, Type::PointerUp);
  EXPECT_EQ(up->position, Vec2(22, 42));

  // The button is up again by now, so this also shows that moves are reported with nothing
  // pressed.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 5;
  motion.motion.y = 6;
  auto move = Translate(motion);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->type, Type::PointerMove);
  EXPECT_EQ(move->position, Vec2(10, 12));
}

// The wheel comes at the pointer, in notches away from the user, whatever way the
// system is set to turn it.
TEST_F(EventTranslatorTest, WheelAtThePointerAwayFromTheUserIsPositive) {
  translator.SetPixelScale({2, 2});
  for (Uint32 direction : {SDL_MOUSEWHEEL_NORMAL, SDL_MOUSEWHEEL_FLIPPED}) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.direction = direction;
    // With a flipped direction SDL reports the same turn with the opposite sign, so 1.5 notches
    // away from the user arrive as -1.5 and have to be turned back.
    const float sign = direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    wheel.wheel.preciseY = 1.5f * sign;
    wheel.wheel.mouseX = 7;
    wheel.wheel.mouseY = 9;
    auto e = Translate(wheel);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, Type::Wheel);
    EXPECT_EQ(e->position, Vec2(14, 18));
    EXPECT_FLOAT_EQ(e->wheel.y, 1.5f) << "direction " << direction;
  }
}

TEST_F(EventTranslatorTest, IgnoresOtherButtonsAndMouseCopiesOfTouches) {
  EXPECT_FALSE(Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
  // SDL can send a mouse copy beside the finger event; taking both would make one tap press twice,
  // as pointer 0 and as the finger's own pointer.
  EXPECT_FALSE(Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
}

TEST_F(EventTranslatorTest, FingersArePointersFromOneUpAtFractionsOfTheOutput) {
  // The first finger lands at 0.5 * 400 = 200 and 0.25 * 800 = 200. SDL's finger ids can be any
  // number, so they are mapped to small ids from 1 up, with 0 left to the mouse.
  translator.SetOutputSize({400, 800});
  auto first = Translate(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
  auto second = Translate(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->pointerId, 1);
  EXPECT_EQ(first->position, Vec2(200, 200));
  EXPECT_EQ(second->pointerId, 2);

  auto moved = Translate(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->type, Type::PointerMove);
  EXPECT_EQ(moved->pointerId, 2);

  // The lift still carries the id the finger held; only afterwards is that id free again.
  auto lifted = Translate(Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
  ASSERT_TRUE(lifted);
  EXPECT_EQ(lifted->type, Type::PointerUp);
  EXPECT_EQ(lifted->pointerId, 1);
  // The freed id is handed to the next finger; a finger never pressed means nothing.
  EXPECT_EQ(Translate(Finger(SDL_FINGERDOWN, 7, 0, 0))->pointerId, 1);
  EXPECT_FALSE(Translate(Finger(SDL_FINGERMOTION, 12345, 0, 0)));
  EXPECT_FALSE(Translate(Finger(SDL_FINGERUP, 12345, 0, 0)));
}

TEST_F(EventTranslatorTest, KeysTheGameUses) {
  struct Case {
    SDL_Keycode sdl;
    Key key;
  };
  for (Case c :
       {Case{SDLK_ESCAPE, Key::Escape}, Case{SDLK_AC_BACK, Key::Back}, Case{SDLK_z, Key::Z},
        Case{SDLK_h, Key::H}, Case{SDLK_n, Key::N}, Case{SDLK_F2, Key::F2}, Case{SDLK_RETURN, Key::Enter},
        Case{SDLK_KP_ENTER, Key::Enter}, Case{SDLK_SPACE, Key::Space}}) {
    auto e = Translate(KeyDown(c.sdl));
    ASSERT_TRUE(e) << c.sdl;
    EXPECT_EQ(e->type, Type::KeyDown);
    EXPECT_EQ(e->key, c.key) << c.sdl;
  }
  EXPECT_FALSE(Translate(KeyDown(SDLK_q)));
  // SDL goes on sending key-down events while a key is held, with `repeat` set on the later ones.
  EXPECT_FALSE(Translate(KeyDown(SDLK_ESCAPE, KMOD_NONE, 1))) << "a held key acts once";
}

TEST_F(EventTranslatorTest, CarriesModifiers) {
  auto undo = Translate(KeyDown(SDLK_z, KMOD_LCTRL));
  ASSERT_TRUE(undo);
  EXPECT_TRUE(undo->modifiers.ctrl);
  EXPECT_FALSE(undo->modifiers.shift);
  // The right Ctrl key counts like the left one above: the sides are not told apart.
  auto redo = Translate(KeyDown(SDLK_z, KMOD_RCTRL | KMOD_LSHIFT));
  EXPECT_TRUE(redo->modifiers.ctrl && redo->modifiers.shift);
}

TEST_F(EventTranslatorTest, PausesOnceAndResumesWhenFullyBack) {
  // Minimising pauses, and the focus loss after it adds nothing. Being restored is not enough
  // while the focus is still away, so the resume waits for the first focus gain, and the second
  // one is silent. An empty entry stands for an event that gave nothing.
  std::vector<std::optional<Type>> seen;
  for (SDL_WindowEventID id :
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    auto e = Translate(Window(id));
    seen.push_back(e ? std::optional<Type>(e->type) : std::nullopt);
  }
  std::vector<std::optional<Type>> expected = {Type::Paused, std::nullopt, std::nullopt, Type::Resumed,
                                               std::nullopt};
  EXPECT_EQ(seen, expected);

  // The loop above ended resumed, so going to the background counts as a new pause.
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  EXPECT_EQ(Translate(background)->type, Type::Paused);
  background.type = SDL_APP_DIDENTERFOREGROUND;
  EXPECT_EQ(Translate(background)->type, Type::Resumed);
}

TEST_F(EventTranslatorTest, ResizeAndQuit) {
  translator.SetPixelScale({2, 2});
  auto resized = Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 450));
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->type, Type::WindowResized);
  EXPECT_EQ(resized->size, Vec2(1600, 900));
  EXPECT_FALSE(Translate(Window(SDL_WINDOWEVENT_MOVED, 5, 5)));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(Translate(quit)->type, Type::Quit);
}

}  // namespace
}  // namespace engine
