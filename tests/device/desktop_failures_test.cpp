// What the desktop device and the screenshot writer answer when the system
// fails them: a missing or failing link opener, a full disk.
#include <gtest/gtest.h>

#include <chrono>

#include "backends/desktop/desktop_device.h"
#include "backends/desktop/screenshot.h"
#include "tests/settings/temp_dir.h"

namespace rh {
namespace {

struct OpenerCase {
  const char* name;
  std::string script;  // the opener's body; empty: an opener that does not exist
  int waitMs;
  bool opened;
  const char* logged;  // expected in the log ("" = nothing logged)
};

// Missing and failing openers were once reported as opened links.
TEST(DesktopLinks, OpenUrlAnswersWhetherTheOpenerRan) {
  const OpenerCase cases[] = {
      {"works", "exit 0", 1500, true, ""},
      {"missing", "", 1500, false, "could not be started: No such file or directory"},
      {"fails", "exit 3", 1500, false, "failed with exit code 3"},
      {"killed", "kill -9 $$", 1500, false, "was killed"},
      // A browser started in the foreground is still running when the wait ends: opened.
      {"still running", "sleep 5", 100, true, ""},
  };
  test::TempDir dir("desktop-links");
  for (const OpenerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path opener = dir.path() / (std::string(c.name) + ".sh");
    if (!c.script.empty()) {
      test::writeBytes(opener, "#!/bin/sh\n" + c.script + "\n");
      std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }
    DesktopDeviceConfig config;
    config.linkOpener = opener.string();
    config.openerWaitMs = c.waitMs;
    std::string logged;
    DesktopDevice device(config, DesktopDevice::Hooks{{}, {}, [&](const std::string& l) { logged += l + "\n"; }});
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(device.openUrl("https://example.test/privacy"), c.opened);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 1.4);
    if (*c.logged) {
      EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    } else {
      EXPECT_EQ(logged, "");
    }
  }
}

// A full disk once left an empty file behind a success.
TEST(Screenshots, AFailedWriteIsAnErrorWithTheReason) {
  RgbaImage image;
  image.width = image.height = 4;
  image.pixels.assign(4 * 4 * 4, 200);
  std::string error;
  EXPECT_FALSE(writePng("/dev/full", image, error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");

  test::TempDir dir("screenshots");
  error.clear();
  ASSERT_TRUE(writePng(dir.path() / "ok.png", image, error)) << error;
  const RgbaImage back = readPng(dir.path() / "ok.png", error);
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(back.pixels, image.pixels);
}

}  // namespace
}  // namespace rh
