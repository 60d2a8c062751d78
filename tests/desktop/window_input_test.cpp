// Input reaches the game through SDL's event queue, as a player's would.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "backends/desktop/screenshot.h"
#include "platform/input/input.h"
#include "platform/ui/click_counter.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tests/desktop/window_fixture.h"
#include "tests/desktop/x11_window_size.h"

namespace rh {
namespace {

// Queues synthetic mouse, key and quit events in SDL, runs frames of an application run on the
// shared backend, and checks what the HUD, the input state and the window made of them. A test
// usually takes a HUD rect from rectOf, turns its centre into SDL coordinates with windowPoint and
// pushes events there. Pushing only queues: the game sees nothing until the next run->frame(). One
// test clicks through the X server instead. The backend and its window outlive a test, so each
// test sets the window size before it starts its own run.
class DesktopInput : public test::WindowTest {
 protected:
  // SDL window coordinates (origin top left) of a UI pixel point (origin bottom left).
  glm::ivec2 windowPoint(Vec2 uiPixel) {
    const glm::ivec2 win = backend().window().windowSize(), draw = backend().window().drawableSize();
    // Window and drawable sizes can differ on dense displays, so both axes are scaled, and y is
    // flipped. With a 1280×720 window and a 2560×1440 drawable, UI point (200, 40) becomes (100,
    // 700).
    return {int(uiPixel.x * float(win.x) / float(draw.x)), int((float(draw.y) - uiPixel.y) * float(win.y) / float(draw.y))};
  }
  void pushMouse(Uint32 type, glm::ivec2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(backend().window().sdl());
      e.motion.x = at.x;
      e.motion.y = at.y;
    } else {
      e.button.windowID = SDL_GetWindowID(backend().window().sdl());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = at.x;
      e.button.y = at.y;
    }
    // A failed assertion leaves only this helper; the test that called it runs on with the event
    // missing.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void pushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Only the keycode is set. The scancode stays zero, so the key must be recognised by its
    // symbol.
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  Rect rectOf(AppRun& run, const char* path) {
    Rect r;
    Vec2 scale;
    GameObject* o = run.engine().world().findPath(path);
    // A wrong path is recorded as a failure without stopping the test, and the caller then gets a
    // rect that was never filled in.
    EXPECT_TRUE(o && run.engine().service<UiSystem>()->screenRect(*o, r, scale)) << path;
    return r;
  }
};

TEST_F(DesktopInput, AClickOnTheHudButtonRunsItsConnection) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  auto* counter = run->engine().world().findPath("Canvas/Clicks")->getComponent<ClickCounter>();
  const glm::ivec2 centre = windowPoint(rectOf(*run, "Canvas/HornButton").center());
  pushMouse(SDL_MOUSEMOTION, centre);
  pushMouse(SDL_MOUSEBUTTONDOWN, centre);
  for (int i = 0; i < 3; ++i) run->frame();
  EXPECT_EQ(counter->count, 0) << "a click needs the release";
  pushMouse(SDL_MOUSEBUTTONUP, centre);
  for (int i = 0; i < 3; ++i) run->frame();
  EXPECT_EQ(counter->count, 1);
  EXPECT_EQ(run->engine().world().findPath("Canvas/Clicks")->getComponent<Text>()->text(), "1");

