#include "backends/desktop/desktop_device.h"

#include <chrono>

#include <SDL.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

namespace rh {

namespace {

constexpr int kRumbleMilliseconds = 250;
// Exit codes of the middle process of openUrl (an opener's own codes are below them).
constexpr int kExecFailed = 125;
constexpr int kForkFailed = 126;
constexpr int kKilled = 127;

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
  auto log = [this](const std::string& line) {
    if (hooks_.log) hooks_.log(line);
  };
  if (!isSafeUrl(url)) {
    log("openUrl refused an unsafe link: " + url);
    return false;
  }
  // The opener's exec error comes back through this pipe; it closes by
  // itself when exec succeeds.
  int errPipe[2];
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    log("openUrl: cannot make a pipe: " + std::string(std::strerror(errno)));
    return false;
  }
  // The link goes to the opener as one argv entry, never through a shell.
  // Forking twice leaves the opener to init, so no zombie waits on us. The
  // middle process waits a short while for the opener: a missing one or one
  // that fails at once is reported; one still running then (a browser started
  // in the foreground) counts as opened.
  const char* argv[] = {config_.linkOpener.c_str(), url.c_str(), nullptr};
  const int waitMs = config_.openerWaitMs;
  const pid_t child = fork();
  if (child < 0) {
    close(errPipe[0]);
    close(errPipe[1]);
    log("openUrl: fork failed: " + std::string(std::strerror(errno)));
    return false;
  }
  if (child == 0) {
    const pid_t opener = fork();
    if (opener == 0) {
      execvp(argv[0], const_cast<char* const*>(argv));
      const int err = errno;
      (void)!write(errPipe[1], &err, sizeof err);
      _exit(kExecFailed);
    }
    close(errPipe[1]);
    if (opener < 0) _exit(kForkFailed);
    int status = 0;
    for (int waited = 0; waited < waitMs; waited += 10) {
      if (waitpid(opener, &status, WNOHANG) == opener)
        _exit(WIFEXITED(status) ? std::min(WEXITSTATUS(status), kExecFailed - 1) : kKilled);
      const timespec tick{0, 10'000'000};
      nanosleep(&tick, nullptr);
    }
    _exit(0);
  }
  close(errPipe[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execErr = 0;
  const bool execFailed = read(errPipe[0], &execErr, sizeof execErr) == ssize_t(sizeof execErr);
  close(errPipe[0]);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : kKilled;
  if (code == 0) return true;
  const std::string opener = "the link opener '" + config_.linkOpener + "'";
  if (execFailed) log("openUrl: " + opener + " could not be started: " + std::strerror(execErr));
  else if (code == kForkFailed) log("openUrl: " + opener + " could not be started: fork failed");
  else if (code == kKilled) log("openUrl: " + opener + " was killed");
  else log("openUrl: " + opener + " failed with exit code " + std::to_string(code));
  return false;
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

double DesktopDevice::utcNow() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace rh
