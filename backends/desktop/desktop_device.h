#pragma once
// The device of the desktop build: gamepad rumble for vibration, a spinner
// overlay for the activity indicator, links opened with xdg-open (a missing
// or failing opener is logged and answered false), the real
// local clock, screen-saver control and screenshots of the rendered frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/device/device.h"

namespace rh {

struct DesktopDeviceConfig {
  std::filesystem::path dataFolder;
  std::string linkOpener = "xdg-open";  // program given the link as its only argument
  int openerWaitMs = 1500;              // how long openUrl waits to see the opener fail
  std::string language;                 // empty: the system's preferred locale
};

// The game's language name for a locale ("en_GB" → "English", "zh_TW" →
// "ChineseTraditional"); "Unknown" for languages the game has no name for.
std::string languageNameForLocale(std::string_view language, std::string_view country);

class DesktopDevice final : public Device {
 public:
  // Hooks into the rest of the backend (the window's renderer and input).
  struct Hooks {
    std::function<bool(int milliseconds)> rumble;                  // false: no pad
    std::function<bool(const std::filesystem::path&)> capture;     // renders and writes a PNG
    std::function<void(const std::string&)> log;                   // diagnostic lines
  };

  DesktopDevice(DesktopDeviceConfig config, Hooks hooks);

  void vibrate() override;
  void setActivityIndicator(bool shown, int style) override;
  std::string systemLanguage() const override;
  std::string platformName() const override { return "Desktop"; }
  LocalDateTime localDateTime() const override;
  double utcNow() const override;  // the system's real UTC
  bool openUrl(std::string url) override;
  void quit() override { quitRequested_ = true; }
  bool quitRequested() const override { return quitRequested_; }
  void setScreenSleep(bool allowed) override;
  bool captureScreen(std::filesystem::path file) override;
  std::filesystem::path dataFolder() const override { return config_.dataFolder; }

  bool activityIndicatorShown() const { return indicatorShown_; }
  // A new application run starts without the old run's quit request or spinner.
  void resetForRun();

 private:
  DesktopDeviceConfig config_;
  Hooks hooks_;
  bool quitRequested_ = false;
  bool indicatorShown_ = false;
};

}  // namespace rh