  // A click beside the button (on the scene) does nothing.
  const Rect button = rectOf(*run, "Canvas/HornButton");
  // Left of the button's edge, at its mid height. No motion event goes ahead of this press, so it
  // must bring its own position: taken at the old pointer position, it would click the button
  // again and the count would reach 2.
  const glm::ivec2 beside = windowPoint({button.min.x - 30, button.center().y});
  pushMouse(SDL_MOUSEBUTTONDOWN, beside);
  run->frame();
  pushMouse(SDL_MOUSEBUTTONUP, beside);
  for (int i = 0; i < 3; ++i) run->frame();
  EXPECT_EQ(counter->count, 1);
}

// The same click from the X server (xdotool's synthetic device), through SDL's X11 driver.
TEST_F(DesktopInput, AHeldButtonLooksPressedUntilReleased) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  const Rect button = rectOf(*run, "Canvas/HornButton");
  // A face pixel away from the label, from the bottom left.
  const auto face = [&] {
    const RgbaImage img = backend().snapshot(run->engine());
    // Image rows run from the top, UI y from the bottom. In a 720 pixel high image, a button whose
    // lower edge is at y = 40 would be sampled in row 719 - 48 = 671.
    const uint8_t* p = img.at(int(button.min.x) + 8, img.height - 1 - (int(button.min.y) + 8));
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const std::array<int, 3> released = face();
  const glm::ivec2 centre = windowPoint(button.center());
  pushMouse(SDL_MOUSEMOTION, centre);
  pushMouse(SDL_MOUSEBUTTONDOWN, centre);
  run->frame();
  const std::array<int, 3> held = face();
  // Each channel must drop to about 85%: a released value of 200 needs a held one below 171. The
  // added 1 lets a channel that is already 0 pass.
  for (int i = 0; i < 3; ++i)
    EXPECT_LT(held[size_t(i)], released[size_t(i)] * 0.85 + 1) << "channel " << i << ": " << held[size_t(i)] << " vs " << released[size_t(i)];
  EXPECT_GT(held[1], 40) << "darker, still the button's green";
  pushMouse(SDL_MOUSEBUTTONUP, centre);
  run->frame();
  EXPECT_EQ(face(), released);
  // A press beside it leaves it as it is.
  const glm::ivec2 beside = windowPoint({button.min.x - 30, button.center().y});
  pushMouse(SDL_MOUSEMOTION, beside);
  pushMouse(SDL_MOUSEBUTTONDOWN, beside);
  run->frame();
  EXPECT_EQ(face(), released);
  pushMouse(SDL_MOUSEBUTTONUP, beside);
  run->frame();
}

TEST_F(DesktopInput, AClickFromTheXServerReachesTheButton) {
  if (std::system("command -v xdotool > /dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "needs the X11 video driver";
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  auto* counter = run->engine().world().findPath("Canvas/Clicks")->getComponent<ClickCounter>();
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(backend().window().sdl(), &wx, &wy);
  // xdotool moves the pointer in screen coordinates, so the window's position is added. With the
  // window at (50, 30), window point (100, 700) is (150, 730) on the screen.
  const glm::ivec2 at = windowPoint(rectOf(*run, "Canvas/HornButton").center()) + glm::ivec2(wx, wy);
  const std::string command = "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // The click comes back through the X server some time after xdotool exits, so frames run until
  // it is counted, for at least a second before giving up.
  for (int i = 0; i < 200 && counter->count == 0; ++i) {
    run->frame();
    SDL_Delay(5);
  }
  EXPECT_EQ(counter->count, 1);
}

TEST_F(DesktopInput, TheMouseIsThePointerAndTheSingleTouch) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  Input& input = run->engine().input();
  // SDL's y = 700 in a 720 pixel high window is 720 - 700 = 20 from the bottom.
  pushMouse(SDL_MOUSEMOTION, {100, 700});
  pushMouse(SDL_MOUSEBUTTONDOWN, {100, 700});
  run->frame();
  run->frame();
  // This is the held state, which must still be true in the second frame after the press.
  EXPECT_TRUE(input.getMouseButton(0));
  EXPECT_EQ(input.pointerPosition(), Vec2(100, 20)) << "pixels from the bottom left";
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).position, Vec2(100, 20));
  pushMouse(SDL_MOUSEBUTTONUP, {100, 700});
  run->frame();
  run->frame();
  EXPECT_FALSE(input.getMouseButton(0));
}

TEST_F(DesktopInput, AWindowEventReachesTheGameInTheFrameItArrives) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  pushMouse(SDL_MOUSEMOTION, {100, 700});
  pushMouse(SDL_MOUSEBUTTONDOWN, {100, 700});
  // Exactly one frame: events read only after the game's update would show up a frame late and
  // fail here.
  run->frame();
  EXPECT_TRUE(run->engine().input().getMouseButtonDown(0));
  EXPECT_EQ(run->engine().input().pointerPosition(), Vec2(100, 20));
}

