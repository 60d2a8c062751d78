/*
 * Checks the desktop device and the locale-to-name function with no window and no gamepad. The
 * device reaches the outside through a config and a set of hooks, so tests either pass lambdas
 * that record what happened or leave the hooks empty. Link opening is different: it starts a real
 * script in a temporary directory and reads back what that script wrote. The script runs detached,
 * so its result has to be waited for.
 */
#include "backends/desktop/desktop_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "tests/settings/temp_dir.h"

namespace rh {
namespace {

// The rows "EN" and "hk" pin that case does not matter in either part. An empty country falls back
// to the language alone, so "zh" gives ChineseSimplified, while an unlisted or empty language
// gives "Unknown".
TEST(LanguageName, MapsLocalesToTheGamesNames) {
  const struct {
    const char* language;
    const char* country;
    const char* name;
  } cases[] = {{"en", "GB", "English"},   {"EN", "", "English"},           {"zh", "CN", "ChineseSimplified"},
               {"zh", "", "ChineseSimplified"}, {"zh", "TW", "ChineseTraditional"}, {"zh", "hk", "ChineseTraditional"},
               {"de", "AT", "German"},    {"pt", "BR", "Portuguese"},      {"xx", "", "Unknown"},
               {"", "", "Unknown"}};
  for (const auto& c : cases) EXPECT_EQ(languageNameForLocale(c.language, c.country), c.name) << c.language << "_" << c.country;
}

// The opener is a script that writes its arguments, one per line, to a file.
class LinkOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    opener = dir.path() / "opener.sh";
    record = dir.path() / "args.txt";
    // The script writes to a .tmp name and then renames it, so once the record exists it is
    // complete and waitForRecord cannot read half of it.
    test::writeBytes(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() +
                                 ".tmp' && mv '" + record.string() + ".tmp' '" + record.string() + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    DesktopDeviceConfig config;
    config.linkOpener = opener.string();
    device = std::make_unique<DesktopDevice>(config, DesktopDevice::Hooks{{}, {}, [this](const std::string& l) { logged += l + "\n"; }});
  }
  // The opener runs detached; wait for its record.
  std::string waitForRecord() {
    // Gives up after 200 polls of 10 ms, about two seconds, so an opener that never runs fails the
    // comparison instead of hanging the test.
    for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return test::readBytes(record);
  }
  test::TempDir dir{"desktop-device"};
  std::filesystem::path opener, record;
  std::unique_ptr<DesktopDevice> device;
  std::string logged;
};

TEST_F(LinkOpening, PassesTheLinkAsOneArgumentWithoutAShell) {
  const std::filesystem::path marker = dir.path() / "pwned";
  // A shell would expand the $(...) and create the marker file. ${IFS} takes the place of the
  // blank, since a link with a literal space is refused.
  const std::string url = "https://example.test/a?b=1&c=$(touch${IFS}" + marker.string() + ")';x=`id`";
  ASSERT_TRUE(isSafeUrl(url));
  EXPECT_TRUE(device->openUrl(url));
  EXPECT_EQ(waitForRecord(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(LinkOpening, RefusesWhatIsNotAWebLink) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b.test", "-help",
                          "http://x.test/\n"}) {
    EXPECT_FALSE(device->openUrl(url)) << url;
  }
  // The opener is detached, so a false return alone does not show that nothing was started; the
  // pause gives a wrongly launched script time to leave its record.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(record)) << "the opener never ran";
  EXPECT_NE(logged.find("unsafe link"), std::string::npos);
}

TEST(DesktopDevice, VibrationFallsBackToALogLineWithoutAPad) {
  std::string logged;
  int rumbles = 0;
  // The first hook reports whether a pad rumbled. False leads to the log line; true, as with the
  // second device, must leave the log empty.
  DesktopDevice noPad({}, {[](int) { return false; }, {}, [&](const std::string& l) { logged += l; }});
  noPad.vibrate();
  EXPECT_NE(logged.find("no gamepad"), std::string::npos);
  logged.clear();
  DesktopDevice pad({}, {[&](int ms) { ++rumbles; return ms > 0; }, {}, [&](const std::string& l) { logged += l; }});
  pad.vibrate();
  EXPECT_EQ(rumbles, 1);
  EXPECT_EQ(logged, "");
}

TEST(DesktopDevice, LocalTimeIsTheRealClock) {
  DesktopDevice device({}, {});
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  const LocalDateTime d = device.localDateTime();
  // tm_year counts from 1900 and tm_mon from 0, while LocalDateTime holds the calendar year and a
  // month from 1.
  EXPECT_EQ(d.year, t.tm_year + 1900);
  EXPECT_EQ(d.month, t.tm_mon + 1);
  // A minute boundary may pass between the two reads.
  EXPECT_LE(std::abs((d.hour * 60 + d.minute) - (t.tm_hour * 60 + t.tm_min)), 1);
}

TEST(DesktopDevice, QuitAndSpinnerAreForgottenByANewRun) {
  DesktopDevice device({}, {});
  device.quit();
  device.setActivityIndicator(true, 0);
  EXPECT_TRUE(device.quitRequested());
  EXPECT_TRUE(device.activityIndicatorShown());
  device.resetForRun();
  EXPECT_FALSE(device.quitRequested());
  EXPECT_FALSE(device.activityIndicatorShown());
  EXPECT_FALSE(device.captureScreen("x.png")) << "no renderer hooked in";
}

}  // namespace
}  // namespace rh
