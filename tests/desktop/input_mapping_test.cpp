/*
 * Feeds hand-made SDL events through InputMapper into a real Input and checks what the game would
 * read. Events reach the input through send, and frame then begins a new input frame, which is
 * when presses, releases and axis values are looked at. Several events may be sent before one
 * frame, and their effects combine. No SDL window or controller is opened, because the events
 * carry everything the mapper needs apart from the window and back buffer sizes.
 */
#include "backends/desktop/input_mapping.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace rh {
namespace {

// A key without a name in the game, such as Caps Lock, yields an empty string.
TEST(KeyName, NamesTheKeysTheGameReads) {
  const std::pair<SDL_Keycode, const char*> cases[] = {
      {SDLK_j, "J"},          {SDLK_k, "K"},       {SDLK_l, "L"},         {SDLK_a, "A"},      {SDLK_z, "Z"},
      {SDLK_0, "0"},          {SDLK_9, "9"},       {SDLK_F1, "F1"},       {SDLK_F9, "F9"},    {SDLK_F12, "F12"},
      {SDLK_ESCAPE, "Escape"}, {SDLK_SPACE, "Space"}, {SDLK_UP, "Up"},      {SDLK_DOWN, "Down"}, {SDLK_LEFT, "Left"},
      {SDLK_RIGHT, "Right"},  {SDLK_RETURN, "Return"}, {SDLK_KP_0, "Keypad0"}, {SDLK_KP_9, "Keypad9"},
      {SDLK_LSHIFT, "LeftShift"}, {SDLK_CAPSLOCK, ""}, {SDLK_PRINTSCREEN, ""}};
  for (const auto& [key, name] : cases) EXPECT_EQ(keyName(key), name) << SDL_GetKeyName(key);
}

SDL_Event keyEvent(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event buttonEvent(Uint8 button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event axisEvent(int axis, float value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  // The same controller id as in padButton, so stick and button events appear to come from one
  // pad.
  e.caxis.which = 7;
  e.caxis.axis = Uint8(axis);
  // Scales -1..1 to SDL's 16-bit range and truncates: 0.5 becomes 16383, not 16383.5, which is why
  // axis values are compared with a tolerance.
  e.caxis.value = Sint16(value * 32767.0f);
  return e;
}

SDL_Event padButton(int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = 7;
  e.cbutton.button = Uint8(button);
  return e;
}

class Mapping : public ::testing::Test {
 protected:
  // A window of 640x360 whose back buffer is twice as large (a high-DPI screen).
  void send(const SDL_Event& e) { mapper.handle(e, &input, {640, 360}, {1280, 720}); }
  void frame() { input.beginFrame(); }
  // Input is constructed from the log, so the log has to be declared before it.
  Log log;
  Input input{log};
  InputMapper mapper;
};

TEST_F(Mapping, PointerPositionsAreBackBufferPixelsFromTheBottomLeft) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 50;
  send(move);
  frame();
  // The back buffer is twice the window size, so (100, 50) becomes (200, 100); measured from the
  // bottom of 720 rows, y is 720 - 100 = 620.
  EXPECT_EQ(input.pointerPosition(), Vec2(200, 620));
  send(buttonEvent(SDL_BUTTON_LEFT, true, 320, 180));
  frame();
  EXPECT_TRUE(input.getMouseButtonDown(0));
  EXPECT_EQ(input.pointerPosition(), Vec2(640, 360));
  // SDL numbers the middle button 2 and the right one 3, whereas the input has right as 1 and
  // middle as 2, so a plain "minus one" would swap them.
  send(buttonEvent(SDL_BUTTON_RIGHT, true, 320, 180));
  send(buttonEvent(SDL_BUTTON_MIDDLE, true, 320, 180));
  frame();
  EXPECT_TRUE(input.getMouseButtonDown(1)) << "SDL's right button is the input's button 1";
  EXPECT_TRUE(input.getMouseButtonDown(2));
}

TEST_F(Mapping, WheelMovesTheScrollAxis) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  wheel.wheel.preciseY = 2;
  send(wheel);
  // A flipped wheel counts with its sign reversed, and both events fall in one frame: 2 - 0.5 =
  // 1.5. The integer y is still 2 here, so reading it instead of preciseY would give 0.
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  wheel.wheel.preciseY = 0.5f;
  send(wheel);
  frame();
  EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), 1.5f);
}

