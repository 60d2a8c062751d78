/*
 * Stands in for a device by writing requests down as DeviceCall entries, with their arguments as
 * text, and answering from the config. calls() picks entries of one kind from that log and reset()
 * empties it.
 */
#include "backends/headless/headless_device.h"

namespace rh {

namespace {
std::string boolText(bool b) { return b ? "true" : "false"; }
}  // namespace

// Gives the call as it would be written in code, for example "setActivityIndicator(true, 2)".
std::string DeviceCall::text() const {
  std::string out = kind + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += args[i];
  }
  return out + ")";
}

HeadlessDevice::HeadlessDevice(HeadlessDeviceConfig config) : config_(std::move(config)) {}

// Const, so that plain queries such as systemLanguage() leave an entry too.
void HeadlessDevice::record(std::string kind, std::vector<std::string> args) const {
  calls_.push_back(DeviceCall{std::move(kind), std::move(args)});
}

void HeadlessDevice::vibrate() { record("vibrate"); }

void HeadlessDevice::setActivityIndicator(bool shown, int style) {
  record("setActivityIndicator", {boolText(shown), std::to_string(style)});
}

std::string HeadlessDevice::systemLanguage() const {
  record("systemLanguage");
  return config_.language;
}

std::string HeadlessDevice::platformName() const {
  record("platformName");
  return config_.platform;
}

LocalDateTime HeadlessDevice::localDateTime() const {
  record("localDateTime");
  return config_.dateTime;
}

bool HeadlessDevice::openUrl(std::string url) {
  // Checked before the next line moves the string away. No page is opened; the result only tells
  // whether the address passed the check.
  const bool safe = isSafeUrl(url);
  record("openUrl", {std::move(url)});
  return safe;
}

void HeadlessDevice::quit() {
  record("quit");
  quitRequested_ = true;
}

void HeadlessDevice::setScreenSleep(bool allowed) { record("setScreenSleep", {boolText(allowed)}); }

bool HeadlessDevice::captureScreen(std::filesystem::path file) {
  record("captureScreen", {file.generic_string()});
  // No picture is written, so the capture reports failure.
  return false;
}

std::filesystem::path HeadlessDevice::dataFolder() const {
  record("dataFolder");
  return config_.dataFolder;
}

std::vector<DeviceCall> HeadlessDevice::calls(std::string_view kind) const {
  std::vector<DeviceCall> out;
  for (const DeviceCall& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

void HeadlessDevice::reset() {
  // The config and its clock stay as they are.
  calls_.clear();
  quitRequested_ = false;
}

double HeadlessDevice::utcNow() const {
  // Without a clock, time stands still at utcStart; with one, a start of 1000 and 2.5 elapsed
  // seconds give 1002.5. This query is not recorded.
  return config_.utcStart + (config_.clock ? config_.clock->unscaledTime() : 0.0);
}

}  // namespace rh
