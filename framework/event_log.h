#pragma once
// The event log: one plain-text file, EventLog.txt in the data folder, to
// which code appends lines tagged with a type's full name:
//   [2024-06-01 12:00:00]MenuManager - Opened
// Each Log opens the file for appending, writes the whole line with one
// write and closes it, so a line is complete on disk once Log has returned
// (no flush to the disk itself, nothing kept to write later). The game never
// truncates or rotates the file. LogSettings switches the log on or off for
// the run and makes sure the file exists.
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/singleton.h"

namespace rh::Pv_Logger {

class Logger {
 public:
  // Whether Log writes anything; true at the start of every run.
  static inline RunStatic<bool> IsActivated{true};

  // Appends one line tagged with T's full name (`type` itself is not
  // written). False only when the file could not be written: then one error
  // line names the path and the reason. Line breaks in `message` are written
  // as blanks, so an entry stays one line.
  template <class T>
  static bool Log(std::string_view type, std::string_view message) {
    (void)type;
    return write(fullTypeName<T>(), message);
  }

  static bool write(std::string_view tag, std::string_view message);
  // The whole line, line end included, as Log writes it.
  static std::string line(std::string_view tag, std::string_view message);
  static std::filesystem::path filePath();
  // Makes an empty file when there is none; an existing one is left as it is.
  static bool ensureFile();
};

class LogSettings final : public Singleton<LogSettings> {
 public:
  static constexpr const char* kFullName = "Pv_Logger.LogSettings";
  static constexpr const char* kTypeName = shortTypeName(kFullName);

  bool isActive = true;

  void onCreate() override {
    Logger::IsActivated = isActive;
    Logger::ensureFile();
  }

  static void bind(auto& b) { b.field("isActive", &LogSettings::isActive); }
};

}  // namespace rh::Pv_Logger
