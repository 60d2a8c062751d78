#pragma once
// The size of a window as the X server shows it, asked of the server itself
// (not of SDL, whose record is what the window tests check against).
#include <SDL.h>

#include <optional>

#include "platform/core/math.h"

namespace rh::test {

// Empty when the window is not an X11 window.
std::optional<glm::ivec2> x11WindowSize(SDL_Window* window);

}  // namespace rh::test
