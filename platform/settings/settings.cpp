#include "platform/settings/settings.h"

#include <filesystem>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <ctime>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/core/log.h"

namespace rh {
namespace fs = std::filesystem;

namespace {

// Alternative index == SettingType == the code stored in the type column.
using Value = std::variant<int, float, std::string>;
static_assert(std::variant_size_v<Value> == 3);
static_assert(std::is_same_v<std::variant_alternative_t<size_t(SettingType::Int), Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<size_t(SettingType::Float), Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<size_t(SettingType::String), Value>, std::string>);

// Transparent hash so lookups by string_view do not build a std::string.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// Only another program (a tool holding the file) can lock it; wait a little for it
// rather than lose the write, but never freeze the main loop for long.
constexpr int kBusyTimeoutMs = 500;

// The whole schema. `value` has no declared type on purpose: with no affinity SQLite
// stores exactly what is bound (an int stays INTEGER, a float stays an 8-byte REAL,
// text is never converted). The open check compares sqlite_schema's text with this
// string, so any change here needs a new kSchemaVersion.
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The store's only wall-clock read; it names a file that is moved or copied aside and nothing else.
std::string localTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool isCorruption(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// What SQLite answers when reading needs a -wal or -shm it cannot create.
bool isReadOnlyError(int rc) {
  rc &= 0xff;
  return rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM;
}

// A file: URI for `p`, so a query string can be added; bytes outside the plain set are escaped.
std::string fileUri(const std::filesystem::path& p) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : p.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string quotedKey(std::string_view key) {
  std::string s;
  s.reserve(key.size() + 2);
  s += '"';
  s += key;
  s += '"';
  return s;
}

// The first line of a multi-line integrity report that says something, for a log line.
std::string firstProblem(std::string_view report) {
  while (!report.empty()) {
    size_t end = std::min(report.find('\n'), report.size());
    std::string_view line = report.substr(0, end);
    report.remove_prefix(std::min(end + 1, report.size()));
    if (!line.empty() && !line.starts_with("***")) return std::string(line);
  }
  return "failed";
}

// sqlite3_bind_text with a null pointer binds NULL; an empty string_view may have one.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                             SQLITE_UTF8);
}

std::string_view columnText(sqlite3_stmt* stmt, int index) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  int n = sqlite3_column_bytes(stmt, index);
  return p ? std::string_view(p, size_t(n)) : std::string_view();
}

// One prepared statement for the open-time checks; finalized on scope exit.
class Query {
 public:
  Query(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  // True while there is a row; afterwards rc() is SQLITE_DONE or the error.
  bool next() {
    if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) return false;
    rc_ = sqlite3_step(stmt_);
    return rc_ == SQLITE_ROW;
  }
  bool done() const { return rc_ == SQLITE_DONE; }
  int rc() const { return rc_; }
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Flushes the folder's entries (a file created or moved this run) to the disk.
bool syncDirectory(const fs::path& dir) {
#if defined(__unix__) || defined(__APPLE__)
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
#else
  return true;
#endif
}

bool pathTaken(const fs::path& p) {
  std::error_code ec;
  // A status we cannot read counts as taken: never risk moving onto an existing file.
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
  fs::path out = p;
  out += std::string(suffix);
  return out;
}

constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// "<base>", or "<base>-2", "<base>-3"... whichever is free.
fs::path freeName(const fs::path& base) {
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = n == 1 ? base : withSuffix(base, "-" + std::to_string(n));
    if (!pathTaken(candidate)) return candidate;
  }
  return {};
}

// --- The last run's WAL, read before SQLite replays it --------------------------------
//
// SQLite replays a WAL up to the first frame whose salts or checksum do not check out
// and silently drops the rest, committed or not. A kill never leaves a damaged frame
// followed by more frames of the same log (frames are appended in order), except for
// the frame being written at the moment of the kill, which is the last one. So a
// commit frame that checks out after a bad one means committed sets were dropped. The
// check costs nothing per set; it reads the log once at open.

constexpr uint32_t kWalMagic = 0x377f0682;  // low bit: checksums over big-endian words
constexpr uint32_t kWalVersion = 3007000;
constexpr size_t kWalHeader = 32;
constexpr size_t kFrameHeader = 24;
constexpr size_t kWalScanLimit = size_t(64) << 20;  // far above the autocheckpoint size

uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct WalSum {
  uint32_t s1 = 0;
  uint32_t s2 = 0;
  bool operator==(const WalSum&) const = default;
};

// SQLite's WAL checksum over n bytes (a multiple of 8), continuing from `sum`.
WalSum walChecksum(bool bigEndianWords, const unsigned char* p, size_t n, WalSum sum) {
  for (size_t i = 0; i + 8 <= n; i += 8) {
    uint32_t x0 = bigEndianWords ? be32(p + i) : uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16 | uint32_t(p[i + 3]) << 24;
    uint32_t x1 = bigEndianWords ? be32(p + i + 4)
                                 : uint32_t(p[i + 4]) | uint32_t(p[i + 5]) << 8 | uint32_t(p[i + 6]) << 16 | uint32_t(p[i + 7]) << 24;
    sum.s1 += x0 + sum.s2;
    sum.s2 += x1 + sum.s1;
  }
  return sum;
}

struct WalScan {
  bool headerBad = false;   // SQLite will ignore the whole log
  uint32_t badFrame = 0;    // 1-based first frame that does not check out; 0: none
  int lostCommits = 0;      // commits of this log after badFrame
  std::string bytes;        // the log as found, kept only when something is wrong
  bool damaged() const { return headerBad || lostCommits > 0; }
};

WalScan scanWal(const fs::path& wal) {
  WalScan scan;
  std::error_code ec;
  const auto size = fs::file_size(wal, ec);
  if (ec || size <= kWalHeader || size > kWalScanLimit) return scan;
  std::ifstream in(wal, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() <= kWalHeader) return scan;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint32_t magic = be32(p);
  const uint32_t pageSize = be32(p + 8);
  const bool bigEndianWords = (magic & 1) != 0;
  const bool pageSizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
  if ((magic & ~1u) != kWalMagic || be32(p + 4) != kWalVersion || !pageSizeOk ||
      !(walChecksum(bigEndianWords, p, 24, {}) == WalSum{be32(p + 24), be32(p + 28)})) {
    // A header is written in one piece, so a kill cannot leave half of one.
    scan.headerBad = true;
    scan.bytes = std::move(bytes);
    return scan;
  }
  WalSum running{be32(p + 24), be32(p + 28)};
  const size_t frameSize = kFrameHeader + pageSize;
  uint32_t index = 0;
  for (size_t off = kWalHeader; off + frameSize <= bytes.size(); off += frameSize) {
    ++index;
    const unsigned char* f = p + off;
    const WalSum stored{be32(f + 16), be32(f + 20)};
    WalSum sum = walChecksum(bigEndianWords, f, 8, running);
    sum = walChecksum(bigEndianWords, f + kFrameHeader, pageSize, sum);
    const bool good = std::equal(f + 8, f + 16, p + 16) && be32(f) != 0 && sum == stored;
    // Past a bad frame, frames are checked against the previous frame's stored sum, so
    // one damaged frame does not hide the committed ones behind it.
    if (!good && scan.badFrame == 0) scan.badFrame = index;
    if (good && scan.badFrame != 0 && be32(f + 4) != 0) ++scan.lostCommits;
    running = scan.badFrame == 0 ? sum : stored;
  }
  if (scan.damaged()) scan.bytes = std::move(bytes);
  return scan;
}

// A key strictly between lo and hi (no hi: above every key), reading keys as base-256
// fractions; empty when there is none worth probing.
std::optional<std::string> between(const std::string& lo, const std::optional<std::string>& hi) {
  const size_t n = std::max(lo.size(), hi ? hi->size() : 0) + 1;
  std::vector<int> sum(n + 1, 0);  // sum[0] holds the units
  for (size_t i = 0; i < n; ++i) {
    if (i < lo.size()) sum[i + 1] += static_cast<unsigned char>(lo[i]);
    if (hi && i < hi->size()) sum[i + 1] += static_cast<unsigned char>((*hi)[i]);
  }
  if (!hi) sum[0] = 1;
  for (size_t i = n; i > 0; --i) {
    sum[i - 1] += sum[i] / 256;
    sum[i] %= 256;
  }
  std::string mid(n, '\0');
  int carry = sum[0];
  for (size_t i = 1; i <= n; ++i) {
    const int cur = carry * 256 + sum[i];
    mid[i - 1] = char(cur / 2);
    carry = cur % 2;
  }
  while (mid.size() > 1 && mid.back() == '\0' && mid.substr(0, mid.size() - 1) > lo) mid.pop_back();
  if (!(lo < mid) || (hi && !(mid < *hi))) return std::nullopt;
  return mid;
}

}  // namespace

