#include "platform/settings/settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "tests/settings/temp_dir.h"

namespace rh {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

using Value = std::variant<int, float, std::string>;

struct Entry {
  std::string key;
  Value value;
};

std::string bytes0to255() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += char(i);
  return s;
}

// Edge values of every type, under keys that are themselves awkward.
const std::vector<Entry>& roundTripTable() {
  static const std::vector<Entry> table = {
      {"int min", INT_MIN},
      {"int max", INT_MAX},
      {"int zero", 0},
      {"int minus one", -1},
      {"HighScoreDB", 123456},
      {"float zero", 0.0f},
      {"float negative zero", -0.0f},
      {"float smallest normal", FLT_MIN},
      {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
      {"float max", FLT_MAX},
      {"float lowest", -FLT_MAX},
      {"float tenth", 0.1f},
      {"float third", 1.0f / 3.0f},
      {"string empty", std::string()},
      {"string chinese", std::string("你好")},
      {"string quotes", std::string("it's \"quoted\"'); DROP TABLE settings; --")},
      {"string controls", std::string("line\nbreak\ttab\r")},
      {"string every byte", bytes0to255()},
      {"string not utf8", std::string("\xff\xfe\xc3")},
      {"string long", std::string(100000, 'x')},
      {"Sound Status", std::string("True")},
      {"", std::string("empty key")},
      {"key with 'quote' and \"double\"", 7},
      {"你好", 8},
      {std::string("nul\0inside", 10), 9},
  };
  return table;
}

void apply(Settings& s, const Entry& e) {
  if (auto* i = std::get_if<int>(&e.value)) s.setInt(e.key, *i);
  if (auto* f = std::get_if<float>(&e.value)) s.setFloat(e.key, *f);
  if (auto* str = std::get_if<std::string>(&e.value)) s.setString(e.key, *str);
}

// What the store holds for `key`, read back through the typed getters.
std::optional<Value> readBack(const Settings& s, const std::string& key) {
  std::optional<SettingType> type = s.typeOf(key);
  if (!type) return std::nullopt;
  switch (*type) {
    case SettingType::Int: return s.getInt(key, -77);
    case SettingType::Float: return s.getFloat(key, -77.0f);
    case SettingType::String: return s.getString(key, "<default>");
  }
  return std::nullopt;
}

// Floats compare by bits so -0.0 and 0.0 are different.
::testing::AssertionResult sameValue(const Value& want, const std::optional<Value>& got) {
  if (!got) return ::testing::AssertionFailure() << "key missing";
  if (want.index() != got->index())
    return ::testing::AssertionFailure() << "type " << got->index() << " instead of " << want.index();
  if (auto* f = std::get_if<float>(&want)) {
    if (std::bit_cast<uint32_t>(*f) != std::bit_cast<uint32_t>(std::get<float>(*got)))
      return ::testing::AssertionFailure() << "float " << std::get<float>(*got) << " instead of " << *f;
  } else if (want != *got) {
    return ::testing::AssertionFailure() << "value differs";
  }
  return ::testing::AssertionSuccess();
}

size_t errors(const Log& log) { return log.count(LogLevel::Error); }

std::vector<fs::path> asideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  static const std::regex name(R"(settings\.db\.corrupt-[0-9]{8}-[0-9]{6}(-[0-9]+)?)");
  for (const auto& e : fs::directory_iterator(dir))
    if (std::regex_match(e.path().filename().string(), name)) out.push_back(e.path());
  return out;
}

