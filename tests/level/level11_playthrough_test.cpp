// Career level 11, generated from its route, played from load to payout with
// the widgets: the lever to each zone's limit (72 km/h over both crossings),
// the slider in both busy right junctions' windows after their warnings, the
// stay at Merrylands, the left junction let pass, and the brake for Harris Park.
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level11 {

// From assets/routes/level_11.json.
constexpr float kFirstCrossing = 320.f;   // inside the first 72 zone
constexpr float kFirstZoneEnd = 400.f;
constexpr float kFirstRejoin = 720.f;     // the first busy branch meets the main line again
constexpr float kMerrylandsStop = 950.f;
constexpr float kSecondCrossing = 1250.f;  // inside the second 72 zone
constexpr float kSecondZoneEnd = 1320.f;
constexpr float kStraySwitch = 1450.f;    // the left junction the route does not take
constexpr float kSecondRejoin = 1840.f;
constexpr float kHarrisParkStop = 2040.f;

using Level11Playthrough = CareerPlaythrough<11, 4700>;

TEST_F(Level11Playthrough, BothBusyTracksAndBothStopsWithTheWidgets) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level11", 11));
  ASSERT_NO_FATAL_FAILURE(crossAt72(kFirstCrossing, "Crossing", kFirstZoneEnd, 90));

  ASSERT_NO_FATAL_FAILURE(takeBusy(true, "Track/Branch1", kFirstRejoin, 1));
  ASSERT_NO_FATAL_FAILURE(approachStop(kMerrylandsStop));
  ASSERT_NO_FATAL_FAILURE(stayAt(kMerrylandsStop, "Stations/Merrylands"));

  ASSERT_NO_FATAL_FAILURE(crossAt72(kSecondCrossing, "Crossing2", kSecondZoneEnd, 60));
  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 10));
  EXPECT_FALSE(active("Canvas/Messages/TrackBusyUI")) << "the first warning is over";
  ASSERT_NO_FATAL_FAILURE(takeBusy(true, "Track/Branch3", kSecondRejoin, 3));

  ASSERT_NO_FATAL_FAILURE(approachStop(kHarrisParkStop));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kHarrisParkStop, "Stations/HarrisPark"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(11, 5000));
}

}  // namespace level11
}  // namespace rh::test
