// Career level 6, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit (72 km/h over the first crossing, 108 past the left junction), the
// slider in the right junction's window, the left junction's window let pass
// so the train keeps the main line, and the brake where a train at 108 km/h
// comes to rest on the stop.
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
namespace level6 {

constexpr const char* kPanel = "Canvas/PanelRaceBtnsPanel";
constexpr const char* kSlider = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/TrackChangeSlider";
// From assets/routes/level_06.json.
constexpr float kFirstCrossing = 300.f;  // inside the 72 zone
constexpr float kZoneEnd = 420.f;
constexpr float kRejoin = 780.f;         // the right branch meets the main line again
constexpr float kStraySwitch = 900.f;    // the left junction the route does not take
constexpr float kSecondCrossing = 1200.f;
constexpr float kStopPoint = 1386.f;     // Beverly Hills
constexpr float kBrakeAt = kStopPoint - 72.4f;  // a train braked from 12 units/s runs on 72.4 units

class Level6Playthrough : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Levels 1 to 5 done; level 6 picked in the career grid.
    beforeLoad([] {
      MenuStatics::lvl_Index = 6;
      MenuStatics::newLevelNo = 6;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(3200);
      for (int n = 3; n <= 6; ++n) Keys::UnlockedLevel.set(n, 1);
      Keys::CurrentUnlockLevel.set(5);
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

TEST_F(Level6Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  start("Level6");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 6);
  step(1.5);
  click("Canvas/SkipBtn");
  frames(1);
  ASSERT_TRUE(active(kPanel)) << "the skip button ends the intro";
  lever("0.3");  // 72 km/h: the first zone and its crossing

  ASSERT_TRUE(until([&] { return loco().Distance >= kFirstCrossing; }, 90)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 8, 0.5) << "over the road at the zone's limit";
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the first crossing's traffic was started";
  ASSERT_TRUE(until([&] { return loco().Distance >= kZoneEnd; }, 20));
  lever("0.5");

  // The right junction: the slider right in its window, then back to the middle.
  const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
  ASSERT_TRUE(until([&] { return train.TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  slide("0.9");
  frames(2);
  slide("0.5");
  ASSERT_TRUE(until([&] { return onLine("Track/Branch1"); }, 20)) << "the train takes the right branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kRejoin; }, 60));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";

  // The left junction: its window passes with the slider in the middle, and the train stays on.
  ASSERT_TRUE(until([&] { return train.TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train.i, 2) << "each junction trigger counted once";
  ASSERT_TRUE(until([&] { return loco().Distance > kStraySwitch + 20; }, 10));
  EXPECT_TRUE(onLine("Track/Main")) << "the way not taken";

  ASSERT_TRUE(until([&] { return loco().Distance >= kSecondCrossing; }, 60)) << "at " << loco().Distance;
  EXPECT_TRUE(component<AICarScript>("Crossing2/Car1").enabled()) << "the second crossing's traffic was started";
  ASSERT_TRUE(until([&] { return loco().Distance >= kBrakeAt; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 12, 0.5);
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train at the limit";
  click(kBrake);
  ASSERT_TRUE(until([&] { return train.TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStopPoint, 2);
  EXPECT_TRUE(active("Stations/BeverlyHills/PassangerExit"));

  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 8));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 3500) << "a completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(7), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 6);
}

}  // namespace level6
}  // namespace rh::test
