// Career level 9, the first with an intermediate stop, generated from its
// route and played from load to payout with the widgets a player touches: the
// skip button, the lever at 72 km/h over the crossing, the slider in the right
// junction's window, the brake where a train at 108 km/h comes to rest at
// Homebush, the stay there under the station's exit camera, the lever again
// when control comes back, the left junction's window let pass, and the brake
// for the final stop at Strathfield.
#include <string>

#include "actors/ai_car_script.h"
#include "backends/headless/headless_mixer.h"
#include "driving/train_collision_script.h"
#include "driving/train_move.h"
#include "level/game_master.h"
#include "menu/menu_statics.h"
#include "platform/path/spline_controller.h"
#include "platform/render/camera.h"
#include "progress/keys.h"
#include "tests/level/hud_paths.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level9 {

constexpr const char* kHomebush = "Stations/Homebush/";
// From assets/routes/level_09.json.
constexpr float kCrossing = 300.f;     // inside the 72 zone
constexpr float kZoneEnd = 360.f;
constexpr float kRejoin = 660.f;       // the right branch meets the main line again
constexpr float kHomebushStop = 900.f;
constexpr float kStraySwitch = 1240.f;  // the left junction the route does not take
constexpr float kStrathfieldStop = 1680.f;
constexpr float kBrakeAhead = 72.4f;   // a train braked from 12 units/s runs on 72.4 units

class Level9Playthrough : public PlaythroughTest {
 protected:
  void SetUp() override {
    PlaythroughTest::SetUp();
    // Levels 1 to 8 done; level 9 picked in the career grid.
    beforeLoad([] {
      MenuStatics::lvl_Index = 9;
      MenuStatics::newLevelNo = 9;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(4100);
      Keys::SoundStatus.set("True");
      for (int n = 3; n <= 9; ++n) Keys::UnlockedLevel.set(n, 1);
      Keys::CurrentUnlockLevel.set(8);
    });
  }
  // The slider to one side in a junction's window, then back to the middle.
  void switchTo(const char* value) {
    slide(value);
    frames(2);
    slide("0.5");
  }
  std::string drawnCamera() const {
    const Camera* c = Camera::drawn(engine().world());
    return c ? c->gameObject().path() : "";
  }
  size_t doorSounds() const { return engine().service<HeadlessMixer>()->voicesOf("door").size(); }
};

TEST_F(Level9Playthrough, StopsAtHomebushThenStrathfieldWithTheWidgets) {
  start("Level9");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 9);
  EXPECT_FALSE(active("Stations/Strathfield/PassangerEnter")) << "the final station's boarders wait for Homebush";
  step(1.5);
  click("Canvas/SkipBtn");
  frames(1);
  ASSERT_TRUE(active(kDrivePanel)) << "the skip button ends the intro";
  lever("0.3");  // 72 km/h: the first zone and its crossing

  ASSERT_TRUE(until([&] { return loco().Distance >= kCrossing; }, 90)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 8, 0.5) << "over the road at the zone's limit";
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the crossing's traffic was started";
  ASSERT_TRUE(until([&] { return loco().Distance >= kZoneEnd; }, 20));
  lever("0.5");

  const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
  ASSERT_TRUE(until([&] { return train.TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  switchTo("0.9");
  ASSERT_TRUE(until([&] { return onLine("Track/Branch1"); }, 20)) << "the train takes the right branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kRejoin; }, 60));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";

  // Homebush: the intermediate stop.
  ASSERT_TRUE(until([&] { return loco().Distance >= kHomebushStop - kBrakeAhead; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 12, 0.5);
  const std::string drivingView = drawnCamera();
  const size_t doorsBefore = doorSounds();
  click(kBrake);
  ASSERT_TRUE(until([&] { return drawnCamera() == std::string(kHomebush) + "ExitCamera0"; }, 30))
      << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kHomebushStop, 2);
  EXPECT_FALSE(active(kDrivePanel)) << "no controls while passengers change";
  for (const char* shown : {"PassangerExit0", "PassangerEnterAgian0"})
    EXPECT_TRUE(active(std::string(kHomebush) + shown)) << shown;
  for (const char* hidden : {"PassangerEnter0", "StaticPassanger0", "StopPointMulti", "OverrunMulti"})
    EXPECT_FALSE(active(std::string(kHomebush) + hidden)) << hidden;
  EXPECT_TRUE(active("Stations/Strathfield/PassangerEnter")) << "the final station's boarders appear";
  step(4);
  EXPECT_GT(doorSounds(), doorsBefore) << "the doors are heard at the stop";
  step(21);
  EXPECT_EQ(loco().Speed, 0.f) << "the train waits out the stay";
  EXPECT_EQ(drawnCamera(), std::string(kHomebush) + "ExitCamera0") << "25.5 s are not over";
  ASSERT_TRUE(until([&] { return active(kDrivePanel); }, 2)) << "control comes back after 25.5 s";
  // Checked on the frame control comes back, before the rig re-applies its view: no other view flashes up.
  EXPECT_EQ(drawnCamera(), drivingView) << "the driving view is back";
  frames(1);
  EXPECT_EQ(drawnCamera(), drivingView);
  EXPECT_FALSE(component<TrainMove>("Train").ApplyBrakesBool) << "the brake released";
  lever("0.5");
  ASSERT_TRUE(until([&] { return loco().Distance > kHomebushStop + 60; }, 20)) << "the train moves again";
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "passing the handled station's overrun fails nothing";

  ASSERT_TRUE(until([&] { return train.TrackChangeLefttBool; }, 60)) << "at " << loco().Distance;
  EXPECT_EQ(train.i, 2) << "each junction trigger counted once";
  ASSERT_TRUE(until([&] { return loco().Distance > kStraySwitch + 20; }, 10));
  EXPECT_TRUE(onLine("Track/Main")) << "the way not taken";

  // Strathfield: the final stop.
  ASSERT_TRUE(until([&] { return loco().Distance >= kStrathfieldStop - kBrakeAhead; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 12, 0.5);
  click(kBrake);
  ASSERT_TRUE(until([&] { return train.TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStrathfieldStop, 2);
  EXPECT_TRUE(active("Stations/Strathfield/PassangerExit"));

  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 8));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 4400) << "a completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(10), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 9);
}

}  // namespace level9
}  // namespace rh::test
