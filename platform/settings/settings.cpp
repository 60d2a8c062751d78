#include "platform/settings/settings.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <functional>
#include <system_error>
#include <unordered_map>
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

// The whole schema. `value` has no declared type on purpose: with no affinity SQLite
// stores exactly what is bound (an int stays INTEGER, a float stays an 8-byte REAL,
// text is never converted). The open check compares sqlite_schema's text with this
// string, so any change here needs a new kSchemaVersion.
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The store's only wall-clock read; it names a file that is moved aside and nothing else.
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

std::string quoted(std::string_view key) {
  std::string s;
  s.reserve(key.size() + 2);
  s += '"';
  s += key;
  s += '"';
  return s;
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

}  // namespace

struct Settings::Impl {
  enum class Outcome { Fresh, Valid, Corrupt, Newer, Unusable };
  struct Verdict {
    Outcome outcome = Outcome::Unusable;
    std::string reason;
  };

  Impl(fs::path dataDir, Log& l) : log(l), dir(std::move(dataDir)), file(dir / kFileName) {}
  ~Impl() { close(); }

  void open();
  Verdict inspect();
  Verdict fail(int rc, std::string_view what) const;
  bool configure();
  bool createSchema();
  bool prepare();
  bool moveAside(const std::string& reason);
  void close();
  void store(std::string_view key, const Value& value);

  template <size_t I, class T>
  void set(std::string_view key, T&& value) {
    auto it = cache.find(key);
    if (it == cache.end())
      it = cache.emplace(std::string(key), Value(std::in_place_index<I>, std::forward<T>(value))).first;
    else
      it->second.emplace<I>(std::forward<T>(value));
    store(it->first, it->second);
  }

  template <class T>
  const T* find(std::string_view key) const {
    auto it = cache.find(key);
    return it == cache.end() ? nullptr : std::get_if<T>(&it->second);
  }

  std::string memoryOnly() const { return "settings are kept in memory only and will not be saved"; }

  Log& log;
  fs::path dir;
  fs::path file;
  Cache cache;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;  // prepared once, reused by every set
};

Settings::Impl::Verdict Settings::Impl::fail(int rc, std::string_view what) const {
  std::string reason = std::string(what) + ": " + sqlite3_errmsg(db);
  return {isCorruption(rc) ? Outcome::Corrupt : Outcome::Unusable, std::move(reason)};
}

void Settings::Impl::open() {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log.error("settings: cannot create data folder " + dir.string() + ": " + ec.message() + "; " + memoryOnly());
    return;
  }
  // Two rounds at most: a bad file is moved aside once and a fresh one created.
  for (int round = 0; round < 2; ++round) {
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      log.error("settings: cannot open " + file.string() + ": " + sqlite3_errmsg(db) + "; " + memoryOnly());
      close();
      return;
    }
    sqlite3_extended_result_codes(db, 1);
    // Only another program (a tool holding the file) can lock it; wait a little for
    // it rather than lose the write, but never freeze the main loop for long.
    sqlite3_busy_timeout(db, 500);
    // Until the file is known to be ours, closing must not checkpoint: that would
    // write a foreign or damaged file's WAL into it before we move it aside.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    Verdict v = inspect();
    if (v.outcome == Outcome::Corrupt && round == 0) {
      cache.clear();
      close();
      if (!moveAside(v.reason)) return;
      continue;
    }
    if (v.outcome == Outcome::Fresh || v.outcome == Outcome::Valid) {
      if (sqlite3_db_readonly(db, "main") == 1) {
        log.error("settings: " + file.string() + " is read-only; " + memoryOnly());
        close();
        return;
      }
      if (configure() && (v.outcome == Outcome::Valid || createSchema()) && prepare()) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return;
      }
      close();
      return;
    }
    log.error("settings: cannot use " + file.string() + " (" + v.reason + "); " + memoryOnly());
    cache.clear();
    close();
    return;
  }
}

Settings::Impl::Verdict Settings::Impl::inspect() {
  int version = 0;
  {
    Query q(db, "PRAGMA user_version");
    if (!q.next()) return fail(q.rc(), "reading the schema version");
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
    if (!q.done()) return fail(q.rc(), "reading the schema");
  }
  if (objects == 0 && version == 0) return {Outcome::Fresh, {}};
  // A newer build's store is not ours to move aside; leave it for that build.
  if (version > kSchemaVersion && ourTableName)
    return {Outcome::Newer, "schema version " + std::to_string(version) + " is newer than this build's " +
                                std::to_string(kSchemaVersion)};
  if (version != kSchemaVersion || objects != 1 || !ourTable)
    return {Outcome::Corrupt, "unexpected schema (version " + std::to_string(version) + ", " +
                                  std::to_string(objects) + " tables or indexes)"};
  {
    Query q(db, "PRAGMA quick_check");
    if (!q.next()) return fail(q.rc(), "checking the file");
    std::string_view result = columnText(*q, 0);
    if (result != "ok") return {Outcome::Corrupt, "integrity check: " + std::string(result)};
  }
  Query q(db, "SELECT key, type, value FROM settings");
  while (q.next()) {
    sqlite3_stmt* row = *q;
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
    if (!good) return {Outcome::Corrupt, "bad entry " + quoted(columnText(row, 0))};
    cache.insert_or_assign(std::string(columnText(row, 0)), std::move(value));
  }
  if (!q.done()) return fail(q.rc(), "reading the settings");
  return {Outcome::Valid, {}};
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
    log.error("settings: cannot configure " + file.string() + ": " + sqlite3_errmsg(db) + "; " + memoryOnly());
    return false;
  }
  return true;
}

