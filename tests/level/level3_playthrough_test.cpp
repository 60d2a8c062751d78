// Career level 3, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit, the track-change slider in the left junction's window past the busy
// main line, and the brake where a train at 108 km/h comes to rest on the stop.
#include "actors/ai_car_script.h"
#include "progress/keys.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level3 {

// From assets/routes/level_03.json.
constexpr float kStopPoint = 1040.f;  // Villawood
constexpr float kRejoin = 740.f;      // the branch meets the main line again
constexpr float kCrossing = 910.f;

// Levels 1 and 2 done; level 3 picked in the career grid.
class Level3Playthrough : public CareerPlaythrough<3, 2300> {
 protected:
  // From the load past the busy junction's left branch back onto the main line.
  void driveToRejoin() {
    ASSERT_NO_FATAL_FAILURE(startLevel("Level3", 3));
    ASSERT_NO_FATAL_FAILURE(lever("0.3"));  // 72 km/h: the first zone and the junction

    ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
    EXPECT_NEAR(loco().Speed, 8, 0.5) << "at the zone's limit";
    ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 10)) << "at " << loco().Distance;
    EXPECT_FALSE(train().TrackChangeRightBool);
    ASSERT_NO_FATAL_FAILURE(switchTo("0.1", "Track/Branch1", "the train takes the left branch"));
    ASSERT_NO_FATAL_FAILURE(rejoinMain(kRejoin));
    EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the busy main line was passed";
  }
};

TEST_F(Level3Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  ASSERT_NO_FATAL_FAILURE(driveToRejoin());
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));  // 108 km/h: the second zone and the crossing

  ASSERT_NO_FATAL_FAILURE(approachStop(kStopPoint));
  EXPECT_TRUE(component<AICarScript>("Crossing/Follower").enabled()) << "the crossing's traffic was started";
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kStopPoint, "Stations/Villawood"));

  ASSERT_NO_FATAL_FAILURE(expectPayout(3, 2600));
  step(10);
  EXPECT_EQ(Keys::HighScoreDB.get(), 2600) << "paid once";
}

// The crossing's traffic runs on its loop; a train standing across the road
// is struck by the next car and the level fails 3.5 s after the contact.
TEST_F(Level3Playthrough, TrainStandingOnTheCrossingIsHit) {
  ASSERT_NO_FATAL_FAILURE(driveToRejoin());
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  // Braked to rest with the locomotive across the road.
  ASSERT_NO_FATAL_FAILURE(reach(kCrossing - kBrakeRun, 60));
  click(kBrake);
  ASSERT_TRUE(until([&] { return active("Canvas/MissionFailed"); }, 60)) << "no road car struck the train";
  EXPECT_NEAR(loco().Distance, kCrossing, 3) << "struck on the road";
  EXPECT_LT(loco().Speed, 2) << "braked to a crawl or standing";
  EXPECT_FALSE(active("Train/Outside")) << "the car hides the locomotive's shell";
  EXPECT_FALSE(active("Canvas/MissionComplete"));
}

}  // namespace level3
}  // namespace rh::test