TEST_F(DesktopInput, KeysArriveByNameAndF11TogglesFullscreen) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  Input& input = run->engine().input();
  pushKey(SDLK_j, true);
  pushKey(SDLK_F9, true);
  run->frame();
  run->frame();
  EXPECT_TRUE(input.getKey("J"));
  EXPECT_TRUE(input.getKey("F9"));
  pushKey(SDLK_j, false);
  pushKey(SDLK_F9, false);
  run->frame();
  run->frame();
  EXPECT_FALSE(input.getKey("J"));

  const bool before = backend().window().fullscreen();
  // Press and release arrive in the same frame and must make one toggle; if the release toggled
  // too, the mode would end up unchanged.
  pushKey(SDLK_F11, true);
  pushKey(SDLK_F11, false);
  run->frame();
  EXPECT_NE(backend().window().fullscreen(), before);
  // The second toggle also hands the shared window back in the mode it had before.
  pushKey(SDLK_F11, true);
  pushKey(SDLK_F11, false);
  run->frame();
  EXPECT_EQ(backend().window().fullscreen(), before);
}

// Without a window manager (Xvfb) a fullscreen switch cannot resize the
// window, yet SDL reports the screen's size: the frame must follow the
// window the X server really shows, on the way in and back.
TEST_F(DesktopInput, F11AndBackKeepTheFrameTheSizeOfTheWindow) {
  resize(800, 450);
  auto run = startRun("DesktopTrack");
  run->frame();
  // Pass 0 checks the starting size without a key press, pass 1 goes fullscreen and pass 2 comes
  // back.
  for (int toggle = 0; toggle < 3; ++toggle) {
    SCOPED_TRACE(toggle == 1 ? "fullscreen" : "windowed");
    if (toggle > 0) {
      pushKey(SDLK_F11, true);
      pushKey(SDLK_F11, false);
      for (int i = 0; i < 10; ++i) {
        run->frame();
        SDL_Delay(10);
      }
      EXPECT_EQ(backend().window().fullscreen(), toggle == 1);
    }
    const RgbaImage img = backend().snapshot(run->engine());
    // Where no size can be read from X, only the comparisons with the backend's own sizes remain.
    if (const std::optional<glm::ivec2> shown = test::x11WindowSize(backend().window().sdl())) {
      EXPECT_EQ(img.width, shown->x);
      EXPECT_EQ(img.height, shown->y);
    }
    EXPECT_EQ(glm::ivec2(img.width, img.height), backend().window().drawableSize());
    EXPECT_EQ(run->engine().service<UiSystem>()->screenSize(), Vec2(float(img.width), float(img.height)));
    // The HUD button sits at the frame's bottom right corner, where the layout put it.
    const Rect button = rectOf(*run, "Canvas/HornButton");
    // The geometric mean of both ratios to 1280×720. At 800×450 both are 0.625, so the 40 unit
    // margin is 25 pixels and the button ends at x = 775.
    const float scale = std::sqrt(float(img.width) / 1280.0f * float(img.height) / 720.0f);
    EXPECT_NEAR(button.max.x, float(img.width) - 40 * scale, 1.0f);
    const uint8_t* p = img.at(int(button.center().x), img.height - 1 - int(button.min.y + 4));
    EXPECT_TRUE(p[1] > p[0] + 40) << "button pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
}

TEST_F(DesktopInput, ClosingTheWindowEndsTheRunAndARestartKeepsTheWindow) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  run->frame();
  EXPECT_FALSE(backend().closeRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  run->frame();
  EXPECT_TRUE(backend().closeRequested());
  // Cleared so that the next check can only pass through the game's own quit call, which must set
  // the request without a frame in between.
  backend().clearCloseRequest();

  // Game code asking to quit ends the run too; a restart starts without the request.
  run->engine().device().quit();
  EXPECT_TRUE(backend().closeRequested());
  run->restart();
  EXPECT_FALSE(backend().closeRequested());
  EXPECT_EQ(&run->engine().device(), &backend().device()) << "the new run uses the window's device";
  run->frame();
  // The width set at the start is still there, so the restarted run draws in the same window.
  EXPECT_EQ(backend().snapshot(run->engine()).width, 1280);
}

}  // namespace
}  // namespace rh
