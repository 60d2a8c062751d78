#include "backends/desktop/desktop_device.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <string_view>

namespace rh {

namespace {

constexpr int kRumbleMilliseconds = 250;

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string languageNameForLocale(std::string_view language, std::string_view country) {
  const std::string lang = lower(language);
  const std::string region = lower(country);
  if (lang == "zh") {
    if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return "ChineseTraditional";
    return "ChineseSimplified";
  }
  static constexpr std::pair<const char*, const char*> kNames[] = {
      {"af", "Afrikaans"}, {"ar", "Arabic"},    {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
      {"ca", "Catalan"},   {"cs", "Czech"},     {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
      {"et", "Estonian"},  {"fo", "Faroese"},   {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
      {"el", "Greek"},     {"he", "Hebrew"},    {"hu", "Hungarian"},  {"is", "Icelandic"},  {"id", "Indonesian"},
      {"it", "Italian"},   {"ja", "Japanese"},  {"ko", "Korean"},     {"lv", "Latvian"},    {"lt", "Lithuanian"},
      {"nb", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},
      {"ru", "Russian"},   {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
      {"es", "Spanish"},   {"sv", "Swedish"},   {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"},
      {"vi", "Vietnamese"}, {"hi", "Hindi"},
  };
  for (const auto& [code, name] : kNames)
    if (lang == code) return name;
  return "Unknown";
}

DesktopDevice::DesktopDevice(DesktopDeviceConfig config, Hooks hooks)
    : config_(std::move(config)), hooks_(std::move(hooks)) {}

void DesktopDevice::vibrate() {
  if (hooks_.rumble && hooks_.rumble(kRumbleMilliseconds)) return;
  if (hooks_.log) hooks_.log("vibrate: no gamepad to rumble");
}

void DesktopDevice::setActivityIndicator(bool shown, int style) { indicatorShown_ = shown; }

std::string DesktopDevice::systemLanguage() const {
  if (!config_.language.empty()) return config_.language;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  std::string name = "English";  // what the game assumes when the system says nothing
  if (locales && locales[0].language)
    name = languageNameForLocale(locales[0].language, locales[0].country ? locales[0].country : "");
  SDL_free(locales);
  return name;
}

LocalDateTime DesktopDevice::localDateTime() const {
  // The one place the game reads the wall clock: the device's local time.
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return LocalDateTime{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, std::min(t.tm_sec, 59)};
}

bool DesktopDevice::openUrl(std::string url) {
  if (!isSafeUrl(url)) {
    if (hooks_.log) hooks_.log("openUrl refused an unsafe link: " + url);
    return false;
  }
  // The link goes to the opener as one argv entry, never through a shell.
  // Forking twice leaves the opener to init, so no zombie waits on us.
  const pid_t child = fork();
  if (child < 0) {
    if (hooks_.log) hooks_.log("openUrl: fork failed");
    return false;
  }
  if (child == 0) {
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      const char* argv[] = {config_.linkOpener.c_str(), url.c_str(), nullptr};
      execvp(argv[0], const_cast<char* const*>(argv));
      _exit(127);
    }
    _exit(grandchild > 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void DesktopDevice::setScreenSleep(bool allowed) {
  if (allowed) SDL_EnableScreenSaver();
  else SDL_DisableScreenSaver();
}

bool DesktopDevice::captureScreen(std::filesystem::path file) {
  if (!hooks_.capture) return false;
  return hooks_.capture(file);
}

void DesktopDevice::resetForRun() {
  quitRequested_ = false;
  indicatorShown_ = false;
}

}  // namespace rh
