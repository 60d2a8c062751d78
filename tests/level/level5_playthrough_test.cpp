// Career level 5, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit (72 km/h through the S-curve and both crossings), the slider in the
// busy left junction's window and then in the right one's, and the brake
// where a train at 108 km/h comes to rest on the stop.
#include <functional>
#include <string>

#include "actors/ai_car_script.h"
#include "driving/train_collision_script.h"
#include "level/game_master.h"
#include "menu/menu_statics.h"
#include "platform/path/spline_controller.h"
#include "progress/keys.h"
#include "tests/level/hud_paths.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace level5 {

constexpr const char* kPanel = "Canvas/PanelRaceBtnsPanel";
constexpr const char* kSlider = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/TrackChangeSlider";
// From assets/routes/level_05.json.
constexpr float kSecondCrossing = 450.f;  // the last road inside the 72 zone
constexpr float kZoneEnd = 480.f;
constexpr float kFirstRejoin = 900.f;     // the left branch meets the main line again
constexpr float kSecondRejoin = 1200.f;   // and the right one
constexpr float kStopPoint = 1400.f;      // Denistone
constexpr float kBrakeAt = kStopPoint - 72.4f;  // a train braked from 12 units/s runs on 72.4 units

class Level5Playthrough : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Levels 1 to 4 done; level 5 picked in the career grid.
    beforeLoad([] {
      MenuStatics::lvl_Index = 5;
      MenuStatics::newLevelNo = 5;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(2900);
      for (int n = 3; n <= 5; ++n) Keys::UnlockedLevel.set(n, 1);
      Keys::CurrentUnlockLevel.set(4);
    });
  }
  SplineController& loco() const { return component<SplineController>("Train"); }
  bool onLine(const char* path) const {
    const Spline* s = loco().Spline.get();
    return s && &s->gameObject() == find(path);
  }
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  void lever(const char* value) { ASSERT_TRUE(exec(std::string("value ") + kLever + " " + value).ok); }
  void slide(const char* value) { ASSERT_TRUE(exec(std::string("value ") + kSlider + " " + value).ok); }
};

TEST_F(Level5Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  start("Level5");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 5);
  step(1.5);
  click("Canvas/SkipBtn");
  frames(1);
  ASSERT_TRUE(active(kPanel)) << "the skip button ends the intro";
  lever("0.3");  // 72 km/h: the S-curve and the two crossings

  ASSERT_TRUE(until([&] { return loco().Distance >= kSecondCrossing; }, 90)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 8, 0.5) << "over the roads at the zone's limit";
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the first crossing's traffic was started";
  EXPECT_TRUE(component<AICarScript>("Crossing2/Car1").enabled()) << "and the second's";
  ASSERT_TRUE(until([&] { return loco().Distance >= kZoneEnd; }, 10));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train at the limit";
  lever("0.5");

  // The busy left junction: its board, then the slider left in its window and back to the middle.
  const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
  ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
  ASSERT_TRUE(until([&] { return train.TrackChangeLefttBool; }, 10)) << "at " << loco().Distance;
  slide("0.1");
  frames(2);
  slide("0.5");
  ASSERT_TRUE(until([&] { return onLine("Track/Branch1"); }, 20)) << "the train takes the left branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kFirstRejoin; }, 60));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the busy main line was passed";

  // The right junction straight after.
  ASSERT_TRUE(until([&] { return train.TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train.i, 2) << "each junction trigger counted once";
  slide("0.9");
  frames(2);
  slide("0.5");
  ASSERT_TRUE(until([&] { return onLine("Track/Branch2"); }, 20)) << "the train takes the right branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kSecondRejoin; }, 60));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the second standing train was passed";

  ASSERT_TRUE(until([&] { return loco().Distance >= kBrakeAt; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 12, 0.5);
  click(kBrake);
  ASSERT_TRUE(until([&] { return train.TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStopPoint, 2);
  EXPECT_TRUE(active("Stations/Denistone/PassangerExit"));

  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 8));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 3200) << "a completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(6), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 5);
}

}  // namespace level5
}  // namespace rh::test
