#pragma once
// The desktop window: SDL2 video, one OpenGL 3.3 core context (functions
// through libepoxy), fullscreen switching. Opening reports what is missing
// (display, OpenGL version) and the Debian package that provides it.
#include <memory>
#include <string>

#include "platform/core/math.h"

struct SDL_Window;

namespace rh {

struct WindowOptions {
  int width = 1280;        // pixels
  int height = 720;        // pixels
  bool fullscreen = false; // desktop-sized borderless fullscreen
  bool vsync = false;      // off: frame time measurements see the renderer's own cost
  std::string title = "Railhaven";
};

class Window {
 public:
  // The reference resolution the UI is laid out for.
  static constexpr int kReferenceWidth = 1280;
  static constexpr int kReferenceHeight = 720;

  // Initialises SDL video and creates the window and context; nullptr with
  // `error` naming what is missing. SDL's invisible "offscreen" and "dummy"
  // drivers are accepted only when SDL_VIDEODRIVER asks for them, so a
  // machine without a display gets an error rather than an invisible game.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  // Size of the GL back buffer in pixels (differs from the window size on
  // high-DPI screens). On X11 it is asked of the GL drawable itself: SDL's own
  // record can be wrong (without a window manager a fullscreen switch reports
  // the screen's size though the window never changed).
  glm::ivec2 drawableSize() const;
  // Window size in the coordinates mouse events use (on X11 the drawable's pixels).
  glm::ivec2 windowSize() const;
  // Both at once (on X11 a round trip to the server each read: once a frame is plenty).
  struct Sizes {
    glm::ivec2 drawable{0, 0};
    glm::ivec2 window{0, 0};
  };
  Sizes sizes() const;
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  bool minimized() const;
  void swap();
  // "4.5 (Core Profile) Mesa ... / llvmpipe ..." for logs and reports.
  const std::string& glDescription() const { return glDescription_; }
  // GL_RENDERER alone ("llvmpipe (LLVM 15.0.6, 256 bits)").
  const std::string& glRenderer() const { return glRenderer_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool ownsVideo_ = false;
  bool waitAfterSwap_ = false;
  bool askGlx_ = false;  // X11 with a GLX context: its drawable knows its size
  std::string glDescription_;
  std::string glRenderer_;
};

}  // namespace rh
