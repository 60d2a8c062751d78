/*
 * Checks the device used without a window, which writes down the calls made to it and answers from
 * values given in its configuration or set later. The tests drive it as the game would, then read
 * the record back as text or as structured calls. Resetting clears the record and the quit request
 * but leaves the configured answers.
 */
#include "backends/headless/headless_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rh {
namespace {

// Flattens the record to strings such as "setActivityIndicator(true, 2)", so a mismatch shows
// readable lines.
std::vector<std::string> texts(const std::vector<DeviceCall>& calls) {
  std::vector<std::string> out;
  for (const DeviceCall& c : calls) out.push_back(c.text());
  return out;
}

TEST(HeadlessDevice, RecordsEveryCallInOrder) {
  HeadlessDeviceConfig config;
  config.dataFolder = "/tmp/rh-data";
  HeadlessDevice device(config);
  Device& d = device;  // the game only sees the interface
  d.vibrate();
  d.setActivityIndicator(true, 2);
  EXPECT_EQ(d.systemLanguage(), "English");
  EXPECT_EQ(d.platformName(), "Desktop");
  EXPECT_TRUE(d.openUrl("https://example.com/privacy"));
  // The refused link is still recorded, as the list below requires, and so is the failed screen
  // capture.
  EXPECT_FALSE(d.openUrl("file:///etc/passwd"));
  d.setScreenSleep(false);
  EXPECT_FALSE(d.captureScreen("shots/menu.png"));
  EXPECT_EQ(d.dataFolder(), "/tmp/rh-data");
  d.setActivityIndicator(false, 0);
  d.vibrate();
  EXPECT_FALSE(d.quitRequested());
  d.quit();
  EXPECT_TRUE(d.quitRequested());

  const std::vector<std::string> expected{
      "vibrate()",
      "setActivityIndicator(true, 2)",
      "systemLanguage()",
      "platformName()",
      "openUrl(https://example.com/privacy)",
      "openUrl(file:///etc/passwd)",
      "setScreenSleep(false)",
      "captureScreen(shots/menu.png)",
      "dataFolder()",
      "setActivityIndicator(false, 0)",
      "vibrate()",
      "quit()",
  };
  // The list must match in full and in order, questions included. quitRequested() was called twice
  // above and is absent, so asking it leaves no trace.
  EXPECT_EQ(texts(device.calls()), expected);
  EXPECT_EQ(device.calls("vibrate").size(), 2u);
  // Filtering by name keeps call order, so index 1 is the second openUrl, the refused one.
  EXPECT_EQ(device.calls("openUrl")[1], (DeviceCall{"openUrl", {"file:///etc/passwd"}}));
}

TEST(HeadlessDevice, AnswersWithInjectedValues) {
  const LocalDateTime newYear{2025, 1, 1, 0, 0, 5};
  HeadlessDeviceConfig config;
  config.language = "ChineseSimplified";
  config.platform = "Android";
  config.dateTime = newYear;
  HeadlessDevice device(config);
  EXPECT_EQ(device.systemLanguage(), "ChineseSimplified");
  EXPECT_EQ(device.platformName(), "Android");
  EXPECT_EQ(device.localDateTime(), newYear);
  EXPECT_EQ(device.localDateTime(), newYear);  // fixed: it does not tick by itself

  const LocalDateTime later{2025, 1, 2, 23, 59, 59};
  // Values set after construction replace the configured ones from the next question on.
  device.setLocalDateTime(later);
  device.setSystemLanguage("ChineseTraditional");
  device.setPlatformName("Desktop");
  device.setDataFolder("/data");
  EXPECT_EQ(device.localDateTime(), later);
  EXPECT_EQ(device.systemLanguage(), "ChineseTraditional");
  EXPECT_EQ(device.platformName(), "Desktop");
  EXPECT_EQ(device.dataFolder(), "/data");
}

TEST(HeadlessDevice, DefaultsToAFixedDate) {
  // Two separate devices agree, so the default does not come from the clock and tests stay
  // repeatable.
  const LocalDateTime a = HeadlessDevice().localDateTime();
  const LocalDateTime b = HeadlessDevice().localDateTime();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, (LocalDateTime{2024, 6, 1, 12, 0, 0}));
}

TEST(HeadlessDevice, ResetForgetsTheRecordAndTheQuit) {
  HeadlessDeviceConfig config;
  config.language = "Chinese";
  HeadlessDevice device(config);
  device.vibrate();
  device.quit();
  device.reset();
  // Checked before systemLanguage() below, which would itself add a call to the record.
  EXPECT_TRUE(device.calls().empty());
  EXPECT_FALSE(device.quitRequested());
  EXPECT_EQ(device.systemLanguage(), "Chinese");
}

}  // namespace
}  // namespace rh
