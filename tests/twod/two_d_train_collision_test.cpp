// A 2D train's triggers: the crash and its timeline, the station stop, the
// tutorial stops.
#include "tests/twod/twod_scene.h"

namespace rh::test {
namespace {

using TwoDTrainCollisionTest = TwoDTest;

// Both trains of Level0 are moved into contact by lifting B0 onto A0: the boxes are 0.9 high and
// end 0.5 apart, so they overlap by 0.4. The services start is needed because the end of the test
// reads the recorded progression events.
TEST_F(TwoDTrainCollisionTest, TwoTrainsTouchingExplodeAtOneTenthAndFailAtHalfASecond) {
  ASSERT_NO_FATAL_FAILURE(startWithServices(0, twoDScene()));
  ASSERT_TRUE(exec("call GameManager TwoDGameManager StartButton").ok);
  put("Level0/B0", -4, 0.5);
  frames(2);  // the contact is reported after the next physics step
  EXPECT_TRUE(logged("Level Fail...Try Again..."));
  EXPECT_FALSE(active("Pause")) << "the pause button goes at the contact";
  EXPECT_TRUE(component<TwoDTrainCollisionScript>("Level0/A0").levelfail);
  // Each train's own script answers once: two explosions, one fail panel.
  struct Mark {
    double at;  // s after the contact
    int explosions;
    bool failPanel;
  };
  // Two frames have already run since the contact, so the first step covers only 0.07 - 0.033 =
  // 0.037 s. The marks lie in pairs on either side of 0.1 s and 0.5 s, which pins each event to a
  // narrow window without demanding an exact frame.
  double t = 2.0 / 60;
  for (const Mark& m : {Mark{0.07, 0, false}, Mark{0.14, 2, false}, Mark{0.45, 2, false}, Mark{0.55, 2, true}}) {
    step(m.at - t);
    t = m.at;
    EXPECT_EQ(copiesOf("Boom"), m.explosions) << "at " << m.at << " s";
    EXPECT_EQ(active("Fail"), m.failPanel) << "at " << m.at << " s";
  }
  EXPECT_EQ(timeScale(), 0.f);
  EXPECT_FALSE(component<TwoDTrainCollisionScript>("Level0/A0").levelfail) << "cleared with the panel";
  EXPECT_EQ(progressions(), (std::vector<std::string>{"started|Mode2dLevel|1", "failed|Mode2dLevel|1",
                                                      "failed|Mode2dLevel|1"}))
      << "each train's script reports its own failure";
  // The explosions go away in real time although the clock has stopped.
  step(0.5);
  EXPECT_EQ(copiesOf("Boom"), 0);
}

// B0 leaves and touches again within four frames of the first contact. After the 0.2 s step about
// 0.27 s have passed: long enough for a second contact to have set off explosions of its own, yet
// short of the fail panel at 0.5 s.
TEST_F(TwoDTrainCollisionTest, ASecondContactOfTheSameTrainIsNotCountedAgain) {
  startAt(0);
  ASSERT_TRUE(exec("call GameManager TwoDGameManager StartButton").ok);
  put("Level0/B0", -4, 0.5);
  frames(2);
  put("Level0/B0", 4, 0);
  frames(2);
  put("Level0/B0", -4, -0.5);  // touches again before the panel
  step(0.2);
  EXPECT_EQ(copiesOf("Boom"), 2) << "one explosion per train, not per contact";
}

// Level index 1 needs one train, and with no route followers here the count of arrived trains is
// set by hand before LevelComplete. The contact comes only after that call, and four seconds leave
// room for the fail timeline as well as the delayed win panel.
TEST_F(TwoDTrainCollisionTest, AContactAfterTheWinNoLongerFailsTheLevel) {
  startAt(1);
  ASSERT_TRUE(exec("call GameManager TwoDGameManager StartButton").ok);
  BezierFollow::ReachedNumOfTrains = 1;
  ASSERT_TRUE(exec("call GameManager TwoDGameManager LevelComplete").ok);
  put("Level1/B1", -4, 0.5);
  step(4);
  EXPECT_FALSE(active("Fail"));
  EXPECT_TRUE(active("Complete")) << "the unlock and the panel come as after any win";
  EXPECT_EQ(timeScale(), 1.f);
}

// The flag is static, so it is checked before the move as well; otherwise a value left over from
// elsewhere could pass for this contact's result.
TEST_F(TwoDTrainCollisionTest, AStationTriggerMarksTheStopAndHidesItself) {
  startAt(0);
  ASSERT_TRUE(exec("call GameManager TwoDGameManager StartButton").ok);
  EXPECT_FALSE(TwoDTrainCollisionScript::crossStation);
  put("Level0/A0", -4, -8);
  frames(2);
  EXPECT_TRUE(TwoDTrainCollisionScript::crossStation);
  EXPECT_FALSE(active("Station"));
  EXPECT_FALSE(active("Fail"));
}

// Each tutorial trigger stops the clock and shows its picture.
struct TutorialCase {
  // The tag of the trigger object, not its name; it also labels the failure messages and names the
  // test instance.
  const char* trigger;
  // Must match the trigger's x in twoDScene; all three sit at y 8.
  float x;
  const char* picture;
  bool hidesBoost;
};

class TwoDTutorialTest : public TwoDTest, public ::testing::WithParamInterface<TutorialCase> {};

// A0 lands squarely on one trigger. They stand 3 apart and the boxes are at most 0.5 wide, so the
// others stay untouched. The two further seconds are well past the half second after which a crash
// would show its panel.
TEST_P(TwoDTutorialTest, StopsTheClockAndShowsItsPicture) {
  const TutorialCase& c = GetParam();
  startAt(0);
  ASSERT_TRUE(exec("call GameManager TwoDGameManager StartButton").ok);
  put("Level0/A0", c.x, 8);
  frames(2);
  EXPECT_EQ(timeScale(), 0.f) << c.trigger;
  EXPECT_TRUE(active(c.picture)) << c.trigger;
  EXPECT_EQ(active("Boost"), !c.hidesBoost) << c.trigger;
  step(2);
  EXPECT_FALSE(active("Fail")) << "a tutorial stop is not a failure";
}

// The tags can serve as test names because they are unique and purely alphanumeric, as googletest
// requires.
INSTANTIATE_TEST_SUITE_P(Triggers, TwoDTutorialTest,
                         ::testing::Values(TutorialCase{"StopTwoDTrainTutorial", 0, "TutorialStop", true},
                                           TutorialCase{"BoostTutorial", 3, "TutorialBoost", false},
                                           TutorialCase{"BoostSpeedTutorial", 6, "TutorialSpeed", false}),
                         [](const auto& info) { return std::string(info.param.trigger); });

}  // namespace
}  // namespace rh::test
