// The build list: indices, names and files are checked before any scene loads.
#include <gtest/gtest.h>

#include "platform/data/build_list.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {
namespace {

// Each case writes its own build.json into one temporary folder and loads it. A refused list must
// give the expected message and leave the caller's list alone.
TEST(BuildList, ReadsEntriesAndRefusesBadOnes) {
  TempDir dir("build-list");
  std::filesystem::create_directories(dir.path() / "scenes");
  // These files only have to exist for the entries that name them. Their content is an empty
  // object, and the good case still loads.
  writeBytes(dir.path() / "scenes/a.json", "{}");
  writeBytes(dir.path() / "scenes/b.json", "{}");

  struct Case {
    const char* name;
    const char* json;
    const char* error;  // fragment; nullptr = must load
  };
  // Entries are counted from 0 in the messages. The name follows in brackets for duplicates and
  // missing files, as in "scenes[1] (B)", but not where the index, the name or a key is itself at
  // fault. The good case has to stay first, because cases[0] is loaded again after the loop.
  const Case cases[] = {
      {"good", R"({"scenes": [{"index": 22, "name": "A", "file": "scenes/a.json"},
                              {"index": 0, "name": "B", "file": "scenes/b.json"}]})", nullptr},
      {"empty list", R"({"scenes": []})", nullptr},
      {"duplicate index", R"({"scenes": [{"index": 22, "name": "A", "file": "scenes/a.json"},
                                         {"index": 22, "name": "B", "file": "scenes/b.json"}]})",
       "scenes[1] (B): index 22 is already used by scenes[0]"},
      {"duplicate name", R"({"scenes": [{"index": 22, "name": "A", "file": "scenes/a.json"},
                                        {"index": 23, "name": "A", "file": "scenes/b.json"}]})",
       "scenes[1] (A): the name is already used by scenes[0]"},
      {"negative index", R"({"scenes": [{"index": -1, "name": "A", "file": "scenes/a.json"}]})",
       "scenes[0]: \"index\" must be a whole number >= 0"},
      {"fractional index", R"({"scenes": [{"index": 2.5, "name": "A", "file": "scenes/a.json"}]})",
       "scenes[0]: \"index\" must be a whole number >= 0"},
      {"missing file", R"({"scenes": [{"index": 22, "name": "A", "file": "scenes/none.json"}]})",
       "scenes[0] (A): file 'scenes/none.json' not found"},
      {"empty name", R"({"scenes": [{"index": 22, "name": "", "file": "scenes/a.json"}]})",
       "scenes[0]: \"name\" must be a non-empty string"},
      {"unknown key", R"({"scenes": [{"index": 22, "name": "A", "file": "scenes/a.json", "async": true}]})",
       "scenes[0]: unknown key 'async'"},
      {"not a list", R"({"scenes": {}})", "expected {\"scenes\": [...]}"},
      {"duplicate JSON key", "{\"scenes\": [],\n \"scenes\": []}", "line 2: duplicate key 'scenes'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(dir.path() / "build.json", c.json);
    // Starts with a marker entry, so a loader that cleared or partly filled the list before
    // failing would be noticed.
    std::vector<SceneEntry> out = {{99, "Old", "old.json"}};
    std::string err;
    const bool ok = loadBuildList(dir.path() / "build.json", out, err);
    if (!c.error) {
      EXPECT_TRUE(ok) << err;
    } else {
      EXPECT_FALSE(ok);
      // Looks for a fragment, so the message may carry more text around it.
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      ASSERT_EQ(out.size(), 1u);  // unchanged on failure
      EXPECT_EQ(out[0].name, "Old");
    }
  }
  // Loads the good list again, this time to look at the values read.
  writeBytes(dir.path() / "build.json", cases[0].json);
  std::vector<SceneEntry> out;
  std::string err;
  ASSERT_TRUE(loadBuildList(dir.path() / "build.json", out, err));
  ASSERT_EQ(out.size(), 2u);
  // The file's order is kept and not sorted by index: 22 comes first and 0 second.
  EXPECT_EQ(out[0].index, 22);
  EXPECT_EQ(out[0].name, "A");
  EXPECT_EQ(out[0].file, "scenes/a.json");
  EXPECT_EQ(out[1].index, 0);
}

}  // namespace
}  // namespace rh::test
