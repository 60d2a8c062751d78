#pragma once
// Strict JSON reading for data files: a duplicate key in one object, nesting
// deeper than kMaxJsonDepth and inputs larger than kMaxJsonBytes are errors,
// which the ordinary parser would accept (the last duplicate silently wins).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/type_info.h"

namespace rh {

inline constexpr size_t kMaxJsonBytes = 16u * 1024u * 1024u;
inline constexpr int kMaxJsonDepth = 64;  // objects and arrays, the outermost counts as 1

// Parses `text` into `out`. On failure `error` says where ("line 3, column 7")
// and what, without a file name, and `out` is unchanged.
bool readJsonString(std::string_view text, Json& out, std::string& error);

// As readJsonString; files over kMaxJsonBytes are refused before reading.
bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error);

}  // namespace rh