struct Settings::Impl {
  enum class Outcome { Fresh, Valid, Corrupt, Newer, Unusable };
  struct Verdict {
    Outcome outcome = Outcome::Unusable;
    std::string reason;
    int rc = SQLITE_OK;
    bool schemaUnread = false;  // failed before the schema could be read
  };

  Impl(fs::path dataDir, Log& l) : log(l), dir(std::move(dataDir)), file(dir / kFileName) {}
  ~Impl() {
    if (!pending.empty() && db && !flush(true))
      log.error("settings: closing " + file.string() + " with " + std::to_string(pending.size()) +
                " values not written (" + problem + "); they are lost");
    close();
  }

  void open();
  bool openConnection(const std::string& name, int flags);
  void openReadOnly(const WalScan& wal);
  Verdict inspect();
  Verdict check();
  Verdict fail(int rc, std::string_view what);
  Verdict damaged(std::string reason, int rc);
  bool readRow(sqlite3_stmt* row);
  void salvage();
  bool configure();
  bool createSchema();
  bool prepare();
  bool moveAside(const std::string& reason, size_t kept);
  void reportWal(WalScan& wal);
  void close();
  void memoryOnly(StoreMode m, std::string why);
  WriteResult store(const std::string& key, const Value& value);
  int writeRow(std::string_view key, const Value& value);
  bool flush(bool wait);
  bool writePending();

