/*
 * Translates SDL events into queued input for the game. handle sorts each event by type: pointer,
 * wheel and axis values go straight to the queue, while keys, controller buttons and stick
 * directions pass through press, which tracks the sources holding each name and queues a change
 * when the first takes hold or the last lets go. stick turns the analogue left stick into such
 * presses. Holder and stick state lasts between events, so releaseAll clears both together.
 */
#include "backends/desktop/input_mapping.h"

#include <algorithm>

#include <cmath>

#include "platform/input/input.h"

namespace rh {

std::string keyName(SDL_Keycode key) {
  // SDL's letter key codes are the lower-case ASCII characters in a row, so the offset from SDLK_a
  // picks the capital: 'j' is 9 past 'a' and gives "J".
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, char('0' + (key - SDLK_0)));
  if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(1 + (key - SDLK_F1));
  // SDL numbers the keypad 1 to 9 in a row with 0 after the 9, so Keypad0 needs its own case
  // below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return "Keypad" + std::to_string(1 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_KP_0: return "Keypad0";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_SPACE: return "Space";
    case SDLK_RETURN: return "Return";
    case SDLK_KP_ENTER: return "KeypadEnter";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_DELETE: return "Delete";
    case SDLK_INSERT: return "Insert";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_PAGEUP: return "PageUp";
    case SDLK_PAGEDOWN: return "PageDown";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_LSHIFT: return "LeftShift";
    case SDLK_RSHIFT: return "RightShift";
    case SDLK_LCTRL: return "LeftControl";
    case SDLK_RCTRL: return "RightControl";
    case SDLK_LALT: return "LeftAlt";
    case SDLK_RALT: return "RightAlt";
    case SDLK_MINUS: return "Minus";
    case SDLK_EQUALS: return "Equals";
    case SDLK_COMMA: return "Comma";
    case SDLK_PERIOD: return "Period";
    case SDLK_SLASH: return "Slash";
    case SDLK_BACKSLASH: return "Backslash";
    case SDLK_SEMICOLON: return "Semicolon";
    case SDLK_QUOTE: return "Quote";
    case SDLK_LEFTBRACKET: return "LeftBracket";
    case SDLK_RIGHTBRACKET: return "RightBracket";
    case SDLK_BACKQUOTE: return "BackQuote";
    default: return {};
  }
}

std::string gamepadButtonName(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Gamepad A";
    case SDL_CONTROLLER_BUTTON_B: return "Gamepad B";
    case SDL_CONTROLLER_BUTTON_X: return "Gamepad X";
    case SDL_CONTROLLER_BUTTON_Y: return "Gamepad Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Gamepad Back";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "Gamepad Guide";
    case SDL_CONTROLLER_BUTTON_START: return "Gamepad Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Gamepad LeftStick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Gamepad RightStick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Gamepad LeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Gamepad RightShoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Gamepad DpadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Gamepad DpadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Gamepad DpadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Gamepad DpadRight";
    default: return {};
  }
}

namespace {

// The d-pad also acts as the arrow keys.
const char* dpadArrow(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Right";
    default: return nullptr;
  }
}

}  // namespace

InputMapper::~InputMapper() { closePads(); }

// Emptying the map after closing makes a second call harmless, such as the destructor's after an
// explicit call.
void InputMapper::closePads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
}

// Compares the holders before and after the change and queues the name only when it goes from free
// to held or back. If "key" and "stick" both hold "Left", letting go of the key leaves one holder
// and queues nothing; the stick's release then queues the key up. The holders are updated even
// without an input.
void InputMapper::press(Input* input, const std::string& name, const char* source, bool down) {
  auto& holders = holders_[name];
  const bool wasHeld = !holders.empty();
  if (down) holders[source] = true;
  else holders.erase(source);
  const bool held = !holders.empty();
  if (input && held != wasHeld) input->queueKey(name, held);
}

const char* gamepadAxisName(int axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return "Gamepad LeftX";
    case SDL_CONTROLLER_AXIS_LEFTY: return "Gamepad LeftY";
    case SDL_CONTROLLER_AXIS_RIGHTX: return "Gamepad RightX";
    case SDL_CONTROLLER_AXIS_RIGHTY: return "Gamepad RightY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "Gamepad LeftTrigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "Gamepad RightTrigger";
    default: return nullptr;
  }
}

