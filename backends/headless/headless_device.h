#pragma once
// The device of headless runs: answers from injected values and records every
// game-facing call (kind and arguments, in order) for tests and automation.
// There is no renderer, so screenshots fail; links are not opened.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/device/device.h"

namespace rh {

struct HeadlessDeviceConfig {
  std::string language = "English";                // systemLanguage()
  std::string platform = "Desktop";                // platformName(): behave as the desktop build
  LocalDateTime dateTime{2024, 6, 1, 12, 0, 0};    // localDateTime(): fixed until set
  std::filesystem::path dataFolder;                // dataFolder(); the app passes resolveDataFolder()
  double utcStart = 1717243200.0;                  // utcNow() at unscaled time 0: 2024-06-01T12:00:00Z
  const Clock* clock = nullptr;                    // utcNow() advances with its unscaled time; none: fixed
};

// One recorded call: kind is the function name, args its arguments as text
// (bools "true"/"false", numbers in decimal, paths in generic form).
struct DeviceCall {
  std::string kind;
  std::vector<std::string> args;
  // "setActivityIndicator(true, 2)"
  std::string text() const;
  friend bool operator==(const DeviceCall&, const DeviceCall&) = default;
};

class HeadlessDevice final : public Device {
 public:
  explicit HeadlessDevice(HeadlessDeviceConfig config = {});

  void vibrate() override;
  void setActivityIndicator(bool shown, int style) override;
  std::string systemLanguage() const override;
  std::string platformName() const override;
  LocalDateTime localDateTime() const override;
  double utcNow() const override;  // not recorded: the ad hooks read it at every request
  bool openUrl(std::string url) override;  // records; true when isSafeUrl accepts it
  void quit() override;
  bool quitRequested() const override { return quitRequested_; }  // not recorded: the engine polls it
  void setScreenSleep(bool allowed) override;
  bool captureScreen(std::filesystem::path file) override;  // records; false: no renderer
  std::filesystem::path dataFolder() const override;

  // ---- injection ----
  void setSystemLanguage(std::string language) { config_.language = std::move(language); }
  void setPlatformName(std::string platform) { config_.platform = std::move(platform); }
  void setLocalDateTime(const LocalDateTime& dateTime) { config_.dateTime = dateTime; }
  void setDataFolder(std::filesystem::path folder) { config_.dataFolder = std::move(folder); }
  void setClock(const Clock* clock) { config_.clock = clock; }

  // ---- the record ----
  const std::vector<DeviceCall>& calls() const { return calls_; }
  std::vector<DeviceCall> calls(std::string_view kind) const;
  // Forgets the record and the quit request; injected values stay.
  void reset();

 private:
  void record(std::string kind, std::vector<std::string> args = {}) const;

  HeadlessDeviceConfig config_;
  bool quitRequested_ = false;
  // Queries are recorded too, from const members: the record is not device state.
  mutable std::vector<DeviceCall> calls_;
};

}  // namespace rh