  template <size_t I, class T>
  WriteResult set(std::string_view key, T&& value) {
    auto it = cache.find(key);
    if (it == cache.end())
      it = cache.emplace(std::string(key), Value(std::in_place_index<I>, std::forward<T>(value))).first;
    else
      it->second.emplace<I>(std::forward<T>(value));
    return store(it->first, it->second);
  }

  template <class T>
  const T* find(std::string_view key) const {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
  }

  static std::string memoryOnlyNote() { return "settings are kept in memory only and will not be saved"; }

  Log& log;
  fs::path dir;
  fs::path file;
  Cache cache;
  KeySet pending;  // keys whose cached value the database has not taken yet
  std::string problem;
  StoreMode mode = StoreMode::MemoryOnly;
  sqlite3_int64 defaultMaxPages = 0;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;  // prepared once, reused by every set
};

Settings::Impl::Verdict Settings::Impl::fail(int rc, std::string_view what) {
  std::string reason = std::string(what) + ": " + sqlite3_errmsg(db);
  return {isCorruption(rc) ? Outcome::Corrupt : Outcome::Unusable, std::move(reason), rc};
}

// Memory only from here on; `why` is logged once and answers problem().
void Settings::Impl::memoryOnly(StoreMode m, std::string why) {
  close();
  mode = m;
  problem = std::move(why);
}

bool Settings::Impl::openConnection(const std::string& name, int flags) {
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) return false;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file is known to be ours, closing must not checkpoint: that would
  // write a foreign or damaged file's WAL into it before we move it aside.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return true;
}

