#pragma once
// The stored-settings store: ints, floats and strings under case-sensitive keys,
// kept in <dataDir>/settings.db. Reads come from memory; every set is written
// through at once (survives a crash of the game) and says whether it got there; a
// write the database refuses waits and is retried; save() makes everything survive
// power loss, or says it could not. Single-threaded, like the rest of the main loop.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Log;

// The values are the codes in the file's type column: never renumber them.
enum class SettingType { Int = 0, Float = 1, String = 2 };

// What became of one set. Every outcome but Refused changes the value reads return.
enum class WriteResult {
  Stored,     // in the database: survives a crash of the game
  Pending,    // the database refused it for now (disk full, file locked); retried on the next set or save
  NotStored,  // this run has no writable database (read-only, unusable): memory only
  Refused,    // nothing changed (a non-finite float)
};

// What the store can do with the file it opened.
enum class StoreMode {
  ReadWrite,   // sets are written through
  ReadOnly,    // the stored values were read, sets live in memory only
  MemoryOnly,  // no database could be used; starts empty, sets live in memory only
};

class Settings {
 public:
  static constexpr const char* kFileName = "settings.db";
  static constexpr int kSchemaVersion = 1;  // PRAGMA user_version of the file

  // Opens or creates <dataDir>/settings.db (creating dataDir if missing). A file that
  // is not a valid store is moved aside and a fresh one started; if no database can
  // be used at all the store keeps working from memory and says so through the log.
  // Paths are plain strings here so that game code including this header does
  // not pay for <filesystem>; a std::filesystem::path converts implicitly.
  Settings(const std::string& dataDir, Log& log);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // A set with another type than the stored one replaces value and type.
  WriteResult setInt(std::string_view key, int value);
  int getInt(std::string_view key, int defaultValue = 0) const;
  // Non-finite values (NaN, infinities) are refused: an error is logged, nothing changes.
  WriteResult setFloat(std::string_view key, float value);
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  WriteResult setString(std::string_view key, std::string_view value);
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;
  bool hasKey(std::string_view key) const;

  // Writes what is still pending, then makes every set so far durable against power
  // loss (checkpoint + fsync). False, with an error logged and problem() saying why,
  // unless every value is on stable storage.
  bool save();

  // For tools, automation and tests.
  std::optional<SettingType> typeOf(std::string_view key) const;
  std::vector<std::string> keys() const;  // sorted bytewise
  std::string path() const;  // <dataDir>/settings.db
  bool ok() const;  // mode() == ReadWrite
  StoreMode mode() const;
  size_t pendingCount() const;  // keys whose latest value is not in the database yet
  // Why the last write or save failed, or why this run cannot write; empty when all is well.
  const std::string& problem() const;

  // Test hook: true caps the file at its current number of pages, so a set that needs
  // a new page fails as on a full disk; false lifts the cap.
  void setDiskFullForTest(bool full);

  // Where a bad file is moved: "<file>.corrupt-<stamp>", or with "-2", "-3"... appended
  // when that name or one of its -wal/-shm side names already exists.
  static std::string asidePath(const std::string& file, std::string_view stamp);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rh
