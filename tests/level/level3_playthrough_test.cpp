// Career level 3, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit, the track-change slider in the left junction's window past the busy
// main line, and the brake where a train at 108 km/h comes to rest on the stop.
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
namespace level3 {

constexpr const char* kPanel = "Canvas/PanelRaceBtnsPanel";
constexpr const char* kSlider = "Canvas/PanelRaceBtnsPanel/TrackChangePanel/TrackChangeSlider";
// From assets/routes/level_03.json.
constexpr float kStopPoint = 1040.f;  // Villawood
constexpr float kRejoin = 740.f;      // the branch meets the main line again
constexpr float kCrossing = 910.f;
constexpr float kBrakeAt = kStopPoint - 72.4f;  // a train braked from 12 units/s runs on 72.4 units

class Level3Playthrough : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Levels 1 and 2 done; level 3 picked in the career grid.
    beforeLoad([] {
      MenuStatics::lvl_Index = 3;
      MenuStatics::newLevelNo = 3;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(2300);
      Keys::UnlockedLevel.set(3, 1);
      Keys::CurrentUnlockLevel.set(2);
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

  // From the load past the busy junction's left branch back onto the main line.
  void driveToRejoin() {
    start("Level3");
    ASSERT_EQ(run().startError(), "");
    frames(1);
    EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 3);
    step(1.5);
    click("Canvas/SkipBtn");
    frames(1);
    ASSERT_TRUE(active(kPanel)) << "the skip button ends the intro";
    lever("0.3");  // 72 km/h: the first zone and the junction

    const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
    ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
    EXPECT_NEAR(loco().Speed, 8, 0.5) << "at the zone's limit";
    ASSERT_TRUE(until([&] { return train.TrackChangeLefttBool; }, 10)) << "at " << loco().Distance;
    EXPECT_FALSE(train.TrackChangeRightBool);
    ASSERT_TRUE(exec(std::string("value ") + kSlider + " 0.1").ok);
    frames(2);
    ASSERT_TRUE(exec(std::string("value ") + kSlider + " 0.5").ok);
    ASSERT_TRUE(until([&] { return onLine("Track/Branch1"); }, 20)) << "the train takes the left branch";
    ASSERT_TRUE(until([&] { return onLine("Track/Main") && loco().Distance > kRejoin; }, 60)) << "and rejoins the main line";
    EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the busy main line was passed";
  }
};

TEST_F(Level3Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  driveToRejoin();
  if (HasFatalFailure()) return;
  const TrainCollisionScript& train = component<TrainCollisionScript>("Train");
  lever("0.5");  // 108 km/h: the second zone and the crossing

  ASSERT_TRUE(until([&] { return loco().Distance >= kBrakeAt; }, 60)) << "at " << loco().Distance;
  EXPECT_NEAR(loco().Speed, 12, 0.5);
  EXPECT_TRUE(component<AICarScript>("Crossing/Follower").enabled()) << "the crossing's traffic was started";
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train at the limit";
  click(kBrake);
  ASSERT_TRUE(until([&] { return train.TrainStopBool; }, 30)) << "at " << loco().Distance << ", speed " << loco().Speed;
  EXPECT_EQ(loco().Speed, 0.f);
  EXPECT_NEAR(loco().Distance, kStopPoint, 2);
  EXPECT_TRUE(active("Stations/Villawood/PassangerExit"));

  ASSERT_TRUE(until([&] { return active("Canvas/MissionComplete"); }, 8));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 2600) << "a completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(4), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 3);
  step(10);
  EXPECT_EQ(Keys::HighScoreDB.get(), 2600) << "paid once";
}

// The crossing's traffic runs on its loop; a train standing across the road
// is struck by the next car and the level fails 3.5 s after the contact.
TEST_F(Level3Playthrough, TrainStandingOnTheCrossingIsHit) {
  driveToRejoin();
  if (HasFatalFailure()) return;
  lever("0.5");
  // Braked to rest with the locomotive across the road.
  ASSERT_TRUE(until([&] { return loco().Distance >= kCrossing - 72.4f; }, 60)) << "at " << loco().Distance;
  click(kBrake);
  ASSERT_TRUE(until([&] { return active("Canvas/MissionFailed"); }, 60)) << "no road car struck the train";
  EXPECT_NEAR(loco().Distance, kCrossing, 3) << "struck on the road";
  EXPECT_LT(loco().Speed, 2) << "braked to a crawl or standing";
  EXPECT_FALSE(active("Train")) << "the wreck copy stands in for the train";
  EXPECT_FALSE(active("Canvas/MissionComplete"));
}

}  // namespace level3
}  // namespace rh::test