void Settings::Impl::open() {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log.error("settings: cannot create data folder " + dir.string() + ": " + ec.message() + "; " + memoryOnlyNote());
    memoryOnly(StoreMode::MemoryOnly, "no database at " + file.string());
    return;
  }
  WalScan wal = scanWal(withSuffix(file, "-wal"));
  // Two rounds at most: a bad file is moved aside once and a fresh one created,
  // taking over the rows that could still be read from the bad one.
  Cache salvaged;
  for (int round = 0; round < 2; ++round) {
    if (!openConnection(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
      log.error("settings: cannot open " + file.string() + ": " + sqlite3_errmsg(db) + "; " + memoryOnlyNote());
      memoryOnly(StoreMode::MemoryOnly, "no database at " + file.string());
      cache = std::move(salvaged);
      return;
    }
    Verdict v = inspect();
    if (v.outcome == Outcome::Unusable && round == 0 && isReadOnlyError(v.rc)) {
      close();
      openReadOnly(wal);
      return;
    }
    if (v.outcome == Outcome::Corrupt && round == 0) {
      salvaged = std::move(cache);
      cache.clear();
      close();
      if (!moveAside(v.reason, salvaged.size())) {
        memoryOnly(StoreMode::MemoryOnly, "no database at " + file.string());
        cache = std::move(salvaged);
        return;
      }
      continue;
    }
    if (v.outcome == Outcome::Fresh || v.outcome == Outcome::Valid) {
      if (round == 0) reportWal(wal);
      if (sqlite3_db_readonly(db, "main") == 1) {
        log.error("settings: " + file.string() + " is read-only; its values are read, but " + memoryOnlyNote());
        memoryOnly(StoreMode::ReadOnly, file.string() + " is read-only");
        return;
      }
      if (configure() && (v.outcome == Outcome::Valid || createSchema()) && prepare()) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        mode = StoreMode::ReadWrite;
        Query q(db, "PRAGMA max_page_count");
        if (q.next()) defaultMaxPages = sqlite3_column_int64(*q, 0);
        if (!salvaged.empty()) {
          cache = std::move(salvaged);
          for (const auto& entry : cache) pending.insert(entry.first);
          if (writePending())
            pending.clear();
          else
            log.error("settings: the values read from the damaged file could not be written to " + file.string() +
                      " (" + problem + "); retried on the next set or save");
        }
        return;
      }
      memoryOnly(StoreMode::MemoryOnly, "no database at " + file.string());
      cache = std::move(salvaged);
      return;
    }
    log.error("settings: cannot use " + file.string() + " (" + v.reason + "); " + memoryOnlyNote());
    cache.clear();
    memoryOnly(StoreMode::MemoryOnly, "no database at " + file.string());
    return;
  }
}

// A folder we cannot write: SQLite cannot create the -wal and -shm it needs to read a
// WAL file, so the file is read as immutable. That view cannot see a -wal the last
// run left behind, which the log line says.
void Settings::Impl::openReadOnly(const WalScan& wal) {
  const std::string what = "settings: " + file.string() + " is in a read-only folder";
  if (!openConnection(fileUri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) {
    log.error(what + " and cannot be read: " + sqlite3_errmsg(db) + "; " + memoryOnlyNote());
    memoryOnly(StoreMode::MemoryOnly, "no database at " + file.string());
    return;
  }
  cache.clear();
  Verdict v = inspect();
  std::string note;
  std::error_code ec;
  if (fs::file_size(withSuffix(file, "-wal"), ec) > kWalHeader && !ec)
    note = "; the unsaved sets of the last run in its -wal cannot be read, so values may be older";
  if (wal.damaged()) note += "; that -wal is also damaged";
  switch (v.outcome) {
    case Outcome::Fresh:
    case Outcome::Valid:
      log.error(what + "; its values are read, but " + memoryOnlyNote() + note);
      break;
    case Outcome::Corrupt:
      log.error(what + " and is not a valid settings store (" + v.reason + "); it cannot be moved aside, the " +
                std::to_string(cache.size()) + " settings that could be read are used, and " + memoryOnlyNote());
      break;
    default:
      log.error("settings: cannot use " + file.string() + " (" + v.reason + "); " + memoryOnlyNote());
      cache.clear();
      memoryOnly(StoreMode::MemoryOnly, "no database at " + file.string());
      return;
  }
  memoryOnly(StoreMode::ReadOnly, file.string() + " is read-only");
}

void Settings::Impl::reportWal(WalScan& wal) {
  if (!wal.damaged()) return;
  const fs::path walFile = withSuffix(file, "-wal");
  std::string what = "settings: " + walFile.string();
  if (wal.headerBad)
    what += " has a damaged header, so it is ignored: every set since the last save may be lost";
  else
    what += " is damaged at frame " + std::to_string(wal.badFrame) + ": " + std::to_string(wal.lostCommits) +
            " committed writes after it cannot be replayed, so the store is older than what was last set";
  // The bytes as found: the next write reuses the log from the damaged frame on.
  fs::path copy = freeName(withSuffix(walFile, ".damaged-" + localTimestamp()));
  if (!copy.empty()) {
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(wal.bytes.data(), std::streamsize(wal.bytes.size()));
    out.close();
    if (out) {
      log.error(what + "; a copy of it is kept at " + copy.string());
      return;
    }
    std::error_code ec;
    fs::remove(copy, ec);
  }
  log.error(what + "; no copy of it could be kept");
}

Settings::Impl::Verdict Settings::Impl::inspect() {
  Verdict v = check();
  if (v.outcome != Outcome::Corrupt || !v.schemaUnread) return v;
  // SQLite refuses a file shorter than its header says (a copy cut off) before reading
  // anything. Let this connection, which never writes, read what is there, only to
  // take the readable rows out of it; the file stays damaged either way.
  cache.clear();
  if (sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr) != SQLITE_OK) return v;
  Verdict again = check();
  if (again.outcome == Outcome::Corrupt || again.outcome == Outcome::Valid) {
    v.reason += again.outcome == Outcome::Corrupt ? "; then " + again.reason : std::string();
    return v;
  }
  cache.clear();
  return v;
}

