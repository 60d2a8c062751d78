// The 2D scene's controller: what the player sees from the start panel to the
// result panels, and what a win pays and stores.
#include "progress/keys.h"
#include "tests/twod/twod_scene.h"

namespace rh::test {
namespace {

using TwoDGameManagerTest = TwoDTest;

TEST_F(TwoDGameManagerTest, StartPanelHoldsTimeUntilStartAndPauseStopsItAgain) {
  startAt(1);
  EXPECT_TRUE(active("StartPanel"));
  EXPECT_FALSE(active("Level0")) << "only the chosen level is shown";
  EXPECT_TRUE(active("Level1"));
  EXPECT_EQ(timeScale(), 0.f);

  ASSERT_TRUE(exec("call GameManager TwoDGameManager StartButton").ok);
  EXPECT_EQ(timeScale(), 1.f);

  ASSERT_TRUE(exec("call GameManager TwoDGameManager GamePauseBtn").ok);
  EXPECT_TRUE(active("Paused"));
  EXPECT_EQ(timeScale(), 0.f);
  ASSERT_TRUE(exec("call GameManager TwoDGameManager ResumeButton").ok);
  EXPECT_FALSE(active("Paused"));
  EXPECT_EQ(timeScale(), 1.f);
}

TEST_F(TwoDGameManagerTest, ALevelOutsideTheListIsLoggedAndLevelZeroPlayed) {
  for (int level : {-1, 2, 40}) {
    startAt(level, "[2, 1]", "Bad" + std::to_string(level));
    EXPECT_TRUE(logged("TrainManagerSelectedLevel " + std::to_string(level) + " is outside Levels")) << level;
    EXPECT_TRUE(active("Level0")) << level;
    EXPECT_FALSE(active("Level1")) << level;
    EXPECT_EQ(MenuStatics::TrainManagerSelectedLevel, 0) << "the labels and the win read the same level";
  }
}

// A train reaching its route's end counts itself and asks for the win.
struct WinCase {
  const char* name;
  int level;          // TrainManagerSelectedLevel
  int unlocked;       // stored "UnlockedTrainManagerLevels" before
  int reached;        // trains through when LevelComplete is asked
  bool wins;
  int unlockedAfter;
  int levelAfter;
  const char* panel;  // shown 3.5 s after the win
};

class TwoDWinTest : public TwoDTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(TwoDWinTest, PaysAtOnceAndShowsThePanelThreeAndAHalfSecondsLater) {
  const WinCase& c = GetParam();
  beforeLoad([c] {
    Keys::HighScoreDB.set(1000);
    Keys::UnlockedTrainManagerLevels.set(c.unlocked);
  });
  std::string scene = twoDScene("[2, 1, 1, 1, 1, 1, 1, 1, 1, 1]");
  // Ten level entries, so the last level can be played: they name the same two objects.
  const std::string two = R"("Levels": ["Level0", "Level1"])";
  scene.replace(scene.find(two), two.size(),
                R"("Levels": ["Level0", "Level1", "Level1", "Level1", "Level1", "Level1", "Level1", "Level1", "Level1", "Level1"])");
  ASSERT_NO_FATAL_FAILURE(startWithServices(c.level, scene));
  ASSERT_TRUE(exec("call GameManager TwoDGameManager StartButton").ok);
  BezierFollow::ReachedNumOfTrains = c.reached;
  ASSERT_TRUE(exec("call GameManager TwoDGameManager LevelComplete").ok);
  EXPECT_EQ(Keys::HighScoreDB.get(), c.wins ? 1300 : 1000) << "the coins are paid at the win itself";
  EXPECT_EQ(active("Fireworks"), c.wins);
  EXPECT_EQ(active("Pause"), !c.wins);
  step(3.4);
  EXPECT_FALSE(active("Complete"));
  EXPECT_FALSE(active("ModeComplete"));
  step(0.2);
  if (c.panel) {
    EXPECT_TRUE(active(c.panel));
    EXPECT_FALSE(active("Fireworks"));
  } else {
    EXPECT_FALSE(active("Complete"));
  }
  EXPECT_EQ(Keys::UnlockedTrainManagerLevels.get(), c.unlockedAfter);
  EXPECT_EQ(MenuStatics::TrainManagerSelectedLevel, c.levelAfter);
  const std::string n = std::to_string(c.level + 1);
  std::vector<std::string> sent{"started|Mode2dLevel|" + n};
  if (c.wins && c.level != 9) sent.push_back("completed|Mode2dLevel|" + n);  // the last level sends none
  EXPECT_EQ(progressions(), sent);
  EXPECT_TRUE(eventSent("Mode3_GamePlay_Scene_Opened"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoDWinTest,
    ::testing::Values(WinCase{"AtTheFrontier", 0, 0, 2, true, 1, 1, "Complete"},
                      WinCase{"FewerThanAllTrains", 1, 1, 1, true, 2, 2, "Complete"},
                      WinCase{"OneShort", 0, 0, 1, false, 0, 0, nullptr},
                      WinCase{"BelowTheFrontier", 1, 5, 1, true, 5, 2, "Complete"},
                      WinCase{"TheLastLevel", 9, 9, 1, true, 9, 9, "ModeComplete"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoDGameManagerTest, RestartNextAndHomeLoadTheirScenes) {
  // The real scene names: the build list has both.
  for (const auto& [op, scene] : {std::pair{"RestartButton", "2DTrainMangerScene"},
                                  std::pair{"NextButton", "2DTrainMangerScene"}, std::pair{"HomeButton", "MainMenu"}}) {
    startAt(0, "[2, 1]", op);
    ASSERT_TRUE(exec(std::string("call GameManager TwoDGameManager ") + op).ok);
    frames(2);
    EXPECT_EQ(engine().scenes().activeName(), scene) << op;
  }
}

}  // namespace
}  // namespace rh::test
