/*
 * Stores numbered log lines up to a capacity, dropping the oldest, and answers simple queries over
 * those still held.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace rh {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "debug";
}

void Log::write(LogLevel level, std::string_view text) {
  // A string_view need not end in a null character, so the length is passed as the precision.
  if (echo_) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), int(text.size()), text.data());
  lines_.push_back(LogLine{nextSeq_++, level, std::string(text)});
  while (lines_.size() > capacity_) lines_.pop_front();
}

std::vector<LogLine> Log::last(size_t n) const {
  // With 5 lines held, n = 2 starts at index 3 and n = 9 at index 0.
  size_t start = lines_.size() > n ? lines_.size() - n : 0;
  return {lines_.begin() + long(start), lines_.end()};
}

bool Log::contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t Log::count(LogLevel level) const {
  size_t c = 0;
  for (const auto& l : lines_) c += l.level == level;
  return c;
}

}  // namespace rh