Settings::Impl::Verdict Settings::Impl::check() {
  int version = 0;
  {
    Query q(db, "PRAGMA user_version");
    if (!q.next()) {
      Verdict v = fail(q.rc(), "reading the schema version");
      v.schemaUnread = true;
      return v;
    }
    version = sqlite3_column_int(*q, 0);
  }
  int objects = 0;
  bool ourTable = false;
  bool ourTableName = false;
  {
    Query q(db, "SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (q.next()) {
      ++objects;
      bool named = columnText(*q, 0) == "table" && columnText(*q, 1) == "settings";
      ourTableName = ourTableName || named;
      ourTable = ourTable || (named && columnText(*q, 2) == kCreateTable);
    }
    if (!q.done()) {
      Verdict v = fail(q.rc(), "reading the schema");
      v.schemaUnread = true;
      return v;
    }
  }
  if (objects == 0 && version == 0) return {Outcome::Fresh, {}};
  // A newer build's store is not ours to move aside; leave it for that build.
  if (version > kSchemaVersion && ourTableName)
    return {Outcome::Newer, "schema version " + std::to_string(version) + " is newer than this build's " +
                                std::to_string(kSchemaVersion)};
  if (version != kSchemaVersion || objects != 1 || !ourTable)
    return {Outcome::Corrupt, "unexpected schema (version " + std::to_string(version) + ", " +
                                  std::to_string(objects) + " tables or indexes)"};
  // Our schema from here on: a damaged file still gives up the rows it can.
  {
    Query q(db, "PRAGMA quick_check");
    if (!q.next()) {
      Verdict v = fail(q.rc(), "checking the file");
      return v.outcome == Outcome::Corrupt ? damaged(v.reason, v.rc) : v;
    }
    std::string_view result = columnText(*q, 0);
    if (result != "ok") return damaged("integrity check: " + firstProblem(result), SQLITE_CORRUPT);
  }
  Query q(db, "SELECT key, type, value FROM settings");
  while (q.next())
    if (!readRow(*q)) return damaged("bad entry " + quotedKey(columnText(*q, 0)), SQLITE_CORRUPT);
  if (!q.done()) {
    Verdict v = fail(q.rc(), "reading the settings");
    return v.outcome == Outcome::Corrupt ? damaged(v.reason, v.rc) : v;
  }
  return {Outcome::Valid, {}};
}

Settings::Impl::Verdict Settings::Impl::damaged(std::string reason, int rc) {
  salvage();
  return {Outcome::Corrupt, std::move(reason), rc};
}

// Adds a well-formed row to the cache; false for a row this build would not have written.
bool Settings::Impl::readRow(sqlite3_stmt* row) {
  bool good = sqlite3_column_type(row, 0) == SQLITE_TEXT && sqlite3_column_type(row, 1) == SQLITE_INTEGER;
  int storage = sqlite3_column_type(row, 2);
  Value value;
  switch (sqlite3_column_int64(row, 1)) {
    case int(SettingType::Int): {
      sqlite3_int64 i = sqlite3_column_int64(row, 2);
      good = good && storage == SQLITE_INTEGER && i >= INT_MIN && i <= INT_MAX;
      value.emplace<int>(int(i));
      break;
    }
    case int(SettingType::Float): {
      double d = sqlite3_column_double(row, 2);
      good = good && storage == SQLITE_FLOAT && std::isfinite(float(d));
      value.emplace<float>(float(d));
      break;
    }
    case int(SettingType::String):
      good = good && storage == SQLITE_TEXT;
      value.emplace<std::string>(columnText(row, 2));
      break;
    default:
      good = false;
  }
  if (good) cache.insert_or_assign(std::string(columnText(row, 0)), std::move(value));
  return good;
}