void sql(const fs::path& file, const std::string& statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

TEST(Settings, FreshStoreIsEmptyAndQuiet) {
  TempDir tmp;
  Log log;
  Settings s(tmp.path() / "new" / "folder", log);
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(s.path(), tmp.path() / "new" / "folder" / "settings.db");
  EXPECT_TRUE(fs::exists(s.path()));
  EXPECT_TRUE(s.keys().empty());
  EXPECT_EQ(errors(log), 0u);
  EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

TEST(Settings, ValuesRoundTripInSessionAndAcrossReopen) {
  TempDir tmp;
  Log log;
  {
    Settings s(tmp.path(), log);
    for (const Entry& e : roundTripTable()) apply(s, e);
    for (const Entry& e : roundTripTable()) EXPECT_TRUE(sameValue(e.value, readBack(s, e.key))) << e.key;
  }
  Settings s(tmp.path(), log);
  for (const Entry& e : roundTripTable()) EXPECT_TRUE(sameValue(e.value, readBack(s, e.key))) << e.key;
  EXPECT_EQ(s.keys().size(), roundTripTable().size());
  EXPECT_EQ(errors(log), 0u);
}

TEST(Settings, SavedValuesSurviveReopen) {
  TempDir tmp;
  Log log;
  {
    Settings s(tmp.path(), log);
    s.setInt("TruckSelected", 3);
    s.save();
    s.setString("Sound Status", "False");
    s.save();
  }
  Settings s(tmp.path(), log);
  EXPECT_EQ(s.getInt("TruckSelected"), 3);
  EXPECT_EQ(s.getString("Sound Status"), "False");
  EXPECT_EQ(errors(log), 0u);
}

TEST(Settings, KeysAreCaseSensitive) {
  TempDir tmp;
  Log log;
  {
    Settings s(tmp.path(), log);
    s.setInt("HighScoreDB", 500);
    s.setInt("highscoredb", 7);
    EXPECT_FALSE(s.hasKey("HIGHSCOREDB"));
  }
  Settings s(tmp.path(), log);
  EXPECT_EQ(s.getInt("HighScoreDB"), 500);
  EXPECT_EQ(s.getInt("highscoredb"), 7);
  EXPECT_EQ(s.getInt("HIGHSCOREDB", -1), -1);
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"HighScoreDB", "highscoredb"}));
}

TEST(Settings, MissingKeysReadDefaults) {
  TempDir tmp;
  Log log;
  Settings s(tmp.path(), log);
  EXPECT_FALSE(s.hasKey("TrainDB"));
  EXPECT_EQ(s.getInt("TrainDB"), 0);
  EXPECT_EQ(s.getInt("TrainDB", 42), 42);
  EXPECT_EQ(s.getFloat("Volume"), 0.0f);
  EXPECT_EQ(s.getFloat("Volume", 0.75f), 0.75f);
  EXPECT_EQ(s.getString("Sound Status"), "");
  EXPECT_EQ(s.getString("Sound Status", "True"), "True");
  EXPECT_EQ(s.typeOf("TrainDB"), std::nullopt);
}

TEST(Settings, OtherTypeReadsDefault) {
  TempDir tmp;
  Log log;
  Settings s(tmp.path(), log);
  s.setFloat("Volume", 0.5f);
  s.setInt("Coins", 10);
  s.setString("Name", "12");
  EXPECT_TRUE(s.hasKey("Volume"));
  EXPECT_EQ(s.getInt("Volume", 9), 9);
  EXPECT_EQ(s.getString("Volume", "d"), "d");
  EXPECT_EQ(s.getFloat("Coins", 2.5f), 2.5f);
  EXPECT_EQ(s.getString("Coins", "d"), "d");
  EXPECT_EQ(s.getInt("Name", 9), 9);
  EXPECT_EQ(s.getFloat("Name", 2.5f), 2.5f);
}

TEST(Settings, SetWithOtherTypeReplacesValueAndType) {
  TempDir tmp;
  Log log;
  {
    Settings s(tmp.path(), log);
    s.setInt("Mode", 1);
    s.setString("Mode", "race");
    EXPECT_EQ(s.typeOf("Mode"), SettingType::String);
    EXPECT_EQ(s.getInt("Mode", -1), -1);
    s.setFloat("Mode", 2.0f);
  }
  Settings s(tmp.path(), log);
  EXPECT_EQ(s.typeOf("Mode"), SettingType::Float);
  EXPECT_EQ(s.getFloat("Mode"), 2.0f);
  EXPECT_EQ(s.getString("Mode", "none"), "none");
  EXPECT_EQ(s.keys().size(), 1u);
}

