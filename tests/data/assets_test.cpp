// The asset catalog: built-in ids, folder scan rules, ids added by code.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/data/assets.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {
namespace {

TEST(AssetCatalog, ScansFoldersByKind) {
  TempDir dir("assets");
  const auto& root = dir.path();
  for (const char* sub : {"audio/ui", "textures", "materials", "meshes", "scenes"})
    std::filesystem::create_directories(root / sub);
  for (const char* file : {"audio/horn.wav", "audio/ui/click.ogg", "audio/.hidden.wav", "textures/rail.png",
                           "materials/red.json", "materials/notes.txt", "meshes/bogie.json", "scenes/level.json"})
    writeBytes(root / file, "x");
  writeBytes(root / "audio/horn.ogg", "x");  // a second file for the same clip id

  AssetCatalog catalog;
  Log log;
  EXPECT_EQ(catalog.scan(root, log), 6u);  // horn, ui/click, rail twice, red, bogie
  struct Case {
    const char* kind;
    const char* id;
    bool present;
  };
  const Case cases[] = {
      {"clip", "horn", true},       {"clip", "ui/click", true},     {"clip", "click", false},
      {"clip", ".hidden", false},   {"texture", "rail", true},      {"sprite", "rail", true},
      {"material", "red", true},    {"material", "notes", false},   {"mesh", "bogie", true},
      {"mesh", "box", true},        {"mesh", "cone", true},         {"font", "default", true},
      {"texture", "level", false},  {"clip", "rail", false},        {"mesh", "red", false},
  };
  for (const Case& c : cases) EXPECT_EQ(catalog.has(c.kind, c.id), c.present) << c.kind << " " << c.id;
  EXPECT_TRUE(log.contains("audio/horn.ogg and audio/horn.wav both give the id 'horn'")) << log.last(1).at(0).text;

  catalog.add("clip", "engine_loop");
  EXPECT_TRUE(catalog.has("clip", "engine_loop"));
  EXPECT_EQ(catalog.ids("clip"), (std::vector<std::string>{"engine_loop", "horn", "ui/click"}));

  // A folder without assets adds nothing and says nothing.
  Log quiet;
  EXPECT_EQ(AssetCatalog().scan(root / "missing", quiet), 0u);
  EXPECT_TRUE(quiet.lines().empty());
}

}  // namespace
}  // namespace rh::test
