// The strict JSON reader: what the ordinary parser accepts but data files must not.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/json_reader.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {
namespace {

// Gives nested empty lists: arrays(2) is "[[]]".
std::string arrays(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

// A good text must give the same document as Json::parse, and a bad one must give the expected
// message and leave the output untouched.
TEST(JsonReader, AcceptsAndRefuses) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // fragment; nullptr = must parse
  };
  // In the messages, lines and columns count from 1 and bytes from 0. In "[01]" the digit 1 is the
  // third character, hence column 3 and byte 2. For 65 nested lists the column is 65, the first
  // bracket past the limit of 64. Objects and lists count towards the same depth.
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
      // What the reader builds must be what the library's own parser builds.
      {"escapes and surrogate pairs", R"(["a\"\\\/\b\f\n\r\t", "\u00e9\ud83d\ude00", "\u0000"])", nullptr},
      {"raw UTF-8", "[\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"]", nullptr},
      {"numbers at the edges of their kinds",
       "[0, -0, 1.5e3, 2E-2, -9223372036854775808, -9223372036854775809, 18446744073709551615, 18446744073709551616, 1e-999]",
       nullptr},
      {"byte order mark", "\xef\xbb\xbf{\"a\": 1}", nullptr},
      {"white space everywhere", " \t\r\n{ \"a\" : [ 1 , 2 ] }\n", nullptr},
      {"leading zero", "[01]", "line 1, column 3 (byte 2): syntax error"},
      {"fraction without digits", "[1.]", "syntax error"},
      {"broken literal", "[tru]", "syntax error"},
      {"control character in a string", "[\"a\tb\"]", "line 1, column 4 (byte 3): invalid string"},
      {"lone low surrogate", R"(["\udc00"])", "invalid string"},
      {"high surrogate without a low one", R"(["\ud83dx"])", "invalid string"},
      {"overlong UTF-8", "[\"\xc0\xaf\"]", "invalid string"},
      {"UTF-8 surrogate", "[\"\xed\xa0\x80\"]", "invalid string"},
      {"unknown escape", R"(["\q"])", "invalid string"},
      {"trailing comma in a list", "[1,]", "line 1, column 4 (byte 3): syntax error"},
      {"key that is not a string", "{1: 2}", "syntax error"},
      {"unterminated string", "[\"abc", "unexpected end of input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker value, to show that a failed read does not write to the output.
    Json out = "unchanged";
    std::string err;
    const bool ok = readJsonString(c.text, out, err);
    if (!c.error) {
      EXPECT_TRUE(ok) << err;
      // The expected document comes from the library's parser, so the good cases need no document
      // written out by hand.
      EXPECT_EQ(out, Json::parse(c.text));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      EXPECT_EQ(out, "unchanged");
    }
  }
}

TEST(JsonReader, CallersCanSetTheirOwnLimits) {
  struct Case {
    const char* name;
    std::string text;
    // The cases name just the limits they are about; the others keep their default values.
    JsonLimits limits;
    const char* error;  // fragment; nullptr = must parse
  };
  // The container limit is the text size divided by bytesPerContainer, plus the allowance. "[[],
  // [], []]" has 12 bytes, so at 4 bytes each 3 are allowed, and the fourth one opens at column
  // 10. "[[], []]" has 8 bytes, so at 2 bytes each its 3 containers fit under 4. The text with
  // brackets in strings has 16 bytes, too few for one at 100 bytes each, so its single list uses
  // up the allowance of 1.
  const Case cases[] = {
      {"three levels allowed", "[[[]]]", {.maxDepth = 3}, nullptr},
      {"four levels refused", "[[[[]]]]", {.maxDepth = 3}, "line 1, column 4: nesting deeper than 3 levels"},
      {"size cap", "[1, 2, 3]", {.maxBytes = 8}, "input of 9 bytes is over the limit of 8"},
      {"containers within the ratio", "[[], []]", {.bytesPerContainer = 2, .containerAllowance = 0}, nullptr},
      {"containers over the ratio", "[[], [], []]", {.bytesPerContainer = 4, .containerAllowance = 0},
       "line 1, column 10: more than 3 objects and arrays in 12 bytes"},
      {"brackets inside strings do not count", R"(["[[[[", "{{{{"])", {.bytesPerContainer = 100, .containerAllowance = 1},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json out;
    std::string err;
    const bool ok = readJsonString(c.text, out, err, c.limits);
    if (!c.error) {
      EXPECT_TRUE(ok) << err;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
  }
}

TEST(JsonReader, AFileOfEmptyObjectsIsRefusedBeforeItsDocumentIsBuilt) {
  // 16 MiB of {} would take about 2 GB as a document: far more than the file warrants.
  TempDir dir("json-empties");
  // The loop adds "{}," (3 bytes) while the closing "{}]}" (4 bytes) still fits. The file thus
  // ends at or just under kMaxJsonBytes and passes the size limit, so the refusal must come from
  // the number of containers: about one per 3 bytes, where one per 8 is allowed.
  std::string text = "{\"objects\": [";
  while (text.size() + 3 + 4 <= kMaxJsonBytes) text += "{},";
  text += "{}]}";
  writeBytes(dir.path() / "empties.json", text);
  Json out;
  std::string err;
  EXPECT_FALSE(readJsonFile(dir.path() / "empties.json", out, err));
  // Only the first digits of the byte count are checked, as the exact size depends on where the
  // loop stops.
  EXPECT_NE(err.find("objects and arrays in 16777"), std::string::npos) << err;
  EXPECT_NE(err.find("at most one per 8 bytes"), std::string::npos) << err;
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
  // The path of the folder itself: it exists but cannot be read as a file, and it gets a message
  // different from that of a missing one.
  EXPECT_FALSE(readJsonFile(dir.path(), out, err));
  EXPECT_EQ(err, "not a regular file");

  // Exactly at the limit is read (and fails only as JSON); one byte more is refused unread.
  const auto big = dir.path() / "big.json";
  writeBytes(big, "[");
  // resize_file fills the added space with zero bytes, which are not JSON, so the reader fails
  // with a syntax error right after the "[". That error shows that the size check let the file
  // through.
  std::filesystem::resize_file(big, kMaxJsonBytes);
  EXPECT_FALSE(readJsonFile(big, out, err));
  EXPECT_NE(err.find("syntax error"), std::string::npos) << err;
  std::filesystem::resize_file(big, kMaxJsonBytes + 1);
  EXPECT_FALSE(readJsonFile(big, out, err));
  // 16777216 is 16 MiB, and the file is one byte larger. The message comes from the size check and
  // no longer mentions syntax.
  EXPECT_EQ(err, "file of 16777217 bytes is over the limit of 16777216");
}

}  // namespace
}  // namespace rh::test
