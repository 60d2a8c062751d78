#pragma once
// A desktop backend shared by the tests of one program (a real window and GL
// context, under xvfb-run when the build found it; no sound device), and
// application runs drawn in it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_run.h"
#include "app/desktop_main.h"
#include "backends/desktop/desktop_backend.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {

inline std::filesystem::path desktopFixtureAssets() {
  return std::filesystem::path(RH_SOURCE_DIR) / "tests/fixtures/desktop";
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (backend_ || triedOpen_) return;
    triedOpen_ = true;
    DesktopOptions options;
    options.audio = false;
    std::string error;
    backend_ = DesktopBackend::open(options, error).release();
    openError_ = error;
  }
  void SetUp() override {
    if (backend_) return;
    // Without Xvfb the tests need a display of the session they run in.
    if (!RH_XVFB && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      GTEST_SKIP() << "no display, and xvfb-run was not found when the build was configured (Debian package xvfb): "
                   << openError_;
    FAIL() << "the desktop backend did not open: " << openError_;
  }
  DesktopBackend& backend() { return *backend_; }

  // A run of the fixture assets on the backend, started on `scene`.
  std::unique_ptr<AppRun> startRun(const std::string& scene) {
    AppRunOptions options;
    options.dataDir = dataDir_.path();
    options.assetsDir = desktopFixtureAssets();
    options.scene = scene;
    options.parts = {desktopRunPart(backend())};
    auto run = std::make_unique<AppRun>(std::move(options));
    EXPECT_EQ(run->startError(), "");
    return run;
  }

  // Sets the window to `w`×`h` and lets SDL deliver the size change.
  void resize(int w, int h) {
    SDL_SetWindowSize(backend().window().sdl(), w, h);
    for (int i = 0; i < 20 && backend().window().drawableSize() != glm::ivec2(w, h); ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
    }
  }

  // Kept for the whole program: SDL video starts once per process.
  static inline DesktopBackend* backend_ = nullptr;
  static inline bool triedOpen_ = false;
  static inline std::string openError_;

 private:
  TempDir dataDir_{"desktop"};
};

}  // namespace rh::test
