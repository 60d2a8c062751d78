// Files named by data files (scenes in build.json, prefabs in scenes) stay
// inside the assets folder: "..", absolute paths and symbolic links that lead
// out of it are refused, so a file cannot pull in data from elsewhere.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/build_list.h"
#include "tests/data/data_fixture.h"
#include "tests/settings/temp_dir.h"
#include "tools/scene-check/scene_check.h"

namespace rh::test {
namespace {

namespace fs = std::filesystem;

// Builds an assets folder and a folder beside it, joined by links, so that each test can try to
// reach outside/x.json from within.
class AssetPathsTest : public DataTest {
 protected:
  void SetUp() override {
    // Has to come first: the base SetUp points options.assetsDir at the shared fixtures, and the
    // last line here replaces that with the temporary folder.
    DataTest::SetUp();
    assets = dir.path() / "assets";
    outside = dir.path() / "outside";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "prefabs");
    fs::create_directories(outside);
    // The same valid scene goes into the files inside and outside, so a refusal comes from the
    // path and not from the content.
    const char* scene = R"({"objects": [{"name": "Out"}]})";
    writeBytes(outside / "x.json", scene);
    writeBytes(assets / "scenes/a.json", scene);
    writeBytes(assets / "prefabs/in.json", scene);
    // The names of these links lie inside the folder and only their targets lie outside, so
    // comparing path text alone would let them pass.
    fs::create_symlink(outside / "x.json", assets / "scenes/out.json");
    fs::create_symlink(outside / "x.json", assets / "prefabs/out.json");
    fs::create_directory_symlink(outside, assets / "linked");
    // A link that stays inside the folder is fine.
    fs::create_symlink(assets / "prefabs/in.json", assets / "prefabs/alias.json");
    options.assetsDir = assets;
  }

  TempDir dir{"asset-paths"};
  fs::path assets;
  fs::path outside;
};

// Paths leading out, as a scene file or a prefab would write them.
std::vector<std::string> escapes(const fs::path& outside) {
  // Covers a leading "..", an absolute path, links to a file, a linked folder and a ".." in the
  // middle. The absolute one matters because joining it to the assets folder with the path
  // operator / drops the folder and keeps the absolute path.
  return {"../outside/x.json", (outside / "x.json").string(), "scenes/out.json", "prefabs/out.json",
          "linked/x.json", "scenes/../../outside/x.json"};
}

TEST_F(AssetPathsTest, BuildListScenesOutsideTheFolderAreRefused) {
  for (const std::string& file : escapes(outside)) {
    SCOPED_TRACE(file);
    // The path is pasted into the JSON text as it is, so it must not contain characters that JSON
    // would need escaped.
    writeBytes(assets / "build.json", R"({"scenes": [{"index": 22, "name": "A", "file": ")" + file + "\"}]}");
    std::vector<SceneEntry> list;
    std::string err;
    EXPECT_FALSE(loadBuildList(assets / "build.json", list, err));
    EXPECT_NE(err.find("scenes[0] (A): file '" + file + "' must be a path inside the assets folder"), std::string::npos)
        << err;
  }
  // The same entry with a file inside the folder loads, so the refusals above are due to the path.
  writeBytes(assets / "build.json", R"({"scenes": [{"index": 22, "name": "A", "file": "scenes/a.json"}]})");
  std::vector<SceneEntry> list;
  std::string err;
  EXPECT_TRUE(loadBuildList(assets / "build.json", list, err)) << err;
}

// Here the entries do not come from build.json. The refusal shows up in loadNow, with the preparer
// made for this assets folder.
TEST_F(AssetPathsTest, ScenesGivenInCodeAreHeldToTheSameRule) {
  engine.scenes().setBuildList({{22, "Out", "scenes/out.json"}, {23, "Up", "../outside/x.json"}});
  engine.scenes().setPreparer(makeScenePreparer(assets));
  for (const char* name : {"Out", "Up"}) {
    SCOPED_TRACE(name);
    std::string err;
    EXPECT_FALSE(engine.scenes().loadNow(*engine.scenes().entry(name), &err));
    EXPECT_NE(err.find("must be a path inside the assets folder"), std::string::npos) << err;
  }
  // A refused scene leaves no object behind in the world.
  EXPECT_EQ(engine.world().objectCount(), 0u);
}

TEST_F(AssetPathsTest, PrefabsOutsideTheFolderAreRefused) {
  for (const std::string& file : escapes(outside)) {
    SCOPED_TRACE(file);
    std::string err;
    EXPECT_FALSE(load(R"({"objects": [{"prefab": ")" + file + R"(", "name": "P"}]})", err));
    // The leading "x.json" is the name that DataTest::load gives to the inline text, not the file
    // outside the folder; "P" is the object that names the prefab.
    EXPECT_NE(err.find("x.json: P: prefab '" + file + "' must be a path inside the assets folder"), std::string::npos)
        << err;
    EXPECT_EQ(engine.world().objectCount(), 0u);
  }
  std::string err;
  // alias.json is a link too, but its target lies inside the folder. Links are judged by where
  // they lead.
  EXPECT_TRUE(load(R"({"objects": [{"prefab": "prefabs/alias.json", "name": "P"}]})", err)) << err;
  EXPECT_NE(at("P"), nullptr);
}

TEST_F(AssetPathsTest, TheCheckerReportsLinksOutOfTheFolder) {
  writeBytes(assets / "build.json", R"({"scenes": [{"index": 22, "name": "A", "file": "scenes/a.json"}]})");
  const SceneCheckReport report = checkAssetsFolder(engine, assets);
  // The lists are compared whole and in order, scenes before prefabs. Neither prefabs/alias.json,
  // which stays inside, nor the linked folder itself may appear as a problem.
  const std::vector<std::string> expected = {
      "scenes/out.json: must be a path inside the assets folder (a symbolic link leads out of the folder)",
      "prefabs/out.json: must be a path inside the assets folder (a symbolic link leads out of the folder)",
  };
  EXPECT_EQ(report.problems, expected);
}

}  // namespace
}  // namespace rh::test