TEST_F(Mapping, KeyRepeatsAreNoNewPresses) {
  send(keyEvent(SDLK_j, true));
  frame();
  EXPECT_TRUE(input.getKeyDown("J"));
  send(keyEvent(SDLK_j, true, true));
  frame();
  EXPECT_TRUE(input.getKey("J"));
  EXPECT_FALSE(input.getKeyDown("J"));
  send(keyEvent(SDLK_j, false));
  frame();
  EXPECT_TRUE(input.getKeyUp("J"));
}

// The arrow goes down somewhere above 0.5 and comes up only at a lower value, between 0.4 and
// 0.25. The value 0.4 therefore keeps a held arrow held, and a stick trembling near one threshold
// does not produce a stream of presses.
TEST_F(Mapping, StickPressesArrowKeysWithHysteresis) {
  // Each step: the stick's x value, then what "Right" reads (held).
  const std::pair<float, bool> steps[] = {{0.2f, false}, {0.6f, true}, {0.4f, true}, {0.25f, false}, {0.55f, true}};
  for (const auto& [x, held] : steps) {
    send(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, x));
    frame();
    EXPECT_EQ(input.getKey("Right"), held) << "stick at " << x;
  }
  // The stick jumps from right to left with no event near the centre, so this one event must both
  // release "Right" and press "Left".
  send(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, -0.9f));
  frame();
  EXPECT_FALSE(input.getKey("Right"));
  EXPECT_TRUE(input.getKey("Left"));
  send(axisEvent(SDL_CONTROLLER_AXIS_LEFTY, -0.9f));
  frame();
  EXPECT_TRUE(input.getKey("Up")) << "SDL's stick y grows downwards";
}

TEST_F(Mapping, ControllerAxesBecomeInputAxesWithUpPositive) {
  send(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 0.5f));
  // SDL reports up as negative, so -0.75 has to arrive as +0.75. The trigger below keeps its sign.
  send(axisEvent(SDL_CONTROLLER_AXIS_RIGHTY, -0.75f));
  send(axisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f));
  frame();
  EXPECT_NEAR(input.getAxis("Gamepad LeftX"), 0.5f, 1e-3f);
  EXPECT_NEAR(input.getAxis("Gamepad RightY"), 0.75f, 1e-3f);
  EXPECT_NEAR(input.getAxis("Gamepad RightTrigger"), 1.0f, 1e-3f);
  EXPECT_FALSE(input.getKey("Right")) << "a half-way stick presses no arrow";
}

TEST_F(Mapping, AKeyHeldTwiceIsReleasedOnlyWhenBothLetGo) {
  send(keyEvent(SDLK_UP, true));
  // The D-pad presses two names, its own and the arrow key shared with the keyboard. "Up" now has
  // two holders and must stay held until the last one lets go.
  send(padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true));
  frame();
  EXPECT_TRUE(input.getKey("Up"));
  EXPECT_TRUE(input.getKey("Gamepad DpadUp"));
  send(padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false));
  frame();
  EXPECT_TRUE(input.getKey("Up")) << "the keyboard still holds it";
  EXPECT_FALSE(input.getKey("Gamepad DpadUp"));
  send(keyEvent(SDLK_UP, false));
  frame();
  EXPECT_FALSE(input.getKey("Up"));
}

TEST_F(Mapping, ReleaseAllLetsGoOfEverythingHeld) {
  send(keyEvent(SDLK_SPACE, true));
  send(padButton(SDL_CONTROLLER_BUTTON_A, true));
  send(buttonEvent(SDL_BUTTON_LEFT, true, 10, 10));
  frame();
  // The releases become visible in the next frame. No key-up event follows for Space, so the
  // mapper must also forget its own record of what is held; otherwise the later press would not
  // count as new.
  mapper.releaseAll(&input);
  frame();
  EXPECT_FALSE(input.getKey("Space"));
  EXPECT_FALSE(input.getKey("Gamepad A"));
  EXPECT_FALSE(input.getMouseButton(0));
  send(keyEvent(SDLK_SPACE, true));
  frame();
  EXPECT_TRUE(input.getKeyDown("Space")) << "a press after the release is a new press";
}

}  // namespace
}  // namespace rh
