/*
 * Holds the two device helpers that need no backend: a filter for links and the choice of the data
 * folder. The link filter works on the text alone, while the folder choice reads the environment,
 * touches the disk and throws on failure.
 */
#include "platform/device/device.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace rh {

namespace {

// Only text is folded to lower case, so the prefix must already be lower case to match.
bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

const char* nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

bool isSafeUrl(std::string_view url) {
  size_t hostStart = 0;
  if (startsWithNoCase(url, "https://")) hostStart = 8;
  else if (startsWithNoCase(url, "http://")) hostStart = 7;
  else return false;
  if (url.size() == hostStart) return false;
  const char first = url[hostStart];
  if (first == '/' || first == '?' || first == '#') return false;
  for (const char ch : url) {
    // Where char is signed, bytes from 0x80 up would be negative; the cast keeps both comparisons
    // meaningful.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

std::filesystem::path resolveDataFolder(std::optional<std::filesystem::path> commandLineDir) {
  namespace fs = std::filesystem;
  fs::path dir;
  if (commandLineDir) {
    if (commandLineDir->empty()) throw std::runtime_error("--data-dir: the folder name is empty");
    dir = *commandLineDir;
  } else if (const char* xdg = nonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
    // The XDG base directory rules say to ignore a relative value.
    dir = fs::path(xdg) / "railhaven";
  } else if (const char* home = nonEmptyEnv("HOME")) {
    dir = fs::path(home) / ".local" / "share" / "railhaven";
  } else {
    throw std::runtime_error("no data folder: give --data-dir, or set XDG_DATA_HOME or HOME");
  }

  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) throw std::runtime_error("cannot create data folder " + dir.string() + ": " + ec.message());
  // A relative folder is pinned to the current working directory, so a later directory change does
  // not move it.
  return fs::absolute(dir);
}

}  // namespace rh
