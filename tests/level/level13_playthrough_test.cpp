// Career level 13, the mountain, generated from its route, played from load to
// payout with the widgets: 72 km/h over the crossing, 36 round both curves of
// the 3 % grade and 108 on the straight climb between them (each band speed
// holds while the train rises), the stay at Leura, the right branch taken, the
// left junction let pass and the brake for Katoomba.
#include "actors/ai_car_script.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level13 {

// From assets/routes/level_13.json: the grade climbs 3 % from 320 to 1038.9,
// round a curve (36 km/h from 320 to 540), up a straight, round a second curve
// (36 km/h from 830 to 1040).
constexpr float kCrossing = 230.f;
constexpr float kFirstZoneEnd = 260.f;
constexpr float kFirstCurveIn = 340.f;
constexpr float kFirstCurveOut = 520.f;
constexpr float kFirstCurveEnd = 540.f;
constexpr float kStraightClimb = 750.f;
constexpr float kSecondCurveIn = 845.f;
constexpr float kSecondCurveOut = 1030.f;
constexpr float kSecondCurveEnd = 1040.f;
constexpr float kTopRise = 21.57f;     // 718.9 units at 3 %
constexpr float kLeuraStop = 1200.f;
constexpr float kRejoin = 1560.f;
constexpr float kStraySwitch = 1700.f;
constexpr float kKatoombaStop = 2040.f;

using Level13Playthrough = CareerPlaythrough<13, 5300>;

TEST_F(Level13Playthrough, ClimbsTheGradeAt36OnTheCurvesAndStopsTwice) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level13", 13));
  auto height = [&] { return find("Train")->transform().position().y; };
  const float foot = height();
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));
  ASSERT_NO_FATAL_FAILURE(holdAt(kCrossing, 90, 8, "over the road at the zone's limit"));
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled());
  ASSERT_NO_FATAL_FAILURE(reach(kFirstZoneEnd, 20));

  // Round each curve at 36 km/h, up the straight between them at 108.
  const struct { float in, out, end, rise; } curves[] = {
      {kFirstCurveIn, kFirstCurveOut, kFirstCurveEnd, 5.4f}, {kSecondCurveIn, kSecondCurveOut, kSecondCurveEnd, 5.55f}};
  for (const auto& c : curves) {
    SCOPED_TRACE(c.in);
    ASSERT_NO_FATAL_FAILURE(lever("0.1"));
    ASSERT_NO_FATAL_FAILURE(holdAt(c.in, 60, 4, "into the curve at 36 km/h"));
    const float in = height();
    ASSERT_NO_FATAL_FAILURE(holdAt(c.out, 60, 4, "round the climbing curve at 36 km/h"));
    EXPECT_NEAR(height() - in, c.rise, 0.3f) << "3 units up in 100";
    ASSERT_NO_FATAL_FAILURE(reach(c.end, 10));
    ASSERT_NO_FATAL_FAILURE(lever("0.5"));
    if (c.in == kFirstCurveIn) ASSERT_NO_FATAL_FAILURE(holdAt(kStraightClimb, 30, 12, "up the straight at 108 km/h"));
  }
  ASSERT_NO_FATAL_FAILURE(approachStop(kLeuraStop));
  ASSERT_NO_FATAL_FAILURE(stayAt(kLeuraStop, "Stations/Leura"));
  EXPECT_NEAR(height() - foot, kTopRise, 0.3f) << "Leura stands at the top of the grade";

  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 30)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch1", "the train takes the right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kRejoin));
  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 20)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 10));
  ASSERT_NO_FATAL_FAILURE(approachStop(kKatoombaStop));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kKatoombaStop, "Stations/Katoomba"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(13, 5600));
}

}  // namespace level13
}  // namespace rh::test