// Reads every row still reachable through the damaged tree into the cache: forward
// from the first key until an unreadable page, backward from the last, then probes
// keys between the two, since a seek passes by pages a scan would have to cross.
void Settings::Impl::salvage() {
  cache.clear();
  sqlite3_stmt* up = nullptr;    // keys >= ?1, ascending
  sqlite3_stmt* down = nullptr;  // keys < ?1, descending
  sqlite3_stmt* last = nullptr;  // every key, descending
  sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings WHERE key >= ?1 ORDER BY key", -1, &up, nullptr);
  sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings WHERE key < ?1 ORDER BY key DESC", -1, &down,
                     nullptr);
  sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings ORDER BY key DESC", -1, &last, nullptr);
  if (up && down && last) {
    // Where a scan ended: the last key it read, and whether it reached its bound.
    struct End {
      std::optional<std::string> key;
      bool complete = false;
    };
    // Reads rows from `stmt` (bound to `from` unless null) while `inside` holds.
    auto scan = [&](sqlite3_stmt* stmt, const std::string* from, auto inside) {
      End end;
      sqlite3_reset(stmt);
      if (from) bindText(stmt, 1, *from);
      int rc = SQLITE_OK;
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key(columnText(stmt, 0));
        if (!inside(key)) {
          rc = SQLITE_DONE;
          break;
        }
        readRow(stmt);
        end.key = std::move(key);
      }
      end.complete = rc == SQLITE_DONE;
      sqlite3_reset(stmt);
      return end;
    };
    // Unread keys: above lo (or from lo, when it was never read), below hi (none: no end).
    struct Gap {
      std::string lo;
      bool loRead = false;
      std::optional<std::string> hi;
    };
    const std::string first;  // the empty key sorts first
    End head = scan(up, &first, [](const std::string&) { return true; });
    if (!head.complete) {
      End tail = scan(last, nullptr, [&](const std::string& k) { return !head.key || k > *head.key; });
      std::deque<Gap> gaps;
      if (!tail.complete) gaps.push_back({head.key.value_or(first), head.key.has_value(), tail.key});
      // Each probe is two seeks; a few dozen find the readable stretches between
      // several damaged pages without making a hopeless file slow to open.
      for (int probes = 0; probes < 64 && !gaps.empty(); ++probes) {
        Gap g = std::move(gaps.front());
        gaps.pop_front();
        std::optional<std::string> mid = between(g.lo, g.hi);
        if (!mid) continue;
        End above = scan(up, &*mid, [&](const std::string& k) { return !g.hi || k < *g.hi; });
        End below = scan(down, &*mid, [&](const std::string& k) { return g.loRead ? k > g.lo : k >= g.lo; });
        if (!below.complete) gaps.push_back({g.lo, g.loRead, below.key.value_or(*mid)});
        if (!above.complete) gaps.push_back({above.key.value_or(*mid), above.key.has_value(), g.hi});
      }
    }
  }
  sqlite3_finalize(up);
  sqlite3_finalize(down);
  sqlite3_finalize(last);
}

// Journal and sync policy of our own file.
bool Settings::Impl::configure() {
  std::string mode;
  {
    Query q(db, "PRAGMA journal_mode=WAL");
    if (q.next()) mode = std::string(columnText(*q, 0));
  }
  // WAL with synchronous=NORMAL: a commit is appended to the WAL without fsync, so
  // it survives a crash of the process (the data is in the OS) but not a power
  // cut; save() checkpoints for that. Without WAL (a file system without shared
  // memory) fall back to FULL so each commit is synced and nothing is weaker.
  bool wal = mode == "wal";
  if (!wal) log.warning("settings: WAL journal unavailable for " + file.string() + " (got \"" + mode + "\")");
  if (sqlite3_exec(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    log.error("settings: cannot configure " + file.string() + ": " + sqlite3_errmsg(db) + "; " + memoryOnlyNote());
    return false;
  }
  return true;
}

bool Settings::Impl::prepare() {
  if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK) return true;
  log.error("settings: cannot prepare writes to " + file.string() + ": " + sqlite3_errmsg(db) + "; " +
            memoryOnlyNote());
  return false;
}

