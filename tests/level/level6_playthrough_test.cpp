// Career level 6, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit (72 km/h over the first crossing, 108 past the left junction), the
// slider in the right junction's window, the left junction's window let pass
// so the train keeps the main line, and the brake where a train at 108 km/h
// comes to rest on the stop.
#include "actors/ai_car_script.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level6 {

// From assets/routes/level_06.json.
constexpr float kFirstCrossing = 300.f;  // inside the 72 zone
constexpr float kZoneEnd = 420.f;
constexpr float kRejoin = 780.f;         // the right branch meets the main line again
constexpr float kStraySwitch = 900.f;    // the left junction the route does not take
constexpr float kSecondCrossing = 1200.f;
constexpr float kStopPoint = 1386.f;     // Beverly Hills

// Levels 1 to 5 done; level 6 picked in the career grid.
using Level6Playthrough = CareerPlaythrough<6, 3200>;

TEST_F(Level6Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level6", 6));
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));  // 72 km/h: the first zone and its crossing

  ASSERT_NO_FATAL_FAILURE(holdAt(kFirstCrossing, 90, 8, "over the road at the zone's limit"));
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the first crossing's traffic was started";
  ASSERT_NO_FATAL_FAILURE(reach(kZoneEnd, 20));
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));

  // The right junction: the slider right in its window, then back to the middle.
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch1", "the train takes the right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kRejoin));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";

  // The left junction: its window passes with the slider in the middle, and the train stays on.
  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 10));

  ASSERT_NO_FATAL_FAILURE(reach(kSecondCrossing, 60));
  EXPECT_TRUE(component<AICarScript>("Crossing2/Car1").enabled()) << "the second crossing's traffic was started";
  ASSERT_NO_FATAL_FAILURE(approachStop(kStopPoint));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kStopPoint, "Stations/BeverlyHills"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(6, 3500));
}

}  // namespace level6
}  // namespace rh::test
