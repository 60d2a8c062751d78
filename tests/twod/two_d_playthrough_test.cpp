// The ten 2D levels played from the menu's 2D grid with the player's own
// buttons, headless at the fixed frame time: a timeline of STOP and GO clicks
// per level (times in game seconds after START) gets every train through.
#include <functional>
#include <string>
#include <vector>

#include "driving/bezier_follow.h"
#include "menu/menu_statics.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"
#include "tests/twod/twod_scripts.h"

namespace rh::test {
namespace {

constexpr const char* kTutorials[] = {"Canvas/TutorialStop", "Canvas/TutorialBoost", "Canvas/TutorialSpeed"};

class TwoDPlaythrough : public GameTest {
 protected:
  float timeScale() const { return engine().clock().timeScale(); }
  std::string level(int i) const { return "Levels/Level" + std::to_string(i + 1); }
  std::string button(int i, int train, bool stop) const {
    return level(i) + "/LevelCanvas/Train" + std::to_string(train) + "Buttons/" + (stop ? "Stop" : "Go");
  }
  // Frames until `done`; false after `limit` s of unscaled time. A tutorial
  // picture that comes up is read and continued, as a player does.
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n; ++i) {
      if (done()) return true;
      for (const char* t : kTutorials)
        if (active(t)) {
          tutorialsSeen_ += t;
          click(std::string(t) + "/Box/ContinueBtn");
        }
      frames(1);
    }
    return done();
  }

  // From the menu's 2D grid to the level's start panel, START pressed.
  void playFromMenu(int i, int unlocked) {
    beforeLoad([unlocked] {
      Keys::HighScoreDB.set(500);
      Keys::UnlockedTrainManagerLevels.set(unlocked);
    });
    start("MainMenu");
    ASSERT_EQ(run().startError(), "");
    step(7.5);  // past the splash cover
    // The race mode's first-run profile prompt is not on this road.
    if (GameObject* profile = find("ProfilePanel")) profile->setActive(false);
    ASSERT_TRUE(exec("call Menu MenuScript StationTrainManagerMode_Click").ok);
    frames(1);
    click("Canvas/TwoDTrainManagerLevelsPanel/Grid/Level" + std::to_string(i + 1));
    ASSERT_TRUE(until([&] { return engine().scenes().activeName() == "2DTrainMangerScene"; }, 10));
    frames(2);
    ASSERT_TRUE(active("Canvas/GameStartPanel"));
    EXPECT_EQ(timeScale(), 0.f) << "the level waits for START";
    EXPECT_TRUE(active(level(i)));
    click("Canvas/GameStartPanel/StartBtn");
    frames(1);
    EXPECT_EQ(timeScale(), 1.f);
    start_ = engine().clock().time();
  }
  double gameTime() const { return engine().clock().time() - start_; }

  // Runs the clicks at their game times. With `held` (a hold button), the one
  // pointer lets it go for each click and takes it again within the same frame.
  void play(int i, const std::vector<Click>& clicks, const std::string& held = "") {
    for (const Click& c : clicks) {
      ASSERT_TRUE(until([&] { return gameTime() >= c.at || active("Canvas/MissionFailPanel"); }, 120));
      ASSERT_FALSE(active("Canvas/MissionFailPanel")) << "crashed before the click at " << c.at << " s";
      ASSERT_TRUE(active(button(i, c.train, c.stop))) << "train " << c.train << " at " << c.at << " s";
      if (!held.empty()) ASSERT_TRUE(exec("release " + held).ok);
      click(button(i, c.train, c.stop));
      if (!held.empty()) ASSERT_TRUE(exec("press " + held).ok);
    }
  }

  // Where every train part stands, for a crash message.
  std::string positions(int i) const {
    std::string out;
    for (int k = 0; k < 6; ++k)
      for (const char* part : {"/Engine", "/Engine/Car1", "/Engine/Car2", "/Car1", "/Car2", "/Car3"})
        if (GameObject* o = find(level(i) + "/Train" + std::to_string(k) + part); o && o->activeInHierarchy()) {
          const Vec3 p = o->transform().position();
          out += "\n  Train" + std::to_string(k) + part + " " + std::to_string(p.x) + ", " + std::to_string(p.y);
        }
    return out;
  }

  double start_ = 0;
  std::string tutorialsSeen_;
};

