/*
 * Tests a key-value settings store kept in one SQLite file, from plain round trips to files that
 * are damaged, foreign, locked, full or read-only. The usual pattern is to open a store in a
 * temporary folder inside an inner block, let it close at the block's end, then open another on
 * the same folder and check the values, the files left behind and the number of logged errors.
 * Those counts are exact, so one more error line in the store can fail tests here. Damage is made
 * by editing the bytes of a closed or copied store, not of one in use.
 */
#include "platform/settings/settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "tests/settings/temp_dir.h"

namespace rh {

// Found by argument lookup, so it lives beside WriteResult rather than in the unnamed namespace.
void PrintTo(WriteResult r, std::ostream* os) {
  // Indexed by the enum's number, so the order must match WriteResult and a new enumerator needs
  // its name at the same position.
  static constexpr const char* kNames[] = {"Stored", "Pending", "NotStored", "Refused"};
  *os << kNames[int(r)];
}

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

// Starts with a NUL and ends with bytes that are not valid UTF-8, so a store that measured text by
// its terminator would give back an empty string.
std::string bytes0to255() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += char(i);
  return s;
}

// Edge values of every type, under keys that are themselves awkward.
const std::vector<Entry>& roundTripTable() {
  // The keys must stay distinct, because the reopen test compares the number of stored keys with
  // the table's size. The last key passes its length, 10, since its literal holds a NUL: without
  // the length the string would end after "nul" and the case would test nothing special.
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
    // The defaults are values that no table entry has, so a getter that fell back to one shows up
    // as a difference.
    case SettingType::Int: return s.getInt(key, -77);
    case SettingType::Float: return s.getFloat(key, -77.0f);
    case SettingType::String: return s.getString(key, "<default>");
  }
  return std::nullopt;
}

// Floats compare by bits so -0.0 and 0.0 are different.
::testing::AssertionResult sameValue(const Value& want, const std::optional<Value>& got) {
  if (!got) return ::testing::AssertionFailure() << "key missing";
  // The type is compared before the value, so an int 7 that came back as the float 7.0 fails here.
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
  // The whole file name must match, so a "-wal" or "-shm" kept beside a moved file is not counted
  // as a second one.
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
  // Neither of the two folder levels exists yet, so opening the store has to create both.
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
    // Read in a second loop, after the last set, so that a set which disturbs an earlier key is
    // noticed. After the reopen the same check goes through the file.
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
    // Differs from the key above only in case; a key compared without case would let this 7
    // replace the 500.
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
  // Nothing is converted between types: the string "12" must not read as the int 12, nor the int
  // 10 as the float 10.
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
    // The third type under one key. After the reopen a single row with this last type may be left.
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
      // Each bad value is tried on an existing key and on a new one, which makes two errors a
      // pass. Neither may change the store.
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
  // typeof(value) shows the storage class SQLite really used: integer, real and text beside the
  // type codes 0, 1 and 2. The float is 0.25 because it is exact in binary, so its text form has
  // no rounding in it.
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
  // SQLite takes an empty file for a new database, so there is nothing to move aside and nothing
  // to log.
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
  // The standard fixes what mt19937 yields for a seed, so a case gets the same bytes on every run
  // and a failure repeats.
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
  // The connection is closed by now and the bytes are copied out before the temporary folder goes
  // away at the return.
  return readBytes(file);
}

// Has to match the table the store itself creates. Otherwise the cases meant to fail for a missing
// version or a bad row would be turned down for their columns instead.
std::string ourTable() {
  return "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";
}

// A valid store of several pages, cut short.
std::string truncatedValue(int i) { return std::string(200, char('a' + i % 26)); }

// `keep` is the number of bytes to leave, with 0 meaning half the file. Each value follows from
// its key's number, so recovered rows can be checked without the original store.
std::string truncatedStore(size_t keep) {
  TempDir scratch("settings-build");
  {
    Log log;
    Settings s(scratch.path(), log);
    // 300 values of 200 bytes are 60,000 bytes before keys and page overhead, which carries the
    // file past the 16 pages (65,536 bytes) checked below.
    for (int i = 0; i < 300; ++i) s.setString("key" + std::to_string(i), truncatedValue(i));
  }
  std::string bytes = readBytes(scratch.path() / "settings.db");
  EXPECT_GT(bytes.size(), 16 * 4096u);
  // Half the file keeps rows that can be read. 4096 leaves just the first page, and 50 ends inside
  // SQLite's 100-byte file header, so neither of these yields a row.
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
  // Both files are read while the connection is still open: closing the last one would write the
  // log into the main file and delete it.
  Files files(readBytes(file), readBytes(fs::path(file) += "-wal"));
  sqlite3_close(db);
  EXPECT_FALSE(files.wal.empty());
  return files;
}

