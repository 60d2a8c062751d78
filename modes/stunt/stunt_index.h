#pragma once
// A stored stunt index checked against the list it indexes: out of range
// (a hand-edited store, a list shorter than the levels) is an error line
// naming the reader and the key, and 0.
#include <cstddef>
#include <string>

#include "platform/core/log.h"

namespace rh::stunt {

inline int checkedIndex(Log& log, const char* reader, const char* key, int value, size_t count) {
  if (value >= 0 && size_t(value) < count) return value;
  log.error(std::string(reader) + ": stored \"" + key + "\" " + std::to_string(value) + " is outside 0.." +
            std::to_string(int(count) - 1) + "; using 0");
  return 0;
}

}  // namespace rh::stunt
