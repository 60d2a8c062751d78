// Career level 5, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit (72 km/h through the S-curve and both crossings), the slider in the
// busy left junction's window and then in the right one's, and the brake
// where a train at 108 km/h comes to rest on the stop.
#include "actors/ai_car_script.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level5 {

// From assets/routes/level_05.json.
constexpr float kSecondCrossing = 450.f;  // the last road inside the 72 zone
constexpr float kZoneEnd = 480.f;
constexpr float kFirstRejoin = 900.f;     // the left branch meets the main line again
constexpr float kSecondRejoin = 1200.f;   // and the right one
constexpr float kStopPoint = 1400.f;      // Denistone

// Levels 1 to 4 done; level 5 picked in the career grid.
using Level5Playthrough = CareerPlaythrough<5, 2900>;

TEST_F(Level5Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level5", 5));
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));  // 72 km/h: the S-curve and the two crossings

  ASSERT_NO_FATAL_FAILURE(holdAt(kSecondCrossing, 90, 8, "over the roads at the zone's limit"));
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the first crossing's traffic was started";
  EXPECT_TRUE(component<AICarScript>("Crossing2/Car1").enabled()) << "and the second's";
  ASSERT_NO_FATAL_FAILURE(reach(kZoneEnd, 10));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train at the limit";
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));

  // The busy left junction: its board, then the slider left in its window and back to the middle.
  ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 10)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(switchTo("0.1", "Track/Branch1", "the train takes the left branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kFirstRejoin));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the busy main line was passed";

  // The right junction straight after.
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch2", "the train takes the right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kSecondRejoin));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the second standing train was passed";

  ASSERT_NO_FATAL_FAILURE(approachStop(kStopPoint));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kStopPoint, "Stations/Denistone"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(5, 3200));
}

}  // namespace level5
}  // namespace rh::test