TEST(Settings, NonFiniteFloatsAreRefused) {
  TempDir tmp;
  Log log;
  {
    Settings s(tmp.path(), log);
    s.setFloat("Volume", 0.5f);
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float f : bad) {
      size_t before = errors(log);
      s.setFloat("Volume", f);
      s.setFloat("Fresh", f);
      EXPECT_EQ(errors(log), before + 2);
      EXPECT_TRUE(log.contains("\"Volume\" not set"));
    }
    EXPECT_EQ(s.getFloat("Volume"), 0.5f);
    EXPECT_FALSE(s.hasKey("Fresh"));
  }
  Settings s(tmp.path(), log);
  EXPECT_EQ(s.getFloat("Volume"), 0.5f);
  EXPECT_FALSE(s.hasKey("Fresh"));
}

// The file is a plain SQLite database other tools can read: one table, our version.
TEST(Settings, FileIsReadableSqlite) {
  TempDir tmp;
  Log log;
  {
    Settings s(tmp.path(), log);
    s.setInt("HighScoreDB", 500);
    s.setFloat("Volume", 0.25f);
    s.setString("Sound Status", "True");
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((tmp.path() / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(q, 0), Settings::kSchemaVersion);
  sqlite3_finalize(q);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &q, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "wal");
  sqlite3_finalize(q);
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, typeof(value), value FROM settings ORDER BY key", -1, &q,
                               nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(q) == SQLITE_ROW)
    rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) + "|" +
                   std::to_string(sqlite3_column_int(q, 1)) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(q, 2)) + "|" +
                   reinterpret_cast<const char*>(sqlite3_column_text(q, 3)));
  sqlite3_finalize(q);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{"HighScoreDB|0|integer|500", "Sound Status|2|text|True",
                                            "Volume|1|real|0.25"}));
}

TEST(Settings, ZeroLengthFileIsAFreshStore) {
  TempDir tmp;
  writeBytes(tmp.path() / "settings.db", "");
  Log log;
  Settings s(tmp.path(), log);
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(errors(log), 0u);
  EXPECT_TRUE(asideFiles(tmp.path()).empty());
  s.setInt("a", 1);
  EXPECT_EQ(s.getInt("a"), 1);
}

// --- Files that are not a valid store -------------------------------------------------

