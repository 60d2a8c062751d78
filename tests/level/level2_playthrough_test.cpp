// Career level 2, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever, the track-change
// slider in the right junction's window, and the brake at the brake lesson.
#include <functional>
#include <string>

#include "driving/train_collision_script.h"
#include "level/game_master.h"
#include "menu/menu_statics.h"
#include "platform/path/spline_controller.h"
#include "progress/keys.h"
#include "tests/level/hud_paths.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace level2 {

constexpr const char* kPanel = "Canvas/PanelRaceBtnsPanel";
constexpr const char* kSlider = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/TrackChangeSlider";
constexpr float kStopPoint = 1000.f;  // Alice Springs in assets/routes/level_02.json

class Level2Playthrough : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Level 1 already paid its first reward; level 2 picked in the career grid.
    beforeLoad([] {
      MenuStatics::lvl_Index = 2;
      MenuStatics::newLevelNo = 2;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(2000);
    });
  }
  SplineController& loco() const { return component<SplineController>("Train"); }
  bool onLine(const char* path) const {
    const Spline* s = loco().Spline.get();
    return s && &s->gameObject() == find(path);
  }
  float timeScale() const { return engine().clock().timeScale(); }
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
};

TEST_F(Level2Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  start("Level2");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 2);
  step(1.5);
  ASSERT_TRUE(active("Canvas/SkipBtn"));
  click("Canvas/SkipBtn");
  frames(1);
  ASSERT_TRUE(active(kPanel)) << "the skip button ends the intro";
  ASSERT_TRUE(exec(std::string("value ") + kLever + " 0.5").ok);

  // The right junction: its trigger opens a 4 s window; the slider goes right, then back to the middle.
  const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
  ASSERT_TRUE(until([&] { return train.TrackChangeRightBool; }, 60)) << "at " << loco().Distance;
  EXPECT_EQ(timeScale(), 1.f) << "only level 1 freezes at its junction";
  ASSERT_TRUE(exec(std::string("value ") + kSlider + " 0.9").ok);
  frames(2);
  ASSERT_TRUE(exec(std::string("value ") + kSlider + " 0.5").ok);
  ASSERT_TRUE(until([&] { return onLine("Track/Branch1"); }, 20)) << "the train takes the branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main"); }, 60)) << "and rejoins the main line";
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";

  // The crossing is passed at the limit; the brake lesson then freezes the game until the brake.
  ASSERT_TRUE(until([&] { return timeScale() == 0.f; }, 60)) << "at " << loco().Distance;
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train";
  EXPECT_NEAR(loco().Distance, kStopPoint - 72, 12);
  EXPECT_TRUE(active("Canvas/PanelRaceBtnsPanel/point_image_brake"));
  click(kBrake);
  frames(1);
  EXPECT_EQ(timeScale(), 1.f);
  EXPECT_FALSE(active("Canvas/PanelRaceBtnsPanel/point_image_brake"));

  ASSERT_TRUE(until([&] { return train.TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStopPoint, 2);
  EXPECT_TRUE(active("Stations/AliceSprings/PassangerExit"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 2000);

  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 6));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 2300) << "a second completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(3), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 2);
  step(10);
  EXPECT_EQ(Keys::HighScoreDB.get(), 2300) << "paid once";
}

}  // namespace level2
}  // namespace rh::test