void InputMapper::stick(Input* input, SDL_JoystickID pad, int axis, float value) {
  int& state = stickState_[{pad, axis}];
  int next = state;
  if (std::fabs(value) >= kStickPress) next = value > 0 ? 1 : -1;
  else if (std::fabs(value) <= kStickRelease) next = 0;
  if (next == state) return;
  // SDL's stick y grows downwards.
  const char* negative = axis == SDL_CONTROLLER_AXIS_LEFTX ? "Left" : "Up";
  const char* positive = axis == SDL_CONTROLLER_AXIS_LEFTX ? "Right" : "Down";
  // The old direction is released before the new one is pressed, so a flick straight from left to
  // right in one event does not leave "Left" held.
  if (state != 0) press(input, state > 0 ? positive : negative, "stick", false);
  if (next != 0) press(input, next > 0 ? positive : negative, "stick", true);
  state = next;
}

void InputMapper::handle(const SDL_Event& e, Input* input, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  const float sx = windowSize.x > 0 ? float(drawableSize.x) / float(windowSize.x) : 1.0f;
  const float sy = windowSize.y > 0 ? float(drawableSize.y) / float(windowSize.y) : 1.0f;
  // Scales to the drawable and flips y. With an 800x600 window on a 1600x1200 drawable, (100, 50)
  // becomes (200, 1100).
  const auto toPixels = [&](int x, int y) { return Vec2(float(x) * sx, float(drawableSize.y) - float(y) * sy); };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (input) input->queuePointerMove(toPixels(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL numbers left 1, middle 2, right 3; the input numbers left 0, right 1, middle 2.
      int button = -1;
      if (e.button.button == SDL_BUTTON_LEFT) button = 0;
      if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
      if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
      if (input && button >= 0) {
        // The move is queued ahead of the button, so the click comes after the position it
        // happened at.
        input->queuePointerMove(toPixels(e.button.x, e.button.y));
        input->queuePointerButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      if (input) {
        // Falls back to the whole-step count when the precise value is zero.
        const float dy = e.wheel.preciseY != 0 ? e.wheel.preciseY : float(e.wheel.y);
        input->queueWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -dy : dy);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats are dropped because, after releaseAll has emptied the holders, one from a key
      // still down would count as a new press.
      if (e.key.repeat) break;
      const std::string name = keyName(e.key.keysym.sym);
      if (!name.empty()) press(input, name, "key", e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event `which` is a device index, but in the removed and axis events it is the
      // instance id, so the pad is stored under its instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // No more motion events come from a removed pad, so both stick axes are centred here to
        // let go of the arrows they held.
        stick(input, e.cdevice.which, SDL_CONTROLLER_AXIS_LEFTX, 0);
        stick(input, e.cdevice.which, SDL_CONTROLLER_AXIS_LEFTY, 0);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      const std::string name = gamepadButtonName(e.cbutton.button);
      if (!name.empty()) press(input, name, "pad", down);
      if (const char* arrow = dpadArrow(e.cbutton.button)) press(input, arrow, "pad", down);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // The raw range is -32768 to 32767, so full negative deflection divides to slightly below -1
      // and needs the clamp.
      const float value = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      if (const char* name = gamepadAxisName(e.caxis.axis); name && input)
        // SDL's stick y grows downwards; the game's axes grow upwards.
        input->queueAxis(name, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY
                                   ? -value
                                   : value);
      // stick gets the value unflipped, since it takes positive y as "Down".
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stick(input, e.caxis.which, e.caxis.axis, value);
      break;
    }
    default:
      break;
  }
}

// Clearing the holders means the later key-up of a key still down finds nothing held and queues
// nothing. With the stick state gone too, a stick still pushed over presses its arrow again at its
// next motion event. Pointer buttons are not tracked here, so each one is released whether it was
// down or not.
void InputMapper::releaseAll(Input* input) {
  for (auto& [name, holders] : holders_)
    if (!holders.empty() && input) input->queueKey(name, false);
  holders_.clear();
  stickState_.clear();
  if (input)
    for (int b = 0; b < Input::kButtonCount; ++b) input->queuePointerButton(b, false);
}

bool InputMapper::rumble(int milliseconds) {
  bool any = false;
  // SDL returns 0 on success. A negative duration is raised to 0 before the conversion, which
  // would otherwise wrap it to a huge unsigned time.
  for (auto& [id, pad] : pads_)
    if (SDL_GameControllerRumble(pad, 0xC000, 0xC000, Uint32(std::max(milliseconds, 0))) == 0) any = true;
  return any;
}

}  // namespace rh
