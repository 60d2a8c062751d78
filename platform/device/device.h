#pragma once
// Services of the device the game runs on: vibration, the activity indicator,
// system language and platform name, local time, links, quitting, screen sleep,
// screenshots and the data folder. Game code calls the Device the engine holds;
// the backend chosen at start-up provides it (headless: a recording double).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rh {

// Local wall-clock time as the device reports it (no time zone).
struct LocalDateTime {
  int year = 2000;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Device {
 public:
  virtual ~Device() = default;

  virtual void vibrate() = 0;
  // `style` is the platform's indicator style number (0 = default).
  virtual void setActivityIndicator(bool shown, int style) = 0;
  // "English", "Chinese", "ChineseSimplified", "ChineseTraditional", ...
  virtual std::string systemLanguage() const = 0;
  // "Android", "Desktop", ...
  virtual std::string platformName() const = 0;
  virtual LocalDateTime localDateTime() const = 0;
  // Seconds since 1970-01-01 UTC, with fractions: the pacing clock of the ad
  // hooks. Real UTC in the window; headless it starts at a fixed instant and
  // advances with the run's unscaled time, never with the time scale.
  virtual double utcNow() const = 0;
  // Opens the link in the browser if isSafeUrl accepts it. False when it was
  // refused or the device could not hand it on (no opener, the opener
  // failed), so the caller can tell the player; the reason is logged.
  virtual bool openUrl(std::string url) = 0;
  // Asks the application to end after the current frame.
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  virtual void setScreenSleep(bool allowed) = 0;
  // Writes the next rendered frame as PNG; false when there is no renderer or it fails.
  virtual bool captureScreen(std::filesystem::path file) = 0;
  // Where stored settings, analytics logs and screenshots go.
  virtual std::filesystem::path dataFolder() const = 0;
};

// True only for http:// or https:// links (scheme in any case) with a host
// part and nothing but printable ASCII: no control characters, spaces or raw
// non-ASCII bytes (percent-encode those).
bool isSafeUrl(std::string_view url);

// The `--data-dir` value if given, else $XDG_DATA_HOME/railhaven (when that is an
// absolute path), else $HOME/.local/share/railhaven. Created if missing; returned
// absolute. Throws std::runtime_error with the path and reason when no folder can
// be found or made (an empty `--data-dir` value is such an error).
std::filesystem::path resolveDataFolder(std::optional<std::filesystem::path> commandLineDir);

}  // namespace rh
