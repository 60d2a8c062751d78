/*
 * Checks how a run starts: which scene it opens, what it reports when that fails, which frame
 * rates it refuses and where its settings store lives. The tests take the fixture's options(),
 * change the field under test and then either call start(), which leaves the run in `run`, or
 * construct an AppRun directly when the start should fail or the run must end inside the test.
 */
#include <cstdlib>

#include "app_fixture.h"
#include "backends/headless/headless_device.h"
#include "platform/settings/settings.h"
#include "platform/core/scene_manager.h"

using namespace rh;
using namespace rh::test;

namespace {

TEST_F(AppTest, StartSceneIsIndexZeroOrTheOneAsked) {
  struct StartCase {
    const char* scene;
    const char* name;
  };
  // An empty name falls back to index 0, and a number is looked up as a build index, so "3" opens
  // Spare.
  const StartCase cases[] = {{"", "Probe"}, {"Spare", "Spare"}, {"3", "Spare"}, {"0", "Probe"}};
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.scene);
    AppRunOptions o = options();
    o.scene = c.scene;
    start(o);
    EXPECT_EQ(run->engine().scenes().activeName(), c.name);
  }
}

TEST_F(AppTest, WithoutIndexZeroTheLowestDevelopmentSceneStartsAndTheLogSaysSo) {
  TempDir devAssets("app-dev-assets");
  // Index 30 is listed before 22, so taking the first entry instead of the lowest index would
  // fail.
  writeAssets(devAssets.path(), {{30, "Later", kSpareScene}, {22, "CoreDemo", kProbeScene}});
  AppRunOptions o = options();
  o.assetsDir = devAssets.path();
  start(o);
  EXPECT_EQ(value("scene"), Json::parse(R"({"index":22,"name":"CoreDemo"})"));
  EXPECT_TRUE(run->engine().log().contains("starting the development scene 'CoreDemo' (index 22)"));
}

TEST_F(AppTest, StartProblemsAreReportedNotThrown) {
  TempDir noScenes("app-empty-assets");
  writeAssets(noScenes.path(), {});
  TempDir noList("app-no-list");
  struct BadStart {
    std::filesystem::path assets;
    const char* scene;
    const char* fragment;
  };
  const BadStart cases[] = {
      {assetsDir.path(), "Nowhere", "start scene 'Nowhere' is not in the build list"},
      {assetsDir.path(), "Broken", "start scene 'Broken' did not load: "},
      {noScenes.path(), "", "has no scenes"},
      {noList.path(), "", "build list"},
  };
  for (const BadStart& c : cases) {
    SCOPED_TRACE(c.fragment);
    AppRunOptions o = options();
    o.assetsDir = c.assets;
    o.scene = c.scene;
    // A bad scene or asset folder must leave a constructed run behind, with the reason in
    // startError().
    AppRun r(o);
    EXPECT_NE(r.startError().find(c.fragment), std::string::npos) << r.startError();
    // The store still works, so a script can inspect it.
    r.settings().setInt("Probe", 1);
    EXPECT_EQ(r.settings().getInt("Probe"), 1);
  }
}

TEST_F(AppTest, FrameRateOutsideTheClockRangeIsRefused) {
  for (int fps : {0, 2, 1001}) {
    AppRunOptions o = options();
    o.fps = fps;
    // Unlike a bad scene, a bad rate throws from the constructor.
    EXPECT_THROW(AppRun r(o), std::runtime_error) << fps;
  }
}

TEST_F(AppTest, StoreAndDeviceUseTheDataFolder) {
  start();
  EXPECT_EQ(run->settings().path(), std::filesystem::absolute(dataDir.path()) / Settings::kFileName);
  EXPECT_EQ(run->engine().device().dataFolder(), std::filesystem::absolute(dataDir.path()));
}

TEST_F(AppTest, WithoutDataDirTheStoreGoesToTheUserDataFolder) {
  TempDir xdg("app-xdg");
  const char* old = std::getenv("XDG_DATA_HOME");
  // The text is copied because setenv may invalidate the pointer from getenv; afterwards `old`
  // serves only as a null check.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", xdg.path().c_str(), 1);
  AppRunOptions o = options();
  o.dataDir.reset();
  {
    // The run ends with this block, and the store file is looked for only after that, with no
    // explicit save.
    AppRun r(o);
    EXPECT_EQ(r.dataFolder(), std::filesystem::absolute(xdg.path() / "railhaven"));
    r.settings().setInt("Here", 1);
  }
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(std::filesystem::exists(xdg.path() / "railhaven" / Settings::kFileName));
}

}  // namespace
