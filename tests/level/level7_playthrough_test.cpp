// Career level 7, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever held to each zone's
// limit (36 km/h through the works on the long curve, then 72 and 108), the
// left junction's window let pass so the train keeps the main line, the slider
// in the busy right junction's window, and the brake where a train at 108 km/h
// comes to rest on the stop.
#include "actors/ai_car_script.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level7 {

// From assets/routes/level_07.json.
constexpr float kInWorks = 250.f;       // inside the 36 zone on the curve
constexpr float kWorksEnd = 300.f;
constexpr float kStraySwitch = 480.f;   // the left junction the route does not take
constexpr float kZoneEnd = 560.f;       // end of the 72 zone
constexpr float kRejoin = 1100.f;       // the right branch meets the main line again
constexpr float kCrossing = 1260.f;
constexpr float kStopPoint = 1440.f;    // St Marys

// Levels 1 to 6 done; level 7 picked in the career grid.
using Level7Playthrough = CareerPlaythrough<7, 3500>;

TEST_F(Level7Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level7", 7));
  ASSERT_NO_FATAL_FAILURE(lever("0.1"));  // 36 km/h: the works

  ASSERT_NO_FATAL_FAILURE(holdAt(kInWorks, 120, 4, "through the works at their limit"));
  ASSERT_NO_FATAL_FAILURE(reach(kWorksEnd, 30));
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));  // 72 km/h: the second zone and the left junction

  // The left junction: its window passes with the slider in the middle, and the train stays on.
  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 40)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 20));
  ASSERT_NO_FATAL_FAILURE(reach(kZoneEnd, 20));
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));

  // The busy right junction: its board, then the slider right in its window and back to the middle.
  ASSERT_TRUE(until([&] { return active("Canvas/Messages/TrackBusyUI"); }, 60)) << "at " << loco().Distance;
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 10)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch2", "the train takes the right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kRejoin));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the busy main line was passed";

  ASSERT_NO_FATAL_FAILURE(reach(kCrossing, 60));
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the crossing's traffic was started";
  ASSERT_NO_FATAL_FAILURE(approachStop(kStopPoint));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kStopPoint, "Stations/StMarys"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(7, 3800));
}

}  // namespace level7
}  // namespace rh::test
