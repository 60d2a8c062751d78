/*
 * Checks a start screen that holds the game at time scale 0, reveals its play button after a wait
 * in real time and hands over to the intro when that button is clicked. Control runs from the
 * button's onClick to StartGame, then to IntroCam, and the driving controls appear once IntroCam
 * is switched off.
 */
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using DelayedStartTest = GameTest;

constexpr const char* kScene = R"({"objects": [
  {"name": "IntroCam", "active": false, "components": [{"type": "OndDisableTrainAnimCam", "fields": {"raceBtnsPanel": "Canvas/Controls"}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Controls", "active": false},
    {"name": "StartScreen", "components": [{"type": "DisableAfterDelay",
       "fields": {"playButton": "Canvas/StartScreen/Play", "animationCamera": "IntroCam"}}],
     "children": [{"name": "Play", "components": [{"type": "Image"}, {"type": "Button", "fields": {"onClick": [
       {"target": "Canvas/StartScreen", "component": "DisableAfterDelay", "operation": "StartGame"}]}}]}]}]}]})";

TEST_F(DelayedStartTest, PlayButtonWaitsThreeRealSecondsWhileTheGameStandsStill) {
  load(kScene);
  frames(1);  // the screen starts in the first frame
  const double frozenAt = engine().clock().time();
  // 2.95 s ends just short of the 3 s wait and the later 0.1 s carries it to 3.05 s. Game time
  // stays put throughout, so a wait counted in game time would not end.
  step(2.95);
  EXPECT_EQ(engine().clock().timeScale(), 0.f);
  EXPECT_FALSE(active("Canvas/StartScreen/Play"));
  EXPECT_EQ(engine().clock().time(), frozenAt);
  step(0.1);
  EXPECT_TRUE(active("Canvas/StartScreen/Play"));
  click("Canvas/StartScreen/Play");
  frames(1);
  EXPECT_EQ(engine().clock().timeScale(), 1.f);
  EXPECT_TRUE(active("IntroCam"));
  EXPECT_FALSE(active("Canvas/StartScreen"));
  EXPECT_FALSE(active("Canvas/Controls"));
  find("IntroCam")->setActive(false);  // the intro ends
  EXPECT_TRUE(active("Canvas/Controls"));
}

TEST_F(DelayedStartTest, AfterDelayDisableOnlyClosesTheScreen) {
  load(kScene);
  frames(1);
  // Calls the operation directly, without the wait or the click. Unlike StartGame it leaves the
  // time scale at 0 and the intro camera off.
  ASSERT_TRUE(exec("call Canvas/StartScreen DisableAfterDelay afterDelayDisable").ok);
  EXPECT_FALSE(active("Canvas/StartScreen"));
  EXPECT_EQ(engine().clock().timeScale(), 0.f);
  EXPECT_FALSE(active("IntroCam"));
}

}  // namespace
}  // namespace rh::test
