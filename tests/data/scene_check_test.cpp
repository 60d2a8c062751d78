// The checker behind scene-check, on a folder with broken files.
#include "tests/data/data_fixture.h"
#include "tools/scene-check/scene_check.h"

namespace rh::test {
namespace {

class SceneCheckTest : public DataTest {};

TEST_F(SceneCheckTest, ReportsEachBrokenFileOnce) {
  engine.setService<AssetCatalog>(nullptr);  // the checker scans the folder's own assets
  const SceneCheckReport report = checkAssetsFolder(engine, fixtures() / "checker");
  // build.json, the two listed scenes, one more scene, two prefabs.
  EXPECT_EQ(report.filesChecked, 6u);
  const std::vector<std::string> expected = {
      "scenes/broken.json: Canvas/Button: Mover.onClick[0]: unknown operation 'Clik' on CountLabel",
      "scenes/stray.json: Stray: components[0]: unknown type 'Wagon'",
      "prefabs/bad.json: line 1, column 83 (byte 82)",
  };
  ASSERT_EQ(report.problems.size(), expected.size()) << ::testing::PrintToString(report.problems);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(report.problems[i].rfind(expected[i], 0), 0u) << report.problems[i];
  EXPECT_EQ(engine.service<AssetCatalog>(), nullptr);
  EXPECT_EQ(engine.world().objectCount(), 0u);
}

TEST_F(SceneCheckTest, AMissingFolderIsAProblem) {
  const SceneCheckReport report = checkAssetsFolder(engine, fixtures() / "no-such-folder");
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("assets folder not found"), std::string::npos);
}

}  // namespace
}  // namespace rh::test
