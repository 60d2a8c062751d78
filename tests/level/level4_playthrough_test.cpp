// Career level 4, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit (72 km/h over the river bridge and the crossing), the right junction left alone so the
// train stays on the main line, the slider in the left junction's window, and
// the brake where a train at 108 km/h comes to rest on the stop.
#include <functional>
#include <string>

#include "actors/ai_car_script.h"
#include "actors/caustics_light.h"
#include "actors/water_fall_move.h"
#include "driving/train_collision_script.h"
#include "level/game_master.h"
#include "menu/menu_statics.h"
#include "platform/path/spline_controller.h"
#include "progress/keys.h"
#include "tests/level/hud_paths.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace level4 {

constexpr const char* kPanel = "Canvas/PanelRaceBtnsPanel";
constexpr const char* kSlider = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/TrackChangeSlider";
// From assets/routes/level_04.json.
constexpr float kStraySwitch = 400.f;  // the right junction the route does not take
constexpr float kRejoin = 860.f;       // the left branch meets the main line again
constexpr float kRiver = 950.f;        // under the bridge, inside the 72 zone
constexpr float kZoneEnd = 1090.f;   // past the crossing
constexpr float kStopPoint = 1250.f;   // East Hills
constexpr float kBrakeAt = kStopPoint - 72.4f;  // a train braked from 12 units/s runs on 72.4 units

class Level4Playthrough : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Levels 1 to 3 done; level 4 picked in the career grid.
    beforeLoad([] {
      MenuStatics::lvl_Index = 4;
      MenuStatics::newLevelNo = 4;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(2600);
      Keys::UnlockedLevel.set(3, 1);
      Keys::UnlockedLevel.set(4, 1);
      Keys::CurrentUnlockLevel.set(3);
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
};

TEST_F(Level4Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  start("Level4");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 4);
  step(1.5);
  click("Canvas/SkipBtn");
  frames(1);
  ASSERT_TRUE(active(kPanel)) << "the skip button ends the intro";
  lever("0.5");  // 108 km/h: the first zone

  // The right junction: its window passes with the slider in the middle, and the train stays on.
  const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
  ASSERT_TRUE(until([&] { return train.TrackChangeRightBool; }, 60)) << "at " << loco().Distance;
  ASSERT_TRUE(until([&] { return loco().Distance > kStraySwitch + 20; }, 10));
  EXPECT_TRUE(onLine("Track/Main")) << "the way not taken";

  // The left junction: the slider goes left in its window, then back to the middle.
  ASSERT_TRUE(until([&] { return train.TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train.i, 2) << "each junction trigger counted once";
  ASSERT_TRUE(exec(std::string("value ") + kSlider + " 0.1").ok);
  frames(2);
  ASSERT_TRUE(exec(std::string("value ") + kSlider + " 0.5").ok);
  ASSERT_TRUE(until([&] { return onLine("Track/Branch2"); }, 20)) << "the train takes the left branch";
  lever("0.3");  // 72 km/h before the bridge
  ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kRejoin; }, 60)) << "and rejoins the main line";
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";

  ASSERT_TRUE(until([&] { return loco().Distance >= kRiver; }, 30));
  EXPECT_NEAR(loco().Speed, 8, 0.5) << "over the bridge at the zone's limit";
  EXPECT_TRUE(active("River/Waterfall/Fall")) << "the river's waterfall upstream";
  EXPECT_TRUE(component<WaterFallmOVE>("River/Waterfall/Fall").enabled());
  EXPECT_TRUE(component<CausticsLight>("River/Waterfall/Caustics").enabled());
  ASSERT_TRUE(until([&] { return loco().Distance >= kZoneEnd; }, 30));
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the crossing's traffic was started";
  lever("0.5");

  ASSERT_TRUE(until([&] { return loco().Distance >= kBrakeAt; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 12, 0.5);
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train";
  click(kBrake);
  ASSERT_TRUE(until([&] { return train.TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStopPoint, 2);
  EXPECT_TRUE(active("Stations/EastHills/PassangerExit"));

  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 8));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 2900) << "a completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(5), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 4);
}

}  // namespace level4
}  // namespace rh::test
