#pragma once
// Strict JSON reading for data files: a duplicate key in one object, nesting
// deeper than kMaxJsonDepth, inputs larger than kMaxJsonBytes and more objects
// and arrays than the input's size warrants are errors, which the ordinary
// parser would accept (the last duplicate silently wins).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/type_info.h"

namespace rh {

inline constexpr size_t kMaxJsonBytes = 16u * 1024u * 1024u;
inline constexpr int kMaxJsonDepth = 64;  // objects and arrays, the outermost counts as 1

// What one read may spend. An object or array costs the parsed document far
// more memory than the two bytes that write it ("{}" is ~100 bytes of nodes),
// so their number is capped relative to the input: at most
// size / bytesPerContainer + containerAllowance. Real data files write one
// per 20 bytes or more; the allowance keeps short texts (command arguments)
// free of the ratio.
struct JsonLimits {
  size_t maxBytes = kMaxJsonBytes;
  int maxDepth = kMaxJsonDepth;
  size_t bytesPerContainer = 8;
  size_t containerAllowance = 4096;
};

// Parses `text` into `out`. On failure `error` says where ("line 3, column 7")
// and what, without a file name, and `out` is unchanged. Too many containers
// are refused by a scan before any node is built.
bool readJsonString(std::string_view text, Json& out, std::string& error, const JsonLimits& limits = {});

// As readJsonString; files over limits.maxBytes are refused before reading.
bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error, const JsonLimits& limits = {});

}  // namespace rh
