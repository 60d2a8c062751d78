// Career level 12, generated from its route, played from load to payout with
// the widgets: 72 km/h over the S-curve and its crossing, the slider in the
// left junction's window, the stay at Rooty Hill, the right junction to the
// buffer let pass, the second 72 zone, the second crossing at 108 km/h, the
// last right branch taken and the brake for Mount Druitt.
#include "actors/ai_car_script.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level12 {

// From assets/routes/level_12.json.
constexpr float kFirstCrossing = 300.f;  // on the S-curve, inside the first 72 zone
constexpr float kFirstZoneEnd = 500.f;
constexpr float kFirstRejoin = 820.f;
constexpr float kRootyHillStop = 1050.f;
constexpr float kStraySwitch = 1280.f;   // the right junction to the buffer
constexpr float kSecondZone = 1340.f;    // 72 km/h
constexpr float kSecondZoneEnd = 1480.f;
constexpr float kSecondCrossing = 1600.f;  // inside the 108 zone
constexpr float kLastRejoin = 1920.f;
constexpr float kMountDruittStop = 2120.f;

using Level12Playthrough = CareerPlaythrough<12, 5000>;

TEST_F(Level12Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level12", 12));
  ASSERT_NO_FATAL_FAILURE(crossAt72(kFirstCrossing, "Crossing", kFirstZoneEnd, 90));

  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(switchTo("0.1", "Track/Branch1", "the train takes the left branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kFirstRejoin));
  ASSERT_NO_FATAL_FAILURE(approachStop(kRootyHillStop));
  ASSERT_NO_FATAL_FAILURE(stayAt(kRootyHillStop, "Stations/RootyHill"));

  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 40)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2);
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 10));
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));
  ASSERT_NO_FATAL_FAILURE(holdAt(kSecondZone + 20, 10, 8, "down to the second zone's limit"));
  ASSERT_NO_FATAL_FAILURE(reach(kSecondZoneEnd, 20));
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_NO_FATAL_FAILURE(holdAt(kSecondCrossing, 20, 12, "over the road at the zone's limit"));
  EXPECT_TRUE(component<AICarScript>("Crossing2/Car1").enabled());

  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 3) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch3", "the train takes the last right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kLastRejoin));
  ASSERT_NO_FATAL_FAILURE(approachStop(kMountDruittStop));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kMountDruittStop, "Stations/MountDruitt"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(12, 5300));
}

}  // namespace level12
}  // namespace rh::test
