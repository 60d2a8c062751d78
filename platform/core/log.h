#pragma once
// Ordered log of debug, warning and error lines. Game code writes its diagnostic
// lines here; tests and automation read them back in order.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

enum class LogLevel : uint8_t { Debug, Warning, Error };

const char* logLevelName(LogLevel level);

struct LogLine {
  uint64_t seq = 0;  // position in the whole run, survives trimming
  LogLevel level = LogLevel::Debug;
  std::string text;
};

class Log {
 public:
  static constexpr size_t kDefaultCapacity = 10000;

  void debug(std::string_view text) { write(LogLevel::Debug, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  // Oldest first; at most the last `n` lines.
  std::vector<LogLine> last(size_t n) const;
  const std::deque<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  size_t count(LogLevel level) const;
  void clear() { lines_.clear(); }

  // Echo to standard error (off in tests, on for the executable).
  void setEcho(bool echo) { echo_ = echo; }
  void setCapacity(size_t capacity) { capacity_ = capacity; }

 private:
  std::deque<LogLine> lines_;
  uint64_t nextSeq_ = 0;
  size_t capacity_ = kDefaultCapacity;
  bool echo_ = false;
};

}  // namespace rh
