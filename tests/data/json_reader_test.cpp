// The strict JSON reader: what the ordinary parser accepts but data files must not.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/json_reader.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {
namespace {

std::string arrays(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

TEST(JsonReader, AcceptsAndRefuses) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // fragment; nullptr = must parse
  };
  const Case cases[] = {
      {"plain document", R"({"a": [1, 2.5, "x", true, null, {"b": {}}], "c": -3})", nullptr},
      {"same key in sibling objects", R"([{"k": 1}, {"k": 2}])", nullptr},
      {"64 levels", arrays(64), nullptr},
      {"65 levels", arrays(65), "line 1, column 65: nesting deeper than 64 levels"},
      {"65 levels of objects", std::string(64, '[') + "{}" + std::string(64, ']'), "nesting deeper than 64 levels"},
      {"duplicate key", "{\n  \"a\": 1,\n  \"b\": {\"x\": 1,\n        \"x\": 2}\n}", "line 4: duplicate key 'x'"},
      {"duplicate key after a nested object", "{\"a\": {\"a\": 1}, \"a\": 2}", "line 1: duplicate key 'a'"},
      {"trailing comma", "{\"a\": 1,\n}", "line 2, column 1 (byte 9): syntax error"},
      {"empty input", "", "unexpected end of input"},
      {"text after the document", "{} x", "line 1, column 4"},
      {"number overflow", "[1e999]", "number overflow"},
      {"invalid UTF-8", "[\"\xff\"]", "invalid string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json out = "unchanged";
    std::string err;
    const bool ok = readJsonString(c.text, out, err);
    if (!c.error) {
      EXPECT_TRUE(ok) << err;
      EXPECT_EQ(out, Json::parse(c.text));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      EXPECT_EQ(out, "unchanged");
    }
  }
}

TEST(JsonReader, Files) {
  TempDir dir("json");
  writeBytes(dir.path() / "ok.json", "{\"a\": [1]}");
  Json out;
  std::string err;
  ASSERT_TRUE(readJsonFile(dir.path() / "ok.json", out, err)) << err;
  EXPECT_EQ(out["a"][0], 1);

  EXPECT_FALSE(readJsonFile(dir.path() / "none.json", out, err));
  EXPECT_EQ(err, "file not found");
  EXPECT_FALSE(readJsonFile(dir.path(), out, err));
  EXPECT_EQ(err, "not a regular file");

  // Exactly at the limit is read (and fails only as JSON); one byte more is refused unread.
  const auto big = dir.path() / "big.json";
  writeBytes(big, "[");
  std::filesystem::resize_file(big, kMaxJsonBytes);
  EXPECT_FALSE(readJsonFile(big, out, err));
  EXPECT_NE(err.find("syntax error"), std::string::npos) << err;
  std::filesystem::resize_file(big, kMaxJsonBytes + 1);
  EXPECT_FALSE(readJsonFile(big, out, err));
  EXPECT_EQ(err, "file of 16777217 bytes is over the limit of 16777216");
}

}  // namespace
}  // namespace rh::test