struct BadFile {
  const char* name;
  // A function and not ready bytes, so the databases are built when a case runs and not while
  // static objects are being set up.
  Files (*files)();
  bool keepsRows = false;  // some of truncatedStore's rows can still be read
};

// gtest would otherwise print the case as raw bytes in its messages.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

// Four kinds of trouble: bytes that are no database, a real store cut short, a sound database with
// another schema or no version, and rows whose type code or value does not fit. The names become
// part of the test names, so they must be unique and use only letters, digits and underscores.
const BadFile kBadFiles[] = {
    {"garbage", [] { return Files{garbage(8192, 1)}; }},
    {"garbage_with_wal", [] { return Files{garbage(8192, 2), garbage(3000, 3)}; }},
    {"text", [] { return Files{"Sound Status=True\nHighScoreDB=500\n"}; }},
    {"sqlite_magic_then_garbage", [] { return Files{std::string("SQLite format 3\0", 16) + garbage(4080, 4)}; }},
    {"truncated_store_half", [] { return Files{truncatedStore(0)}; }, true},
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
       // 4294967296 is 2 to the power of 32; cut down to 32 bits it would pass for a 0.
       return Files{sqliteFile(ourTable() + "INSERT INTO settings VALUES('a', 0, 4294967296); PRAGMA user_version=1;")};
     }},
    {"bad_row_only_in_wal",
     [] {
       // The bad row is found only if the log is read together with the main file; looking at the
       // main file alone would miss it.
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
  std::vector<std::string> kept;
  {
    Settings s(tmp.path(), log);
    EXPECT_TRUE(s.ok());
    // Taken before the next set, so the reopened store must hold exactly these keys and one more.
    kept = s.keys();
    if (GetParam().keepsRows) {
      EXPECT_FALSE(kept.empty());
      // The number behind the three letters "key" gives the expected value: "key27" must hold 200
      // times 'b', since 27 % 26 is 1.
      for (const std::string& key : kept) EXPECT_EQ(s.getString(key), truncatedValue(std::stoi(key.substr(3)))) << key;
    } else {
      EXPECT_TRUE(kept.empty());
    }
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

  // A log of its own for the reopen, which shows that the fresh store is sound: no new error and
  // no second file moved aside.
  Log again;
  Settings s(tmp.path(), again);
  EXPECT_EQ(s.getString("Sound Status"), "True");
  EXPECT_EQ(s.keys().size(), kept.size() + 1);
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
  // Directory order is unspecified, and two moves within one second differ only by the counter in
  // the name, so the contents are compared sorted.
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
  // A database moved to the name "-2" would be paired with this leftover, because SQLite finds
  // side files by the main file's name. The next free counter is therefore 3.
  writeBytes(fs::path(base) += "-2-shm", "x");  // a side name counts as taken too
  EXPECT_EQ(Settings::asidePath(file, stamp), fs::path(base) += "-3");
}

// A store written by a newer build is left alone, not moved aside.
TEST(Settings, NewerSchemaVersionIsLeftUntouched) {
  TempDir tmp;
  const fs::path file = tmp.path() / "settings.db";
  // The table and its row are valid, so the version number alone decides the outcome.
  sql(file, ourTable() + "INSERT INTO settings VALUES('HighScoreDB', 0, 5); PRAGMA user_version=99;");
  const std::string bytes = readBytes(file);
  Log log;
  {
    Settings s(tmp.path(), log);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(log.contains("newer"));
    // The new value is seen by this run only; the bytes compared after the close show that the
    // file did not get it.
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
    // One error from the failed open and one for each of the three sets; the save below adds the
    // fifth.
    EXPECT_EQ(errors(log), 4u);
    EXPECT_EQ(s.getInt("HighScoreDB"), 500);
    EXPECT_EQ(s.getFloat("Volume"), 0.5f);
    EXPECT_EQ(s.getString("Sound Status"), "False");
    s.save();
    EXPECT_EQ(errors(log), 5u);
  }
  // The first case has no data folder to look into. In the second, the folder that sits in the
  // file's place must be neither moved nor replaced.
  if (fs::is_directory(dataDir)) {
    EXPECT_TRUE(asideFiles(dataDir).empty());
    EXPECT_TRUE(fs::is_directory(dataDir / "settings.db"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsUnusable, ::testing::ValuesIn(kUnusable),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A damaged store gives up the rows that can still be read ----------------------

constexpr size_t kPage = 4096;  // SQLite's default page size, which the store keeps

struct ZeroedPages {
  const char* name;
  std::vector<double> at;  // which pages, as a fraction of the file
};

void PrintTo(const ZeroedPages& z, std::ostream* os) { *os << z.name; }

class SettingsDamagedPages : public ::testing::TestWithParam<ZeroedPages> {};

// Rows on the zeroed pages are gone; every other row comes back with its value, the
// damaged file is moved aside as it was found, and one line says how many were kept.
TEST_P(SettingsDamagedPages, ReadableRowsMoveToTheFreshStore) {
  constexpr int kKeys = 3000;
  TempDir tmp;
  const fs::path file = tmp.path() / "settings.db";
  {
    Log log;
    Settings s(tmp.path(), log);
    // Multiplying by 7 ties each value to its key, so a row recovered with another row's value is
    // caught.
    for (int i = 0; i < kKeys; ++i) s.setInt("key" + std::to_string(i), i * 7);
  }
  std::string bytes = readBytes(file);
  const size_t pages = bytes.size() / kPage;
  ASSERT_GT(pages, 10u);
  for (double at : GetParam().at) {
    // With 40 pages, 0.5 picks page 20, which is bytes 81,920 to 86,015.
    const size_t page = size_t(double(pages) * at);  // 0-based; page 0 holds the schema
    ASSERT_GT(page, 1u);
    std::fill(bytes.begin() + std::ptrdiff_t(page * kPage), bytes.begin() + std::ptrdiff_t((page + 1) * kPage), '\0');
  }
  writeBytes(file, bytes);

  Log log;
  size_t kept = 0;
  {
    Settings s(tmp.path(), log);
    EXPECT_TRUE(s.ok());
    for (const std::string& key : s.keys()) EXPECT_EQ(s.getInt(key, -1), std::stoi(key.substr(3)) * 7) << key;
    kept = s.keys().size();
    std::printf("%zu of %d keys kept\n", kept, kKeys);
    // A zeroed leaf holds about 200 of these rows.
    EXPECT_LT(kept, size_t(kKeys));
    // Allows 300 lost rows for each zeroed page, above the 200 or so that a leaf holds: more than
    // 2,700 must be left after one page and more than 2,400 after two.
    EXPECT_GT(kept, size_t(kKeys) - 300 * GetParam().at.size());
  }
  std::vector<fs::path> aside = asideFiles(tmp.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readBytes(aside[0]), bytes);
  ASSERT_EQ(errors(log), 1u);
  EXPECT_TRUE(log.contains("moved it to " + aside[0].string() + " and started a fresh store with the " +
                           std::to_string(kept) + " settings that could still be read"))
      << log.last(1).front().text;

  Log again;
  Settings s(tmp.path(), again);
  EXPECT_EQ(s.keys().size(), kept);
  EXPECT_EQ(errors(again), 0u);
}

// Two damaged pages: the rows between them are only reached by seeking past the first.
const ZeroedPages kZeroedPages[] = {
    {"one_leaf", {0.5}},
    {"two_leaves", {0.3, 0.7}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsDamagedPages, ::testing::ValuesIn(kZeroedPages),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A damaged WAL that drops committed sets is reported -----------------------------

constexpr size_t kWalHeaderSize = 32;
// A WAL frame is a 24-byte header and one page, 4,120 bytes here. The offsets below hold only
// while the store keeps this page size.
constexpr size_t kFrameSize = 24 + kPage;

struct WalDamage {
  const char* name;
  void (*damage)(std::string& wal);  // the log a killed run left, with `frames` frames
  // True where sets that were confirmed to the caller are lost, which the store has to log. A torn
  // last frame loses none of those.
  bool reported;
  int lapsKept;  // of kLaps, the first ones still stored
};

void PrintTo(const WalDamage& d, std::ostream* os) { *os << d.name; }

constexpr int kLaps = 10;

// Counts whole frames: 45,352 bytes are 32 for the header and 11 times 4,120. The subtraction is
// unsigned, so the log must be at least as long as its header.
size_t frames(const std::string& wal) { return (wal.size() - kWalHeaderSize) / kFrameSize; }
size_t frameOffset(size_t index) { return kWalHeaderSize + index * kFrameSize; }  // 0-based

// The lap counts rest on each set adding its own frame at the end. SQLite replays the log up to
// the first frame that fails its checksum, so a flip in the fifth frame from the end spoils Lap5
// and leaves Lap0 to Lap4, 10 - 5 = 5 laps. A header that fails its own checksum drops the whole
// log, which leaves 0.
const WalDamage kWalDamage[] = {
    {"intact", [](std::string&) {}, false, kLaps},
    // The kill came between a frame's header and its page data: that set was never reported.
    {"last_frame_torn",
     [](std::string& wal) {
       // Skips the 24-byte frame header, so only the page data is zeroed. The checksum in the
       // header then no longer fits, and the replay ends one lap early.
       const size_t last = frameOffset(frames(wal) - 1) + 24;
       std::fill(wal.begin() + std::ptrdiff_t(last), wal.begin() + std::ptrdiff_t(last + kPage), '\0');
     },
     false, kLaps - 1},
    {"middle_frame_flipped",
     [](std::string& wal) { wal[frameOffset(frames(wal) - 5) + 24 + 100] ^= 0x40; }, true, kLaps - 5},
    {"header_salt_flipped", [](std::string& wal) { wal[17] ^= 0x01; }, true, 0},
};

class SettingsWalDamage : public ::testing::TestWithParam<WalDamage> {};

TEST_P(SettingsWalDamage, DroppedCommitsAreReported) {
  TempDir live;
  TempDir copy;
  {
    Log log;
    Settings s(live.path(), log);
    for (int lap = 0; lap < kLaps; ++lap) s.setInt("Lap" + std::to_string(lap), lap);
    // A killed run leaves exactly this: the database and its WAL as the OS holds them.
    fs::copy_file(live.path() / "settings.db", copy.path() / "settings.db");
    // Copied while the store is open; closing it would move the log into the database and remove
    // the file.
    fs::copy_file(live.path() / "settings.db-wal", copy.path() / "settings.db-wal");
  }
  std::string wal = readBytes(copy.path() / "settings.db-wal");
  // With fewer frames than laps, the damage, which is placed by counting back from the end, would
  // not hit the intended laps.
  ASSERT_GE(frames(wal), size_t(kLaps));
  GetParam().damage(wal);
  writeBytes(copy.path() / "settings.db-wal", wal);

  Log log;
  Settings s(copy.path(), log);
  // Counts from Lap0 up to the first gap. The key count compared afterwards rules out laps that
  // survived behind the gap: sets may be lost only from some point to the end.
  int kept = 0;
  while (kept < kLaps && s.hasKey("Lap" + std::to_string(kept))) ++kept;
  EXPECT_EQ(kept, GetParam().lapsKept);
  EXPECT_EQ(s.keys().size(), size_t(kept));
  EXPECT_TRUE(asideFiles(copy.path()).empty());
  if (!GetParam().reported) {
    // The message is built only when the check fails, that is when the log does have a last line
    // to show.
    EXPECT_EQ(errors(log), 0u) << log.last(1).front().text;
    return;
  }
  ASSERT_EQ(errors(log), 1u);
  const std::string line = log.last(1).front().text;
  EXPECT_NE(line.find((copy.path() / "settings.db-wal").string()), std::string::npos) << line;
  // The log as found is kept for whoever wants to dig the lost sets out of it.
  const size_t at = line.find("a copy of it is kept at ");
  ASSERT_NE(at, std::string::npos) << line;
  // Takes the rest of the line after the phrase as the path, so text added behind the path in the
  // store's message would break this.
  EXPECT_EQ(readBytes(line.substr(at + std::string("a copy of it is kept at ").size())), wal);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsWalDamage, ::testing::ValuesIn(kWalDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Writes the database refuses stay pending until they are written ----------------

// Something that keeps sets from reaching the file until release().
struct WriteBlocker {
  const char* name;
  std::function<void(Settings&)> block;
  std::function<void(Settings&)> release;
};

WriteBlocker fullDisk() {
  return {"full_disk", [](Settings& s) { s.setDiskFullForTest(true); },
          [](Settings& s) { s.setDiskFullForTest(false); }};
}

// Another program holding the write lock for longer than the store waits.
WriteBlocker lockingTool() {
  // Both lambdas need the same connection after this function has returned, so the handle lives in
  // shared memory that they own together.
  auto db = std::make_shared<sqlite3*>(nullptr);
  return {"locking_tool",
          [db](Settings& s) {
            ASSERT_EQ(sqlite3_open(s.path().c_str(), db.get()), SQLITE_OK);
            // Keeps every other writer out until release commits; in WAL mode readers still get
            // through.
            ASSERT_EQ(sqlite3_exec(*db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
          },
          [db](Settings&) {
            EXPECT_EQ(sqlite3_exec(*db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(*db);
          }};
}

// Which call comes first once the blocker is gone: a set of another key, or the save itself.
enum class RetryBy { NextSet, Save };

class SettingsRefusedWrites : public ::testing::TestWithParam<std::tuple<WriteBlocker (*)(), RetryBy>> {};

TEST_P(SettingsRefusedWrites, StayPendingAndSaveFailsUntilWritten) {
  const auto [makeBlocker, retryBy] = GetParam();
  WriteBlocker blocker = makeBlocker();
  TempDir tmp;
  const std::string garage(20000, 'g');  // several new pages: a full disk has no room
  Log log;
  {
    Settings s(tmp.path(), log);
    // Written before the block, so a later Coins value that got lost would read back as 1 and not
    // as a missing key.
    EXPECT_EQ(s.setInt("Coins", 1), WriteResult::Stored);
    blocker.block(s);
    EXPECT_EQ(s.setString("Garage", garage), WriteResult::Pending);
    EXPECT_EQ(errors(log), 1u);
    EXPECT_EQ(s.setInt("Coins", 2), WriteResult::Pending);
    // Two values are waiting but only the first refusal was logged; the second error comes from
    // the save below.
    EXPECT_EQ(s.pendingCount(), 2u);
    EXPECT_EQ(s.getInt("Coins"), 2);
    EXPECT_FALSE(s.problem().empty());

    EXPECT_FALSE(s.save());
    EXPECT_EQ(errors(log), 2u);
    EXPECT_TRUE(log.contains("2 values are not written yet")) << log.last(1).front().text;

    blocker.release(s);
    if (retryBy == RetryBy::NextSet) {
      EXPECT_EQ(s.setInt("Lap", 3), WriteResult::Stored);
    }
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.pendingCount(), 0u);
    EXPECT_TRUE(s.problem().empty());
    // A retry that succeeds adds no error.
    EXPECT_EQ(errors(log), 2u);
  }
  Log again;
  Settings s(tmp.path(), again);
  EXPECT_EQ(s.getInt("Coins"), 2);
  EXPECT_EQ(s.getString("Garage"), garage);
  EXPECT_EQ(s.hasKey("Lap"), retryBy == RetryBy::NextSet);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRefusedWrites,
                         ::testing::Combine(::testing::Values(&fullDisk, &lockingTool),
                                            ::testing::Values(RetryBy::NextSet, RetryBy::Save)),
                         [](const auto& info) {
                           // Makes a blocker just to ask its name. Its lambdas are not run, so no
                           // database is opened here.
                           return std::string(std::get<0>(info.param)().name) +
                                  (std::get<1>(info.param) == RetryBy::NextSet ? "_next_set" : "_save");
                         });

// Still refused when the store closes: the loss is said, not silent.
TEST(Settings, ClosingWithAWriteStillRefusedSaysItIsLost) {
  TempDir tmp;
  Log log;
  {
    Settings s(tmp.path(), log);
    s.setDiskFullForTest(true);
    // The disk stays full through the destructor at the block's end, the last chance to write the
    // value, so the closing store has to report it.
    EXPECT_EQ(s.setString("Garage", std::string(20000, 'g')), WriteResult::Pending);
  }
  EXPECT_TRUE(log.contains("with 1 values not written")) << log.last(1).front().text;
}

// --- A read-only data folder ---------------------------------------------------------

// Runs `body` in a child process that cannot write into `dir` (mode 0555). Root ignores
// permission bits, so as root the child becomes nobody first. Returns what body returned.
std::string withoutWriteAccess(const fs::path& dir, const std::function<std::string()>& body) {
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Mode 0644 lets the child read the files even after it has become another user, but not write
  // them.
  for (const auto& e : fs::directory_iterator(dir)) ::chmod(e.path().c_str(), 0644);
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  // Empties the stdio buffers first, or the child would inherit pending output that could then be
  // printed twice.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    // The group changes first: once the user id is given up, the process may no longer change its
    // group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    // A gtest failure recorded in the child would be lost with it, so body has to report through
    // the text it returns.
    std::string text = body();
    // Leaving by _exit keeps the child from running the parent's exit handlers or going on with
    // other tests. The codes 3 and 4 tell which step failed.
    if (::write(out[1], text.data(), text.size()) != ssize_t(text.size())) ::_exit(4);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  // Reads to the end before waiting for the child. The other way round, a child with more text
  // than the pipe holds would wait for a reader while the parent waits for it. The end comes only
  // because the parent has closed its own writing end.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  return text;
}

struct ReadOnlyCase {
  const char* name;
  bool keepWal;  // the last run was killed: its -wal (and -shm when keepShm) are still there
  bool keepShm;
  int coins;     // the value the store must read
  const char* note;  // in the open's log line
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

const ReadOnlyCase kReadOnly[] = {
    {"closed_cleanly", false, false, 2, "its values are read, but settings are kept in memory only"},
    {"killed_with_wal_and_shm", true, true, 2, "is read-only; its values are read"},
    // Without a -shm SQLite cannot replay the -wal in a folder it cannot write.
    {"killed_with_wal_only", true, false, 1, "values may be older"},
};

class SettingsReadOnlyFolder : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(SettingsReadOnlyFolder, ReadsTheStoredValuesAndSaysSetsStayInMemory) {
  const ReadOnlyCase& c = GetParam();
  TempDir live;
  TempDir tmp;
  const fs::path dir = tmp.path() / "data";
  fs::create_directories(dir);
  {
    Log log;
    Settings s(live.path(), log);
    s.setInt("Coins", 1);
    ASSERT_TRUE(s.save());
    // The save before this put the 1 into settings.db itself, while this 2 is still only in the
    // -wal. That difference shows whether a case managed to read the log.
    s.setInt("Coins", 2);
    for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"}) {
      const bool side = std::string_view(name) != "settings.db";
      if (!side || (std::string_view(name) == "settings.db-wal" ? c.keepWal : c.keepShm))
        fs::copy_file(live.path() / name, dir / name);
    }
  }
  if (!c.keepWal) {
    // The copy taken from the open store lacks the 2 that sits in the -wal. A cleanly closed store
    // has it in the main file, so that copy is replaced by a later one.
    fs::remove(dir / "settings.db");
    Log log;
    { Settings s(live.path(), log); }  // closing checkpoints: one clean file
    fs::copy_file(live.path() / "settings.db", dir / "settings.db");
  }
  // Every file's bytes as they were, to show afterwards that opening and setting changed none of
  // them.
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(dir)) before[e.path().filename().string()] = readBytes(e.path());

  // Only text can come back from the child, so modes and results are written as enum numbers, and
  // the parent builds the same text from its own enums.
  const std::string seen = withoutWriteAccess(dir, [&] {
    Log log;
    Settings s(dir, log);
    std::ostringstream o;
    o << "mode " << int(s.mode()) << "\ncoins " << s.getInt("Coins", -1);
    o << "\nset " << int(s.setInt("Coins", 9)) << " reads " << s.getInt("Coins");
    // Since C++17 a chain of << is evaluated from left to right, so the save has logged its error
    // before the errors are counted: open, set and save make 3.
    o << "\nsave " << s.save() << "\nerrors " << errors(log) << "\nproblem " << s.problem();
    o << "\nfirst " << (log.lines().empty() ? "" : log.lines().front().text);
    return o.str();
  });
  const std::string want = "mode " + std::to_string(int(StoreMode::ReadOnly)) + "\ncoins " +
                           std::to_string(c.coins) + "\nset " + std::to_string(int(WriteResult::NotStored)) +
                           " reads 9\nsave 0\nerrors 3\nproblem " + (dir / "settings.db").string() +
                           " is read-only\nfirst ";
  // Only the fixed beginning is compared, because the open's own message follows it and differs by
  // case; the note is looked for separately.
  EXPECT_EQ(seen.substr(0, std::min(seen.size(), want.size())), want) << seen;
  EXPECT_NE(seen.find(c.note), std::string::npos) << seen;
  for (const auto& [name, bytes] : before) EXPECT_EQ(readBytes(dir / name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsReadOnlyFolder, ::testing::ValuesIn(kReadOnly),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rh
