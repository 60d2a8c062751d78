#pragma once
// The stored-settings store: ints, floats and strings under case-sensitive keys,
// kept in <dataDir>/settings.db. Reads come from memory; every set is written
// through at once (survives a crash of the game); save() makes it survive power loss.
// Single-threaded, like the rest of the main loop.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Log;

// The values are the codes in the file's type column: never renumber them.
enum class SettingType { Int = 0, Float = 1, String = 2 };

class Settings {
 public:
  static constexpr const char* kFileName = "settings.db";
  static constexpr int kSchemaVersion = 1;  // PRAGMA user_version of the file

  // Opens or creates <dataDir>/settings.db (creating dataDir if missing). A file that
  // is not a valid store is moved aside and a fresh one started; if no database can
  // be used at all the store keeps working from memory and says so through the log.
  Settings(std::filesystem::path dataDir, Log& log);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // A set with another type than the stored one replaces value and type.
  void setInt(std::string_view key, int value);
  int getInt(std::string_view key, int defaultValue = 0) const;
  // Non-finite values (NaN, infinities) are refused: an error is logged, nothing changes.
  void setFloat(std::string_view key, float value);
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  void setString(std::string_view key, std::string_view value);
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;
  bool hasKey(std::string_view key) const;

  // Makes every set so far durable against power loss (checkpoint + fsync); logs an
  // error if that failed or there is no database.
  void save();

  // For tools, automation and tests.
  std::optional<SettingType> typeOf(std::string_view key) const;
  std::vector<std::string> keys() const;  // sorted bytewise
  const std::filesystem::path& path() const;  // <dataDir>/settings.db
  bool ok() const;  // false: no database, sets live in memory only

  // Where a bad file is moved: "<file>.corrupt-<stamp>", or with "-2", "-3"... appended
  // when that name or one of its -wal/-shm side names already exists.
  static std::filesystem::path asidePath(const std::filesystem::path& file, std::string_view stamp);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rh
