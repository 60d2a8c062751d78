// Career level 8, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each of the
// three zones' limits (72 km/h over both crossings), the slider in the right
// junctions' windows, the left junction's window let pass so the train keeps
// the main line, and the brake where a train at 108 km/h comes to rest on the
// stop.
#include "actors/ai_car_script.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level8 {

// From assets/routes/level_08.json.
constexpr float kFirstCrossing = 300.f;  // inside the first 72 zone
constexpr float kFirstZoneEnd = 360.f;
constexpr float kFirstRejoin = 660.f;    // the first right branch meets the main line again
constexpr float kStraySwitch = 780.f;    // the left junction the route does not take
constexpr float kSecondRejoin = 1340.f;  // the busy right branch meets the main line again
constexpr float kSecondCrossing = 1460.f;  // inside the last 72 zone
constexpr float kStopPoint = 1640.f;     // Toongabbie

// Levels 1 to 7 done; level 8 picked in the career grid.
using Level8Playthrough = CareerPlaythrough<8, 3800>;

TEST_F(Level8Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level8", 8));
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));  // 72 km/h: the first zone and its crossing

  ASSERT_NO_FATAL_FAILURE(holdAt(kFirstCrossing, 90, 8, "over the road at the zone's limit"));
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the first crossing's traffic was started";
  ASSERT_NO_FATAL_FAILURE(reach(kFirstZoneEnd, 20));
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));

  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch1", "the train takes the first right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kFirstRejoin));

  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2);
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 10));

  ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 10)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 3) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch3", "the train takes the busy right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kSecondRejoin));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing trains on the main line were passed";
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));  // 72 km/h: the last zone and its crossing

  ASSERT_NO_FATAL_FAILURE(holdAt(kSecondCrossing, 60, 8, "over the road at the zone's limit"));
  EXPECT_TRUE(component<AICarScript>("Crossing2/Car1").enabled()) << "the second crossing's traffic was started";
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_NO_FATAL_FAILURE(approachStop(kStopPoint));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kStopPoint, "Stations/Toongabbie"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(8, 4100));
}

}  // namespace level8
}  // namespace rh::test
