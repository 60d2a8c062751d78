// The stunt scene on the real assets, headless, each run started at the
// menu's stunt grid the way a player starts it: one timed input script per
// level on the driving buttons to the complete panel and the next level; the
// tenth to the mode-complete panel; a run that falls twice; the pause and
// navigation buttons.
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/headless_device.h"
#include "level/level_failed.h"
#include "platform/physics/vehicle_controller.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

constexpr const char* kDrive = "DriveCanvas";
constexpr const char* kComplete = "Canvas/LevelCompletePanel";
constexpr const char* kModeComplete = "Canvas/ModeCompletePanel";
constexpr const char* kFail = "Canvas/FailPanel";
constexpr const char* kPause = "Canvas/PausePanel";
constexpr const char* kSounds = "Vehicle/Sounds";

// One step of a script: at `at` seconds after the controls show, an
// automation command. The gas is the on-screen button (the automation has
// one pointer, as a player has one thumb on it); steering is the desktop's
// arrow keys.
struct Input {
  double at;
  const char* command;
};
constexpr const char* kGas = "press DriveCanvas/GasBtn";

class StuntPlaythrough : public GameTest {
 protected:
  double now() const { return engine().clock().unscaledTime(); }
  float timeScale() const { return engine().clock().timeScale(); }
  bool inStunt() const { return engine().scenes().activeName() == "StuntMode"; }
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  Vec3 vehicle() const { return find("Vehicle")->transform().position(); }
  std::string levelPath(int index) const { return "Levels/Level" + std::to_string(index + 1); }
  int coinsLeft(int index) const {
    const GameObject* coins = find(levelPath(index) + "/Coins");
    return coins ? int(coins->transform().childCount()) : 0;
  }

  // The menu, its stunt grid, the level's button; then the scene, up to the
  // moment the driving controls come up.
  void fromMenu(int index) {
    beforeLoad([] { Keys::KVX_Profile_Shown.set(1); });  // the race profile form would cover the menu
    start("MainMenu");
    ASSERT_EQ(run().startError(), "");
    ASSERT_TRUE(until([&] { return !active("Canvas/SplashPanel"); }, 10)) << "the menu's splash lifts";
    ASSERT_TRUE(exec("call Menu MenuScript StuntModeLevelSelection").ok);
    frames(2);
    ASSERT_TRUE(active("Canvas/stuntModeLevelsPanel"));
    click("Canvas/stuntModeLevelsPanel/Grid/Level" + std::to_string(index + 1));
    EXPECT_EQ(Keys::StuntSelectedLevel.get(), index);
    ASSERT_TRUE(until([&] { return inStunt(); }, 6)) << "the level button loads the stunt scene";
    ASSERT_NO_FATAL_FAILURE(toControls(index));
  }
  void toControls(int index) {
    frames(2);
    ASSERT_TRUE(active(levelPath(index))) << "the stored level is the one shown";
    ASSERT_FALSE(active(kDrive)) << "no driving during the intro";
    ASSERT_TRUE(until([&] { return active(kDrive); }, 8)) << "the controls come up after the countdown";
  }

  // Runs a script from the moment the controls show; false when `done` did
  // not come within `limit` seconds after the last input.
  bool drive(const std::vector<Input>& script, const std::function<bool()>& done, double limit) {
    const double t0 = now();
    for (const Input& in : script) {
      if (!until([&] { return done() || now() - t0 >= in.at - 1e-6; }, in.at + 1)) return false;
      if (done()) return true;
      const Answer a = exec(in.command);
      EXPECT_TRUE(a.ok) << in.command << ": " << a.error;
    }
    return until(done, limit);
  }
};