bool Settings::Impl::createSchema() {
  // Table and version in one transaction: a crash leaves either both or an empty
  // file, which the next open treats as fresh.
  std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA user_version=" +
                    std::to_string(kSchemaVersion) + "; COMMIT;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  log.error("settings: cannot create the store in " + file.string() + ": " + sqlite3_errmsg(db) + "; " +
            memoryOnlyNote());
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool Settings::Impl::moveAside(const std::string& reason, size_t kept) {
  const std::string what = "settings: " + file.string() + " is not a valid settings store (" + reason + ")";
  fs::path aside = Settings::asidePath(file, localTimestamp());
  if (aside.empty()) {
    log.error(what + " and no free name to move it to was found; " + memoryOnlyNote());
    return false;
  }
  // Side files first: a stale -wal left beside a fresh database would be replayed into it.
  std::error_code ec;
  for (std::string_view suffix : kSideSuffixes) {
    fs::path side = withSuffix(file, suffix);
    if (!pathTaken(side)) continue;
    fs::rename(side, withSuffix(aside, suffix), ec);
    if (ec) {
      log.error(what + "; moving " + side.string() + " to " + withSuffix(aside, suffix).string() +
                " failed: " + ec.message() + "; " + memoryOnlyNote());
      return false;
    }
  }
  fs::rename(file, aside, ec);
  if (ec) {
    log.error(what + "; moving it to " + aside.string() + " failed: " + ec.message() + "; " + memoryOnlyNote());
    return false;
  }
  log.error(what + "; moved it to " + aside.string() + " and started a fresh store" +
            (kept == 0 ? std::string(" (no setting in it could be read)")
                       : " with the " + std::to_string(kept) + " settings that could still be read"));
  return true;
}

void Settings::Impl::close() {
  sqlite3_finalize(upsert);
  upsert = nullptr;
  if (db && sqlite3_close(db) != SQLITE_OK)
    log.error("settings: closing " + file.string() + " failed: " + sqlite3_errmsg(db));
  db = nullptr;
}

// One row through the prepared upsert; the step's result code.
int Settings::Impl::writeRow(std::string_view key, const Value& value) {
  bindText(upsert, 1, key);
  sqlite3_bind_int(upsert, 2, int(value.index()));
  if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert, 3, *i);
  if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert, 3, double(*f));
  if (const std::string* s = std::get_if<std::string>(&value)) bindText(upsert, 3, *s);
  int rc = sqlite3_step(upsert);
  if (rc != SQLITE_DONE) problem = "writing to " + file.string() + " failed: " + sqlite3_errmsg(db);
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);  // the text bindings point into the caller's memory
  return rc;
}

WriteResult Settings::Impl::store(const std::string& key, const Value& value) {
  if (!upsert) {
    log.error("settings: " + quotedKey(key) + " not written, " + problem);
    return WriteResult::NotStored;
  }
  if (pending.empty()) {
    if (writeRow(key, value) == SQLITE_DONE) return WriteResult::Stored;
    pending.insert(key);
    log.error("settings: " + quotedKey(key) + " not written: " + problem +
              "; it is kept in memory and retried on the next set or save");
    return WriteResult::Pending;
  }
  // Already behind: this value joins the others in one transaction.
  pending.insert(key);
  return flush(false) ? WriteResult::Stored : WriteResult::Pending;
}

// Writes every pending value in one transaction. `wait` false: a set is retrying, so
// a locked file answers at once instead of stalling each frame for the busy timeout.
bool Settings::Impl::flush(bool wait) {
  if (pending.empty()) return true;
  if (!wait) sqlite3_busy_timeout(db, 0);
  const bool written = writePending();
  if (!wait) sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if (!written) return false;
  log.debug("settings: " + std::to_string(pending.size()) + " waiting values written to " + file.string());
  pending.clear();
  problem.clear();
  return true;
}

bool Settings::Impl::writePending() {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    problem = "writing to " + file.string() + " failed: " + sqlite3_errmsg(db);
    return false;
  }
  for (const std::string& key : pending) {
    auto it = cache.find(key);
    if (it != cache.end() && writeRow(it->first, it->second) != SQLITE_DONE) {
      rc = SQLITE_ERROR;
      break;
    }
  }
  if (rc == SQLITE_OK && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    problem = "writing to " + file.string() + " failed: " + sqlite3_errmsg(db);
    rc = SQLITE_ERROR;
  }
  // A full disk may already have rolled the transaction back.
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc == SQLITE_OK;
}