class TwoDLevelScript : public TwoDPlaythrough, public ::testing::WithParamInterface<LevelScript> {};

TEST_P(TwoDLevelScript, ClicksGetEveryTrainThrough) {
  const LevelScript& s = GetParam();
  const bool last = s.level == 9;
  ASSERT_NO_FATAL_FAILURE(playFromMenu(s.level, s.level));
  ASSERT_NO_FATAL_FAILURE(play(s.level, s.clicks));
  const char* panel = last ? "Canvas/ModeCompletePanel" : "Canvas/MissionCompletePanel";
  ASSERT_TRUE(until([&] { return active(panel) || active("Canvas/MissionFailPanel"); }, 120));
  ASSERT_FALSE(active("Canvas/MissionFailPanel")) << "crash at " << gameTime() << " s" << positions(s.level);
  EXPECT_TRUE(active(panel));
  EXPECT_EQ(Keys::HighScoreDB.get(), 800) << "a win pays 300";
  EXPECT_EQ(Keys::UnlockedTrainManagerLevels.get(), last ? s.level : s.level + 1);
  EXPECT_EQ(MenuStatics::TrainManagerSelectedLevel, last ? s.level : s.level + 1);
  if (s.level == 0) EXPECT_NE(tutorialsSeen_.find("TutorialStop"), std::string::npos);
  if (s.level == 1) {
    EXPECT_NE(tutorialsSeen_.find("TutorialBoost"), std::string::npos);
    EXPECT_NE(tutorialsSeen_.find("TutorialSpeed"), std::string::npos);
  }
  if (!last) {
    click("Canvas/MissionCompletePanel/NextBtn");
    frames(3);
    EXPECT_TRUE(active(level(s.level + 1))) << "NEXT opens the next level";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, TwoDLevelScript, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level + 1); });

// Left alone, every level ends in a crash.
class TwoDNoInput : public TwoDPlaythrough, public ::testing::WithParamInterface<int> {};

TEST_P(TwoDNoInput, EndsInTheFailPanel) {
  const int i = GetParam();
  ASSERT_NO_FATAL_FAILURE(playFromMenu(i, i));
  ASSERT_TRUE(until([&] { return active("Canvas/MissionFailPanel") || active("Canvas/MissionCompletePanel"); }, 120));
  EXPECT_TRUE(active("Canvas/MissionFailPanel"));
  EXPECT_EQ(timeScale(), 0.f);
  ASSERT_TRUE(BezierFollow::_instance.get());
  EXPECT_EQ(BezierFollow::_instance.get()->speedModifier, 0.f) << "the shared follower halted at 0.3 s";
  EXPECT_EQ(Keys::HighScoreDB.get(), 500);
  EXPECT_EQ(Keys::UnlockedTrainManagerLevels.get(), i);
}

INSTANTIATE_TEST_SUITE_P(Levels, TwoDNoInput, ::testing::Range(0, 10));

// Holding the boost at 3x: the same clicks at the same game times, in a third of the time.
TEST_F(TwoDPlaythrough, BoostHeldAtThreeTimesWinsInAThirdOfTheTime) {
  const LevelScript& s = kScripts[2];
  ASSERT_NO_FATAL_FAILURE(playFromMenu(s.level, s.level));
  const std::string boost = level(s.level) + "/LevelCanvas/BoostPanel/";
  click(boost + "Speed3x");
  ASSERT_TRUE(exec("press " + boost + "BoostBtn").ok);
  frames(1);
  EXPECT_EQ(timeScale(), 3.f);
  const double realStart = engine().clock().unscaledTime();
  ASSERT_NO_FATAL_FAILURE(play(s.level, s.clicks, boost + "BoostBtn"));
  ASSERT_TRUE(until([&] { return active("Effects/Fireworks") || active("Canvas/MissionFailPanel"); }, 60));
  ASSERT_TRUE(active("Effects/Fireworks")) << "won";
  const double real = engine().clock().unscaledTime() - realStart;
  EXPECT_NEAR(real * 3, gameTime(), 0.5) << "game time ran three times as fast as real time up to the win";
  EXPECT_EQ(timeScale(), 1.f) << "the win sets the clock back to 1, boost or not";
  ASSERT_TRUE(until([&] { return active("Canvas/MissionCompletePanel"); }, 10));
  EXPECT_EQ(Keys::HighScoreDB.get(), 800);
}

}  // namespace
}  // namespace rh::test