bool Settings::Impl::prepare() {
  if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK) return true;
  log.error("settings: cannot prepare writes to " + file.string() + ": " + sqlite3_errmsg(db) + "; " +
            memoryOnly());
  return false;
}

bool Settings::Impl::createSchema() {
  // Table and version in one transaction: a crash leaves either both or an empty
  // file, which the next open treats as fresh.
  std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA user_version=" +
                    std::to_string(kSchemaVersion) + "; COMMIT;";
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  log.error("settings: cannot create the store in " + file.string() + ": " + sqlite3_errmsg(db) + "; " +
            memoryOnly());
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool Settings::Impl::moveAside(const std::string& reason) {
  const std::string what = "settings: " + file.string() + " is not a valid settings store (" + reason + ")";
  fs::path aside = Settings::asidePath(file, localTimestamp());
  if (aside.empty()) {
    log.error(what + " and no free name to move it to was found; " + memoryOnly());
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
                " failed: " + ec.message() + "; " + memoryOnly());
      return false;
    }
  }
  fs::rename(file, aside, ec);
  if (ec) {
    log.error(what + "; moving it to " + aside.string() + " failed: " + ec.message() + "; " + memoryOnly());
    return false;
  }
  log.error(what + "; moved it to " + aside.string() + " and started a fresh store");
  return true;
}

void Settings::Impl::close() {
  sqlite3_finalize(upsert);
  upsert = nullptr;
  if (db && sqlite3_close(db) != SQLITE_OK)
    log.error("settings: closing " + file.string() + " failed: " + sqlite3_errmsg(db));
  db = nullptr;
}

void Settings::Impl::store(std::string_view key, const Value& value) {
  if (!upsert) {
    log.error("settings: " + quoted(key) + " not written, no database at " + file.string());
    return;
  }
  bindText(upsert, 1, key);
  sqlite3_bind_int(upsert, 2, int(value.index()));
  if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert, 3, *i);
  if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert, 3, double(*f));
  if (const std::string* s = std::get_if<std::string>(&value)) bindText(upsert, 3, *s);
  if (sqlite3_step(upsert) != SQLITE_DONE)
    log.error("settings: writing " + quoted(key) + " to " + file.string() + " failed: " + sqlite3_errmsg(db));
  sqlite3_reset(upsert);
  sqlite3_clear_bindings(upsert);  // the text bindings point into the caller's memory
}

Settings::Settings(fs::path dataDir, Log& log) : impl_(std::make_unique<Impl>(std::move(dataDir), log)) {
  impl_->open();
}

Settings::~Settings() = default;

void Settings::setInt(std::string_view key, int value) { impl_->set<size_t(SettingType::Int)>(key, value); }

int Settings::getInt(std::string_view key, int defaultValue) const {
  const int* v = impl_->find<int>(key);
  return v ? *v : defaultValue;
}

void Settings::setFloat(std::string_view key, float value) {
  // NaN cannot be stored as a REAL and an infinite volume or speed is a bug upstream:
  // refusing it keeps the bug at its source instead of in every later run.
  if (!std::isfinite(value)) {
    impl_->log.error("settings: " + quoted(key) + " not set, the value is not a finite number");
    return;
  }
  impl_->set<size_t(SettingType::Float)>(key, value);
}

float Settings::getFloat(std::string_view key, float defaultValue) const {
  const float* v = impl_->find<float>(key);
  return v ? *v : defaultValue;
}

void Settings::setString(std::string_view key, std::string_view value) {
  impl_->set<size_t(SettingType::String)>(key, value);
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = impl_->find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

bool Settings::hasKey(std::string_view key) const { return impl_->cache.find(key) != impl_->cache.end(); }

// Every set is already committed to the WAL, just not fsynced. A FULL checkpoint
// copies the WAL into the database; with synchronous=NORMAL SQLite fsyncs the WAL
// before copying and the database after, so when it reports every frame copied
// all sets are on stable storage. FULL rather than PASSIVE waits out a reader (a
// tool holding the file) instead of returning half done; TRUNCATE would add a third
// sync for nothing. The folder is synced too, so a file created or moved aside
// this run has its directory entry on disk (one extra fsync, and save() is rare).
void Settings::save() {
  Impl& s = *impl_;
  if (!s.db) {
    s.log.error("settings: cannot save, no database at " + s.file.string());
    return;
  }
  int frames = 0;
  int copied = 0;
  int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_FULL, &frames, &copied);
  if (rc != SQLITE_OK || copied != frames) {
    s.log.error("settings: saving " + s.file.string() + " failed: " + sqlite3_errmsg(s.db) + " (" +
                std::to_string(copied) + " of " + std::to_string(frames) + " pages checkpointed)");
    return;
  }
  if (!syncDirectory(s.dir)) s.log.error("settings: syncing folder " + s.dir.string() + " failed");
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

const fs::path& Settings::path() const { return impl_->file; }

bool Settings::ok() const { return impl_->upsert != nullptr; }

fs::path Settings::asidePath(const fs::path& file, std::string_view stamp) {
  const fs::path base = withSuffix(file, ".corrupt-" + std::string(stamp));
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = n == 1 ? base : withSuffix(base, "-" + std::to_string(n));
    bool taken = pathTaken(candidate);
    for (std::string_view suffix : kSideSuffixes) taken = taken || pathTaken(withSuffix(candidate, suffix));
    if (!taken) return candidate;
  }
  return {};
}

}  // namespace rh
