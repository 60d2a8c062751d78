/*
 * Opens an SDL window with an OpenGL context and then answers for its size, mode and buffer swaps.
 * open() works through SDL video, the driver check, the window, the context and the version check;
 * the first step that fails fills `error` and returns null. Whatever was acquired is held by the
 * half-built Window, so its destructor undoes just that much. The driver found while opening also
 * decides whether sizes are asked of GLX and whether swap() waits for the GPU.
 */
#include "backends/desktop/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <cstdlib>
#include <cstring>

namespace rh {

namespace {

bool isInvisibleDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool driverRequested(const char* driver) {
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  // A substring match, so that a driver named inside a list such as "x11,offscreen" counts as
  // requested.
  return wanted && driver && std::strstr(wanted, driver) != nullptr;
}

std::string noDisplayMessage(const std::string& detail) {
  return "no display: " + detail +
         ". Start the game inside a desktop session (DISPLAY or WAYLAND_DISPLAY set), or under a virtual X server: "
         "xvfb-run -a railhaven (Debian package xvfb)";
}

const char* kGlPackage = "the Mesa OpenGL drivers (Debian package libgl1-mesa-dri)";

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  if (options.width <= 0 || options.height <= 0) {
    error = "window size " + std::to_string(options.width) + "x" + std::to_string(options.height) + " is not positive";
    return nullptr;
  }
  // Owned from the start, so each early return below runs the destructor on what has been set so
  // far.
  std::unique_ptr<Window> w(new Window());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = noDisplayMessage(std::string("SDL could not start video (") + SDL_GetError() + ")");
    return nullptr;
  }
  // Set only after the start succeeded; the destructor must not shut down a subsystem this window
  // never started.
  w->ownsVideo_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (isInvisibleDriver(driver) && !driverRequested(driver)) {
    error = noDisplayMessage(std::string("no X11 or Wayland display was found (SDL fell back to its '") + driver +
                             "' driver)");
    return nullptr;
  }

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) {
    error = noDisplayMessage(std::string("SDL could not create a window (") + SDL_GetError() + ")");
    return nullptr;
  }
  w->fullscreen_ = options.fullscreen;
  w->waitAfterSwap_ = isInvisibleDriver(driver);
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("OpenGL 3.3 core profile is not available (") + SDL_GetError() + "); it needs " + kGlPackage;
    return nullptr;
  }
  // The version is ten times the major number plus the minor, so 33 means 3.3 and 45 is reported
  // as 4.5. The query needs a current context, which SDL_GL_CreateContext has just provided.
  // OpenGL ES is refused whatever its version.
  const int version = epoxy_gl_version();
  if (version < 33 || !epoxy_is_desktop_gl()) {
    error = "OpenGL 3.3 core profile is not available (the driver offers " + std::to_string(version / 10) + "." +
            std::to_string(version % 10) + "); it needs " + kGlPackage;
    return nullptr;
  }
  // The swap interval belongs to the current context, so it cannot be set any earlier.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // Only where SDL runs X11 (epoxy would look for a GLX library elsewhere),
  // and only when the context really is GLX (SDL can use EGL on X11 too).
  w->askGlx_ = driver && std::strcmp(driver, "x11") == 0 && glXGetCurrentContext() != nullptr;
  const auto str = [](GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString can return null, from which a std::string must not be built.
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  w->glRenderer_ = str(GL_RENDERER);
  w->glDescription_ = str(GL_VERSION) + " / " + w->glRenderer_;
  return w;
}

// Undone in reverse order of creation: the context needs its window, and both need the video
// subsystem. The tests cover a window whose opening stopped halfway.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::drawableSize() const {
  if (askGlx_) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // Zeros mark a failed query; the code then falls through to SDL's own record below. The GLX
    // calls look at the calling thread's current context, so this must run where that context is
    // current.
    unsigned int w = 0, h = 0;
    if (display && drawable) {
      glXQueryDrawable(display, drawable, GLX_WIDTH, &w);
      glXQueryDrawable(display, drawable, GLX_HEIGHT, &h);
      if (w > 0 && h > 0) return {int(w), int(h)};
    }
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::windowSize() const { return sizes().window; }

Window::Sizes Window::sizes() const {
  Sizes s;
  s.drawable = drawableSize();
  // X11 has no scaled window coordinates: mouse positions are the drawable's pixels.
  if (askGlx_) {
    s.window = s.drawable;
  } else {
    // On a high-DPI screen the two sizes differ: a 1280 wide window at double scale has a 2560
    // wide drawable.
    SDL_GetWindowSize(window_, &s.window.x, &s.window.y);
  }
  return s;
}

void Window::setFullscreen(bool on) {
  // The flag changes only when SDL reports success, so after a refused switch toggleFullscreen()
  // asks for the same mode again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool Window::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void Window::swap() {
  SDL_GL_SwapWindow(window_);
  // An invisible window never presents, so its swap waits for nothing and
  // queued frames would pile up without bound; wait for each one here.
  if (waitAfterSwap_) glFinish();
}

}  // namespace rh