Settings::Settings(const std::string& dataDir, Log& log) : impl_(std::make_unique<Impl>(fs::path(dataDir), log)) {
  impl_->open();
}

Settings::~Settings() = default;

WriteResult Settings::setInt(std::string_view key, int value) { return impl_->set<size_t(SettingType::Int)>(key, value); }

int Settings::getInt(std::string_view key, int defaultValue) const {
  const int* v = impl_->find<int>(key);
  return v ? *v : defaultValue;
}

WriteResult Settings::setFloat(std::string_view key, float value) {
  // NaN cannot be stored as a REAL and an infinite volume or speed is a bug upstream:
  // refusing it keeps the bug at its source instead of in every later run.
  if (!std::isfinite(value)) {
    impl_->log.error("settings: " + quotedKey(key) + " not set, the value is not a finite number");
    return WriteResult::Refused;
  }
  return impl_->set<size_t(SettingType::Float)>(key, value);
}

float Settings::getFloat(std::string_view key, float defaultValue) const {
  const float* v = impl_->find<float>(key);
  return v ? *v : defaultValue;
}

WriteResult Settings::setString(std::string_view key, std::string_view value) {
  return impl_->set<size_t(SettingType::String)>(key, value);
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = impl_->find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

bool Settings::hasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

// Pending values first, with the full busy timeout: a save is the caller asking to
// wait. Then a FULL checkpoint copies the WAL into the database; with
// synchronous=NORMAL SQLite fsyncs the WAL before copying and the database after,
// so when it reports every frame copied all sets are on stable storage. FULL rather
// than PASSIVE waits out a reader (a tool holding the file) instead of returning
// half done; TRUNCATE would add a third sync for nothing. The folder is synced too,
// so a file created or moved aside this run has its directory entry on disk (one
// extra fsync, and save() is rare).
bool Settings::save() {
  Impl& s = *impl_;
  if (!s.db) {
    s.log.error("settings: cannot save, " + s.problem);
    return false;
  }
  if (!s.flush(true)) {
    s.log.error("settings: saving " + s.file.string() + " failed: " + std::to_string(s.pending.size()) +
                " values are not written yet (" + s.problem + ")");
    return false;
  }
  int frames = 0;
  int copied = 0;
  int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_FULL, &frames, &copied);
  if (rc != SQLITE_OK || copied != frames) {
    s.problem = "saving " + s.file.string() + " failed: " + sqlite3_errmsg(s.db) + " (" + std::to_string(copied) +
                " of " + std::to_string(frames) + " pages checkpointed)";
    s.log.error("settings: " + s.problem);
    return false;
  }
  if (!syncDirectory(s.dir)) {
    s.problem = "syncing folder " + s.dir.string() + " failed";
    s.log.error("settings: " + s.problem);
    return false;
  }
  s.problem.clear();
  return true;
}

std::optional<SettingType> Settings::typeOf(std::string_view key) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return std::nullopt;
  return SettingType(it->second.index());
}

std::vector<std::string> Settings::keys() const {
  std::vector<std::string> out;
  out.reserve(impl_->cache.size());
  for (const auto& entry : impl_->cache) out.push_back(entry.first);
  std::sort(out.begin(), out.end());
  return out;
}

std::string Settings::path() const { return impl_->file.string(); }

bool Settings::ok() const { return impl_->mode == StoreMode::ReadWrite; }

StoreMode Settings::mode() const { return impl_->mode; }

size_t Settings::pendingCount() const { return impl_->pending.size(); }

const std::string& Settings::problem() const { return impl_->problem; }

void Settings::setDiskFullForTest(bool full) {
  Impl& s = *impl_;
  if (!s.db) return;
  // SQLite never lowers the cap below the current size, so 1 means "as it is now".
  std::string sql = "PRAGMA max_page_count=" + std::to_string(full ? 1 : s.defaultMaxPages);
  sqlite3_exec(s.db, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string Settings::asidePath(const std::string& fileName, std::string_view stamp) {
  const fs::path file(fileName);
  const fs::path base = withSuffix(file, ".corrupt-" + std::string(stamp));
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = n == 1 ? base : withSuffix(base, "-" + std::to_string(n));
    bool taken = pathTaken(candidate);
    for (std::string_view suffix : kSideSuffixes) taken = taken || pathTaken(withSuffix(candidate, suffix));
    if (!taken) return candidate.string();
  }
  return {};
}

}  // namespace rh
