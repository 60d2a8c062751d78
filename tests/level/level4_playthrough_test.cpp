// Career level 4, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit (72 km/h over the river bridge and the crossing), the right junction left alone so the
// train stays on the main line, the slider in the left junction's window, and
// the brake where a train at 108 km/h comes to rest on the stop.
#include "actors/ai_car_script.h"
#include "actors/caustics_light.h"
#include "actors/water_fall_move.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level4 {

// From assets/routes/level_04.json.
constexpr float kStraySwitch = 400.f;  // the right junction the route does not take
constexpr float kRejoin = 860.f;       // the left branch meets the main line again
constexpr float kRiver = 950.f;        // under the bridge, inside the 72 zone
constexpr float kZoneEnd = 1090.f;   // past the crossing
constexpr float kStopPoint = 1250.f;   // East Hills

// Levels 1 to 3 done; level 4 picked in the career grid.
using Level4Playthrough = CareerPlaythrough<4, 2600>;

TEST_F(Level4Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level4", 4));
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));  // 108 km/h: the first zone

  // The right junction: its window passes with the slider in the middle, and the train stays on.
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 60)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 10));

  // The left junction: the slider goes left in its window, then back to the middle.
  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(switchTo("0.1", "Track/Branch2", "the train takes the left branch"));
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));  // 72 km/h before the bridge
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kRejoin));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";

  ASSERT_NO_FATAL_FAILURE(holdAt(kRiver, 30, 8, "over the bridge at the zone's limit"));
  EXPECT_TRUE(active("River/Waterfall/Fall")) << "the river's waterfall upstream";
  EXPECT_TRUE(component<WaterFallmOVE>("River/Waterfall/Fall").enabled());
  EXPECT_TRUE(component<CausticsLight>("River/Waterfall/Caustics").enabled());
  ASSERT_NO_FATAL_FAILURE(reach(kZoneEnd, 30));
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the crossing's traffic was started";
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));

  ASSERT_NO_FATAL_FAILURE(approachStop(kStopPoint));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kStopPoint, "Stations/EastHills"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(4, 2900));
}

}  // namespace level4
}  // namespace rh::test
