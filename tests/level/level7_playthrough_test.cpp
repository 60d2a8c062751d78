// Career level 7, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit (36 km/h through the works on the long curve, then 72 and 108), the
// left junction's window let pass so the train keeps the main line, the slider
// in the busy right junction's window, and the brake where a train at 108 km/h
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
namespace level7 {

constexpr const char* kPanel = "Canvas/PanelRaceBtnsPanel";
constexpr const char* kSlider = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/TrackChangeSlider";
// From assets/routes/level_07.json.
constexpr float kInWorks = 250.f;       // inside the 36 zone on the curve
constexpr float kWorksEnd = 300.f;
constexpr float kStraySwitch = 480.f;   // the left junction the route does not take
constexpr float kZoneEnd = 560.f;       // end of the 72 zone
constexpr float kRejoin = 1100.f;       // the right branch meets the main line again
constexpr float kCrossing = 1260.f;
constexpr float kStopPoint = 1440.f;    // St Marys
constexpr float kBrakeAt = kStopPoint - 72.4f;  // a train braked from 12 units/s runs on 72.4 units

class Level7Playthrough : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Levels 1 to 6 done; level 7 picked in the career grid.
    beforeLoad([] {
      MenuStatics::lvl_Index = 7;
      MenuStatics::newLevelNo = 7;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(3500);
      for (int n = 3; n <= 7; ++n) Keys::UnlockedLevel.set(n, 1);
      Keys::CurrentUnlockLevel.set(6);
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

TEST_F(Level7Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  start("Level7");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 7);
  step(1.5);
  click("Canvas/SkipBtn");
  frames(1);
  ASSERT_TRUE(active(kPanel)) << "the skip button ends the intro";
  lever("0.1");  // 36 km/h: the works

  ASSERT_TRUE(until([&] { return loco().Distance >= kInWorks; }, 120)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 4, 0.5) << "through the works at their limit";
  ASSERT_TRUE(until([&] { return loco().Distance >= kWorksEnd; }, 30));
  lever("0.3");  // 72 km/h: the second zone and the left junction

  // The left junction: its window passes with the slider in the middle, and the train stays on.
  const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
  ASSERT_TRUE(until([&] { return train.TrackChangeLefttBool; }, 40)) << "at " << loco().Distance;
  ASSERT_TRUE(until([&] { return loco().Distance > kStraySwitch + 20; }, 20));
  EXPECT_TRUE(onLine("Track/Main")) << "the way not taken";
  ASSERT_TRUE(until([&] { return loco().Distance >= kZoneEnd; }, 20));
  lever("0.5");

  // The busy right junction: its board, then the slider right in its window and back to the middle.
  ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
  ASSERT_TRUE(until([&] { return train.TrackChangeRightBool; }, 10)) << "at " << loco().Distance;
  EXPECT_EQ(train.i, 2) << "each junction trigger counted once";
  slide("0.9");
  frames(2);
  slide("0.5");
  ASSERT_TRUE(until([&] { return onLine("Track/Branch2"); }, 20)) << "the train takes the right branch";
  ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kRejoin; }, 60));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the busy main line was passed";

  ASSERT_TRUE(until([&] { return loco().Distance >= kCrossing; }, 60)) << "at " << loco().Distance;
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the crossing's traffic was started";
  ASSERT_TRUE(until([&] { return loco().Distance >= kBrakeAt; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 12, 0.5);
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train at the limit";
  click(kBrake);
  ASSERT_TRUE(until([&] { return train.TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStopPoint, 2);
  EXPECT_TRUE(active("Stations/StMarys/PassangerExit"));

  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 8));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 3800) << "a completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(8), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 7);
}

}  // namespace level7
}  // namespace rh::test
