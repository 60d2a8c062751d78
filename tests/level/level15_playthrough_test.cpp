// Career level 15, the hardest, generated from its route, played from load to
// payout with the widgets: 72 km/h over the first crossing, the first busy
// track's right branch, the stay at Thornleigh, 72 km/h round the curve after
// it and over the second crossing, the second busy track's left branch, the
// right junction with its standing train let pass, and the brake for Normanhurst.
#include "actors/ai_car_script.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level15 {

// From assets/routes/level_15.json.
constexpr float kFirstCrossing = 250.f;  // on the first curve, inside the first 72 zone
constexpr float kFirstZoneEnd = 300.f;
constexpr float kFirstRejoin = 620.f;
constexpr float kThornleighStop = 840.f;
constexpr float kCurveZone = 900.f;      // 72 km/h round the second curve: the second crossing's
                                         // cars time a train that is already at 72 at their trigger
constexpr float kCurveZoneEnd = 1040.f;
constexpr float kSecondCrossing = 1150.f;  // inside the 72 zone after the curve
constexpr float kThirdZoneEnd = 1250.f;
constexpr float kSecondRejoin = 1580.f;
constexpr float kStraySwitch = 1760.f;
constexpr float kNormanhurstStop = 2120.f;

using Level15Playthrough = CareerPlaythrough<15, 5900>;

TEST_F(Level15Playthrough, BothBusyTracksAndBothStopsWithTheWidgets) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level15", 15));
  ASSERT_NO_FATAL_FAILURE(crossAt72(kFirstCrossing, "Crossing", kFirstZoneEnd, 90));
  ASSERT_NO_FATAL_FAILURE(takeBusy(true, "Track/Branch1", kFirstRejoin, 1));
  ASSERT_NO_FATAL_FAILURE(approachStop(kThornleighStop));
  ASSERT_NO_FATAL_FAILURE(stayAt(kThornleighStop, "Stations/Thornleigh"));

  ASSERT_NO_FATAL_FAILURE(lever("0.3"));
  ASSERT_NO_FATAL_FAILURE(holdAt(kCurveZone, 60, 8, "into the curve at 72 km/h"));
  ASSERT_NO_FATAL_FAILURE(holdAt(kCurveZoneEnd, 60, 8, "round the curve at 72 km/h"));
  ASSERT_NO_FATAL_FAILURE(holdAt(kSecondCrossing, 30, 8, "over the road at the zone's limit"));
  EXPECT_TRUE(component<AICarScript>("Crossing2/Car1").enabled());
  ASSERT_NO_FATAL_FAILURE(reach(kThirdZoneEnd, 20));
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  EXPECT_FALSE(active("Canvas/Messages/TrackBusyUI")) << "the first warning is over";
  ASSERT_NO_FATAL_FAILURE(takeBusy(false, "Track/Branch2", kSecondRejoin, 2));

  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 3);
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 10));
  ASSERT_NO_FATAL_FAILURE(approachStop(kNormanhurstStop));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kNormanhurstStop, "Stations/Normanhurst"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(15, 6200));
}

}  // namespace level15
}  // namespace rh::test
