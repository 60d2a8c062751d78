// Career level 10, generated from its route, played from load to payout with
// the widgets: 72 km/h over the crossing, 108 km/h up the 2 % climb (the band
// speed holds while the train rises), the stay at Mount Colah at the top, the
// right branch taken, the left junction let pass at 72 and the brake for
// Mount Kuring-gai. Level 10 ends the first part of the career: its result is
// the mode-complete panel.
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level10 {

// From assets/routes/level_10.json.
constexpr float kCrossing = 240.f;     // inside the first 72 zone
constexpr float kZoneEnd = 320.f;
constexpr float kOnClimb = 450.f;      // the climb runs from 260 to 785.7 at 2 %
constexpr float kHigherOnClimb = 650.f;
constexpr float kTopRise = 10.51f;     // 525.7 units at 2 %
constexpr float kColahStop = 900.f;
constexpr float kRejoin = 1260.f;
constexpr float kSlowZone = 1290.f;    // 72 km/h over the left junction
constexpr float kStraySwitch = 1420.f;
constexpr float kKuringGaiStop = 1680.f;

using Level10Playthrough = CareerPlaythrough<10, 4400>;

TEST_F(Level10Playthrough, ClimbsAtTheBandSpeedAndStopsAtBothStations) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level10", 10));
  auto height = [&] { return find("Train")->transform().position().y; };
  const float foot = height();
  ASSERT_NO_FATAL_FAILURE(crossAt72(kCrossing, "Crossing", kZoneEnd, 90));

  ASSERT_NO_FATAL_FAILURE(holdAt(kOnClimb, 30, 12, "up the climb at 108 km/h"));
  const float onClimb = height();
  ASSERT_NO_FATAL_FAILURE(holdAt(kHigherOnClimb, 30, 12, "the grade does not slow the train"));
  EXPECT_NEAR(height() - onClimb, 4.f, 0.3f) << "2 units up in 100";
  ASSERT_NO_FATAL_FAILURE(approachStop(kColahStop));
  ASSERT_NO_FATAL_FAILURE(stayAt(kColahStop, "Stations/MountColah"));
  EXPECT_NEAR(height() - foot, kTopRise, 0.3f) << "Mount Colah stands at the top of the climb";

  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 30)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch1", "the train takes the right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kRejoin));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));
  ASSERT_NO_FATAL_FAILURE(holdAt(kSlowZone + 40, 20, 8, "at the zone's limit"));
  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 20));
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_NO_FATAL_FAILURE(approachStop(kKuringGaiStop));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kKuringGaiStop, "Stations/MountKuringgai"));

  ASSERT_TRUE(until([&] { return active("Canvas/modeComplete"); }, 8)) << "level 10 shows the mode-complete panel";
  EXPECT_FALSE(active("Canvas/MissionComplete"));
  EXPECT_FALSE(active("Canvas/MissionFailed"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 4700) << "a completion adds 300";
  EXPECT_EQ(Keys::UnlockedLevel.get(11), 1);
  EXPECT_EQ(Keys::CurrentUnlockLevel.get(), 0) << "the stop at the end of the first part writes 0";
}

}  // namespace level10
}  // namespace rh::test