std::string garbage(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

struct Files {
  explicit Files(std::string m, std::string w = {}) : main(std::move(m)), wal(std::move(w)) {}
  std::string main;
  std::string wal;  // empty: no -wal side file
};

// Bytes of a real SQLite file built by `statements` (default rollback journal: one file).
std::string sqliteFile(const std::string& statements) {
  TempDir scratch("settings-build");
  fs::path file = scratch.path() / "x.db";
  sql(file, statements);
  return readBytes(file);
}

std::string ourTable() {
  return "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";
}

// A valid store of several pages, cut short.
std::string truncatedStore(size_t keep) {
  TempDir scratch("settings-build");
  {
    Log log;
    Settings s(scratch.path(), log);
    for (int i = 0; i < 300; ++i) s.setString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
  }
  std::string bytes = readBytes(scratch.path() / "settings.db");
  EXPECT_GT(bytes.size(), 16 * 4096u);
  return bytes.substr(0, keep == 0 ? bytes.size() / 2 : keep);
}

// A SQLite file in WAL mode whose last transactions are still only in its -wal,
// as a crashed program leaves it.
Files sqliteWithWal(const std::string& statements) {
  TempDir scratch("settings-build");
  fs::path file = scratch.path() / "x.db";
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  std::string all = "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; " + statements;
  EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  Files files(readBytes(file), readBytes(fs::path(file) += "-wal"));
  sqlite3_close(db);
  EXPECT_FALSE(files.wal.empty());
  return files;
}

struct BadFile {
  const char* name;
  Files (*files)();
};

void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

const BadFile kBadFiles[] = {
    {"garbage", [] { return Files{garbage(8192, 1)}; }},
    {"garbage_with_wal", [] { return Files{garbage(8192, 2), garbage(3000, 3)}; }},
    {"text", [] { return Files{"Sound Status=True\nHighScoreDB=500\n"}; }},
    {"sqlite_magic_then_garbage", [] { return Files{std::string("SQLite format 3\0", 16) + garbage(4080, 4)}; }},
    {"truncated_store_half", [] { return Files{truncatedStore(0)}; }},
    {"truncated_store_header", [] { return Files{truncatedStore(50)}; }},
    {"truncated_store_first_page", [] { return Files{truncatedStore(4096)}; }},
    {"foreign_schema",
     [] { return Files{sqliteFile("CREATE TABLE prefs(name TEXT, val TEXT); INSERT INTO prefs VALUES('a','b');")}; }},
    {"foreign_schema_in_wal",
     [] { return sqliteWithWal("CREATE TABLE prefs(name TEXT, val TEXT); INSERT INTO prefs VALUES('a','b');"); }},
    {"our_name_other_columns",
     [] { return Files{sqliteFile("CREATE TABLE settings(k TEXT, v TEXT); PRAGMA user_version=1;")}; }},
    {"our_table_no_version", [] { return Files{sqliteFile(ourTable())}; }},
    {"our_table_extra_table",
     [] { return Files{sqliteFile(ourTable() + "CREATE TABLE t(x); PRAGMA user_version=1;")}; }},
    {"unknown_type_code",
     [] { return Files{sqliteFile(ourTable() + "INSERT INTO settings VALUES('a', 7, 1); PRAGMA user_version=1;")}; }},
    {"int_stored_as_text",
     [] { return Files{sqliteFile(ourTable() + "INSERT INTO settings VALUES('a', 0, 'x'); PRAGMA user_version=1;")}; }},
    {"int_out_of_range",
     [] {
       return Files{sqliteFile(ourTable() + "INSERT INTO settings VALUES('a', 0, 4294967296); PRAGMA user_version=1;")};
     }},
    {"bad_row_only_in_wal",
     [] {
       return sqliteWithWal(ourTable() +
                            "PRAGMA user_version=1; INSERT INTO settings VALUES('a', 1, 'not a float');");
     }},
};

class SettingsBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(SettingsBadFile, IsMovedAsideAndAFreshStoreStarts) {
  TempDir tmp;
  const fs::path file = tmp.path() / "settings.db";
  const Files files = GetParam().files();
  writeBytes(file, files.main);
  if (!files.wal.empty()) writeBytes(tmp.path() / "settings.db-wal", files.wal);

  Log log;
  {
    Settings s(tmp.path(), log);
    EXPECT_TRUE(s.ok());
    EXPECT_TRUE(s.keys().empty());
    s.setString("Sound Status", "True");
    EXPECT_EQ(s.getString("Sound Status"), "True");
  }

  std::vector<fs::path> aside = asideFiles(tmp.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readBytes(aside[0]), files.main) << "the moved-aside file must be untouched";
  if (!files.wal.empty()) {
    EXPECT_EQ(readBytes(fs::path(aside[0]) += "-wal"), files.wal);
  }
  ASSERT_EQ(errors(log), 1u);
  const std::string line = log.last(1).front().text;
  EXPECT_NE(line.find(file.string()), std::string::npos) << line;
  EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;

  Log again;
  Settings s(tmp.path(), again);
  EXPECT_EQ(s.getString("Sound Status"), "True");
  EXPECT_EQ(errors(again), 0u);
  EXPECT_EQ(asideFiles(tmp.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, RepeatedCorruptionNeverOverwritesAnEarlierAsideFile) {
  TempDir tmp;
  const std::string first = garbage(5000, 10);
  const std::string second = garbage(6000, 11);
  Log log;
  writeBytes(tmp.path() / "settings.db", first);
  { Settings s(tmp.path(), log); }
  writeBytes(tmp.path() / "settings.db", second);
  { Settings s(tmp.path(), log); }
  std::vector<fs::path> aside = asideFiles(tmp.path());
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {readBytes(aside[0]), readBytes(aside[1])};
  std::sort(contents.begin(), contents.end());
  std::vector<std::string> want = {first, second};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(contents, want);
}

TEST(Settings, AsideNameGetsACounterWhenTaken) {
  TempDir tmp;
  const fs::path file = tmp.path() / "settings.db";
  const std::string stamp = "20240102-030405";
  const fs::path base = tmp.path() / "settings.db.corrupt-20240102-030405";
  EXPECT_EQ(Settings::asidePath(file, stamp), base);
  writeBytes(base, "x");
  EXPECT_EQ(Settings::asidePath(file, stamp), fs::path(base) += "-2");
  writeBytes(fs::path(base) += "-2-shm", "x");  // a side name counts as taken too
  EXPECT_EQ(Settings::asidePath(file, stamp), fs::path(base) += "-3");
}

// A store written by a newer build is left alone, not moved aside.
TEST(Settings, NewerSchemaVersionIsLeftUntouched) {
  TempDir tmp;
  const fs::path file = tmp.path() / "settings.db";
  sql(file, ourTable() + "INSERT INTO settings VALUES('HighScoreDB', 0, 5); PRAGMA user_version=99;");
  const std::string bytes = readBytes(file);
  Log log;
  {
    Settings s(tmp.path(), log);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(log.contains("newer"));
    s.setInt("HighScoreDB", 6);
    EXPECT_EQ(s.getInt("HighScoreDB"), 6);
  }
  EXPECT_EQ(readBytes(file), bytes);
  EXPECT_TRUE(asideFiles(tmp.path()).empty());
}

// --- No usable database: keep working from memory -----------------------------------

struct Unusable {
  const char* name;
  fs::path (*prepare)(const fs::path& root);  // returns a data folder that cannot hold a store
};

void PrintTo(const Unusable& u, std::ostream* os) { *os << u.name; }

const Unusable kUnusable[] = {
    // Running as root ignores permission bits, so the folder is made impossible instead.
    {"data_folder_under_a_file",
     [](const fs::path& root) {
       writeBytes(root / "file", "a file");
       return root / "file" / "data";
     }},
    {"store_is_a_folder",
     [](const fs::path& root) {
       fs::create_directories(root / "data" / "settings.db");
       return root / "data";
     }},
};

class SettingsUnusable : public ::testing::TestWithParam<Unusable> {};

TEST_P(SettingsUnusable, WorksFromMemoryAndLogsEveryFailedWrite) {
  TempDir tmp;
  const fs::path dataDir = GetParam().prepare(tmp.path());
  Log log;
  {
    Settings s(dataDir, log);
    EXPECT_FALSE(s.ok());
    ASSERT_EQ(errors(log), 1u);
    EXPECT_NE(log.last(1).front().text.find(dataDir.string()), std::string::npos) << log.last(1).front().text;

    s.setInt("HighScoreDB", 500);
    s.setFloat("Volume", 0.5f);
    s.setString("Sound Status", "False");
    EXPECT_EQ(errors(log), 4u);
    EXPECT_EQ(s.getInt("HighScoreDB"), 500);
    EXPECT_EQ(s.getFloat("Volume"), 0.5f);
    EXPECT_EQ(s.getString("Sound Status"), "False");
    s.save();
    EXPECT_EQ(errors(log), 5u);
  }
  if (fs::is_directory(dataDir)) {
    EXPECT_TRUE(asideFiles(dataDir).empty());
    EXPECT_TRUE(fs::is_directory(dataDir / "settings.db"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsUnusable, ::testing::ValuesIn(kUnusable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rh
