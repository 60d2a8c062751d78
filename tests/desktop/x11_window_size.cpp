#include "tests/desktop/x11_window_size.h"

#include <SDL_syswm.h>
// Last: Xlib's macros (None, Bool, Status) would clash with what follows.
#include <X11/Xlib.h>

namespace rh::test {

std::optional<glm::ivec2> x11WindowSize(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  XSync(info.info.x11.display, False);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return std::nullopt;
  return glm::ivec2(attributes.width, attributes.height);
}

}  // namespace rh::test