// Each level's script, from the controls showing, and the seconds the
// finish may take after its last input. The banked turns of levels 7 to 10
// are steered with short taps of an arrow key spread over the curve (a held
// key turns the vehicle far faster than the curve does); the guard rails are
// there for a run that goes wide, the scripts keep within a metre of the
// centre line and touch none.
struct Script {
  std::vector<Input> inputs;
  double limit;
};
constexpr const char* kRight = "key down Right";
constexpr const char* kRightUp = "key up Right";
constexpr const char* kLeft = "key down Left";
constexpr const char* kLeftUp = "key up Left";
const Script kScripts[] = {
    {{{0, kGas}}, 15},
    {{{0, kGas}}, 15},
    {{{0, kGas}}, 18},
    {{{0, kGas}}, 18},
    {{{0, kGas}}, 22},
    {{{0, kGas}}, 24},
    // one right-hand curve of 30 degrees
    {{{0, kGas}, {18.9, kRight}, {19.1, kRightUp}, {19.5, kRight}, {19.7, kRightUp}, {20.1, kRight}, {20.3, kRightUp}},
     12},
    // an S of two 25-degree curves: right, then left
    {{{0, kGas}, {18.9, kRight}, {19.05, kRightUp}, {19.4, kRight}, {19.55, kRightUp}, {19.9, kRight},
      {20.05, kRightUp}, {20.4, kRight}, {20.5, kRightUp}, {21.6, kLeft}, {21.75, kLeftUp}, {22.1, kLeft},
      {22.25, kLeftUp}, {22.6, kLeft}, {22.75, kLeftUp}},
     12},
    // left, then right
    {{{0, kGas}, {22.1, kLeft}, {22.25, kLeftUp}, {22.6, kLeft}, {22.75, kLeftUp}, {23.1, kLeft}, {23.25, kLeftUp},
      {23.6, kLeft}, {23.7, kLeftUp}, {24.8, kRight}, {24.95, kRightUp}, {25.3, kRight}, {25.45, kRightUp},
      {25.8, kRight}, {25.95, kRightUp}},
     12},
    // right, then left, after the fifth jump
    {{{0, kGas}, {29.2, kRight}, {29.35, kRightUp}, {29.7, kRight}, {29.85, kRightUp}, {30.2, kRight},
      {30.35, kRightUp}, {30.7, kRight}, {30.8, kRightUp}, {31.9, kLeft}, {32.05, kLeftUp}, {32.4, kLeft},
      {32.55, kLeftUp}, {32.9, kLeft}, {33.05, kLeftUp}},
     12},
};

TEST_F(StuntPlaythrough, EveryLevelIsSolvedByItsScriptAndNextLoadsTheFollowingOne) {
  for (int index = 0; index < 10; ++index) {
    SCOPED_TRACE("level index " + std::to_string(index));
    const bool last = index == 9;
    beforeLoad([index] {
      Keys::StuntLevelsUnlocked.set(index);
      Keys::HighScoreDB.set(1000);
    });
    ASSERT_NO_FATAL_FAILURE(fromMenu(index));
    const int coins = coinsLeft(index);
    const char* panel = last ? kModeComplete : kComplete;
    ASSERT_TRUE(drive(kScripts[index].inputs, [&] { return active(panel); }, kScripts[index].limit))
        << "no result panel; the vehicle is at " << vehicle().x << ", " << vehicle().y << ", " << vehicle().z
        << " after " << LevelFailed::count.get() << " falls";
    EXPECT_EQ(LevelFailed::count.get(), 0) << "solved without a fall";
    EXPECT_FALSE(active(kFail));
    const int taken = coins - coinsLeft(index);
    if (last) {
      EXPECT_FALSE(active(kComplete));
      EXPECT_EQ(Keys::HighScoreDB.get(), 1000 + taken) << "the last level pays no finish coins";
      EXPECT_EQ(Keys::StuntSelectedLevel.get(), 9) << "the stored level stays";
      EXPECT_EQ(Keys::StuntLevelsUnlocked.get(), 9);
      continue;
    }
    EXPECT_EQ(Keys::HighScoreDB.get(), 1100 + taken);
    EXPECT_EQ(Keys::StuntSelectedLevel.get(), index + 1);
    EXPECT_EQ(Keys::StuntLevelsUnlocked.get(), index + 1);
    click(std::string(kComplete) + "/NextBtn");
    ASSERT_TRUE(until([&] { return active(levelPath(index + 1)); }, 3)) << "next shows the following level";
    EXPECT_FALSE(active(levelPath(index)));
  }
}

