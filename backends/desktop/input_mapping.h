#pragma once
// SDL events into rh::Input: the mouse as the pointer (and, through the
// input's mouse-as-touch option, the single touch), the wheel, keys by the
// names the game reads, and game controllers (buttons as keys, the left stick
// and the d-pad also as the arrow keys).
#include <SDL.h>

#include <map>
#include <string>

#include "platform/core/math.h"

namespace rh {

class Input;

// The name the game reads for an SDL key ("J", "F9", "Escape", "Space", "Up",
// "7"); empty for keys without one.
std::string keyName(SDL_Keycode key);
// "Gamepad A", "Gamepad Start", "Gamepad DpadUp"...; empty for unknown buttons.
std::string gamepadButtonName(int button);
// The input axis a controller axis drives ("Gamepad LeftX" ...), or nullptr.
const char* gamepadAxisName(int axis);

class InputMapper {
 public:
  static constexpr float kStickPress = 0.5f;    // stick deflection that presses an arrow key
  static constexpr float kStickRelease = 0.3f;  // and releases it again (hysteresis)

  InputMapper() = default;
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // Queues the event's input; `windowSize` and `drawableSize` turn window
  // coordinates into back-buffer pixels with the origin at the bottom left.
  // Controller hot-plug events open and close pads even without an input.
  void handle(const SDL_Event& e, Input* input, glm::ivec2 windowSize, glm::ivec2 drawableSize);
  // Releases everything held (focus lost, new run), so no key stays stuck.
  void releaseAll(Input* input);

  bool hasGamepad() const { return !pads_.empty(); }
  // Closes the open pads (before SDL's controller subsystem goes away).
  void closePads();
  // A short rumble on every pad; false when none can.
  bool rumble(int milliseconds);

 private:
  void press(Input* input, const std::string& name, const char* source, bool down);
  void stick(Input* input, SDL_JoystickID pad, int axis, float value);

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  // Who holds each key name ("key", "pad", "stick"), so a key held on the
  // keyboard is not released by the stick moving back, and the other way round.
  std::map<std::string, std::map<std::string, bool>> holders_;
  std::map<std::pair<SDL_JoystickID, int>, int> stickState_;  // -1, 0, +1 per axis
};

}  // namespace rh
