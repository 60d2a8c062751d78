// Career level 8, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each of the
// three zones' limits (72 km/h over both crossings), the slider in the right
// junctions' windows, the left junction's window let pass so the train keeps
// the main line, and the brake where a train at 108 km/h comes to rest on the
// stop.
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
namespace level8 {

constexpr const char* kPanel = "Canvas/PanelRaceBtnsPanel";
constexpr const char* kSlider = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/TrackChangeSlider";
// From assets/routes/level_08.json.
constexpr float kFirstCrossing = 300.f;  // inside the first 72 zone
constexpr float kFirstZoneEnd = 360.f;
constexpr float kFirstRejoin = 660.f;    // the first right branch meets the main line again
constexpr float kStraySwitch = 780.f;    // the left junction the route does not take
constexpr float kSecondRejoin = 1340.f;  // the busy right branch meets the main line again
constexpr float kSecondCrossing = 1460.f;  // inside the last 72 zone
constexpr float kStopPoint = 1640.f;     // Toongabbie
constexpr float kBrakeAt = kStopPoint - 72.4f;  // a train braked from 12 units/s runs on 72.4 units

class Level8Playthrough : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Levels 1 to 7 done; level 8 picked in the career grid.
    beforeLoad([] {
      MenuStatics::lvl_Index = 8;
      MenuStatics::newLevelNo = 8;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(3800);
      for (int n = 3; n <= 8; ++n) Keys::UnlockedLevel.set(n, 1);
      Keys::CurrentUnlockLevel.set(7);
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
  // The slider to one side in a junction's window, then back to the middle.
  void switchTo(const char* value) {
    slide(value);
    frames(2);
    slide("0.5");
  }
};

TEST_F(Level8Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  start("Level8");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 8);
  step(1.5);
  click("Canvas/SkipBtn");
  frames(1);
  ASSERT_TRUE(active(kPanel)) << "the skip button ends the intro";
  lever("0.3");  // 72 km/h: the first zone and its crossing

  ASSERT_TRUE(until([&] { return loco().Distance >= kFirstCrossing; }, 90)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 8, 0.5) << "over the road at the zone's limit";
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the first crossing's traffic was started";
  ASSERT_TRUE(until([&] { return loco().Distance >= kFirstZoneEnd; }, 20));
  lever("0.5");

  const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
  ASSERT_TRUE(until([&] { return train.TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  switchTo("0.9");
  ASSERT_TRUE(until([&] { return onLine("Track/Branch1"); }, 20)) << "the train takes the first right branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kFirstRejoin; }, 60));

  ASSERT_TRUE(until([&] { return train.TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train.i, 2);
  ASSERT_TRUE(until([&] { return loco().Distance > kStraySwitch + 20; }, 10));
  EXPECT_TRUE(onLine("Track/Main")) << "the way not taken";

  ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
  ASSERT_TRUE(until([&] { return train.TrackChangeRightBool; }, 10)) << "at " << loco().Distance;
  EXPECT_EQ(train.i, 3) << "each junction trigger counted once";
  switchTo("0.9");
  ASSERT_TRUE(until([&] { return onLine("Track/Branch3"); }, 20)) << "the train takes the busy right branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kSecondRejoin; }, 60));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing trains on the main line were passed";
  lever("0.3");  // 72 km/h: the last zone and its crossing

  ASSERT_TRUE(until([&] { return loco().Distance >= kSecondCrossing; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 8, 0.5) << "over the road at the zone's limit";
  EXPECT_TRUE(component<AICarScript>("Crossing2/Car1").enabled()) << "the second crossing's traffic was started";
  lever("0.5");
  ASSERT_TRUE(until([&] { return loco().Distance >= kBrakeAt; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 12, 0.5);
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train at the limit";
  click(kBrake);
  ASSERT_TRUE(until([&] { return train.TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStopPoint, 2);
  EXPECT_TRUE(active("Stations/Toongabbie/PassangerExit"));

  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 8));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 4100) << "a completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(9), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 8);
}

}  // namespace level8
}  // namespace rh::test