// Level 1 driven off the road's edge twice: the first fall comes back to the
// checkpoint with no panel, the second shows the fail panel, silences the
// vehicle and vibrates.
TEST_F(StuntPlaythrough, FirstFallReturnsToTheCheckpointAndTheSecondFails) {
  beforeLoad([] { Keys::Vibration.set("True"); });
  ASSERT_NO_FATAL_FAILURE(fromMenu(0));
  const std::vector<Input> offTheEdge = {{0, kGas}, {1.0, "key down Left"}, {1.6, "key up Left"}};
  ASSERT_TRUE(drive(offTheEdge, [&] { return LevelFailed::count.get() == 1; }, 10)) << "the first fall";
  frames(2);
  const Vec3 start = find(levelPath(0) + "/Checkpoints/Checkpoint")->transform().position();
  EXPECT_NEAR(vehicle().z, start.z, 1.0) << "back at the start's checkpoint";
  EXPECT_NEAR(vehicle().x, start.x, 1.0);
  EXPECT_GT(vehicle().y, -1.0f);
  step(0.5);
  EXPECT_FALSE(active(kFail));
  EXPECT_TRUE(active(kSounds));
  EXPECT_EQ(run().device().calls("vibrate").size(), 0u);

  const std::vector<Input> again = {{0.5, "key down Right"}, {1.1, "key up Right"}};
  ASSERT_TRUE(drive(again, [&] { return active(kFail); }, 10)) << "the second fall";
  EXPECT_EQ(LevelFailed::count.get(), 2);
  EXPECT_FALSE(active(kSounds));
  EXPECT_EQ(run().device().calls("vibrate").size(), 1u);
  EXPECT_FALSE(active(kComplete));
}

// The gas key held through the intro and the countdown moves nothing; once
// the controls show, the same held key drives.
TEST_F(StuntPlaythrough, DrivingStartsOnlyWhenTheControlsShow) {
  beforeLoad([] { Keys::KVX_Profile_Shown.set(1); });
  start("MainMenu");
  ASSERT_TRUE(until([&] { return !active("Canvas/SplashPanel"); }, 10));
  ASSERT_TRUE(exec("call Menu MenuScript StuntModeLevelSelection").ok);
  frames(2);
  click("Canvas/stuntModeLevelsPanel/Grid/Level2");
  ASSERT_TRUE(until([&] { return inStunt(); }, 6));
  ASSERT_TRUE(exec("key down Up").ok);
  step(1.5);  // on its start pose by now
  const Vec3 placed = vehicle();
  ASSERT_TRUE(until([&] { return active(kDrive); }, 8));
  EXPECT_LT(glm::length(vehicle() - placed), 0.2f) << "no driving before the controls show";
  step(1);
  EXPECT_GT(vehicle().z - placed.z, 1.5) << "the held key drives once they do";
}

// Pause stops time and silences the vehicle; resume brings both back;
// restart is a fresh scene at time scale 1; home from the pause panel leaves
// the time scale at 0 until the menu starts.
TEST_F(StuntPlaythrough, PauseResumeRestartAndHome) {
  ASSERT_NO_FATAL_FAILURE(fromMenu(2));
  click("HudCanvas/PauseBtn");
  EXPECT_TRUE(active(kPause));
  EXPECT_FLOAT_EQ(timeScale(), 0);
  EXPECT_FALSE(active(kSounds));
  const Vec3 held = vehicle();
  step(1);
  EXPECT_NEAR(glm::length(vehicle() - held), 0, 1e-4) << "nothing moves while paused";
  click(std::string(kPause) + "/ResumeBtn");
  EXPECT_FALSE(active(kPause));
  EXPECT_FLOAT_EQ(timeScale(), 1);
  EXPECT_TRUE(active(kSounds));

  click("HudCanvas/PauseBtn");
  const uint32_t loads = engine().scenes().loadCount();
  click(std::string(kPause) + "/RestartBtn");
  ASSERT_TRUE(until([&] { return engine().scenes().loadCount() != loads; }, 2));
  EXPECT_TRUE(inStunt());
  EXPECT_FLOAT_EQ(timeScale(), 1);
  ASSERT_NO_FATAL_FAILURE(toControls(2));
  EXPECT_FALSE(active(kPause)) << "a fresh scene";

  click("HudCanvas/PauseBtn");
  click(std::string(kPause) + "/HomeBtn");
  ASSERT_TRUE(until([&] { return engine().scenes().activeName() == "MainMenu"; }, 2));
  EXPECT_FLOAT_EQ(timeScale(), 0) << "home does not reset the time scale";
  ASSERT_TRUE(until([&] { return timeScale() == 1; }, 2)) << "the menu sets it when it starts";
}

}  // namespace
}  // namespace rh::test
