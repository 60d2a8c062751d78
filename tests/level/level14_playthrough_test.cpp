// Career level 14, the outback, generated from its route, played from load to
// payout with the widgets: 72 km/h over the dirt road (its traffic crosses
// without barriers), the herds set off as the train comes, the stay at Alice
// Springs, the right branch taken, the left junction let pass and the brake
// for Barrow Creek.
#include "actors/ai_car_script.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level14 {

// From assets/routes/level_14.json.
constexpr float kCrossing = 330.f;  // the dirt road, inside the 72 zone
constexpr float kZoneEnd = 400.f;
constexpr float kFirstHerd = 600.f;
constexpr float kAliceStop = 1000.f;
constexpr float kRejoin = 1490.f;
constexpr float kStraySwitch = 1800.f;
constexpr float kBarrowCreekStop = 2300.f;

using Level14Playthrough = CareerPlaythrough<14, 5600>;

TEST_F(Level14Playthrough, DrivenOverTheDirtRoadPastTheHerdsToBothStops) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level14", 14));
  EXPECT_EQ(find("Crossing/BarrierNW"), nullptr) << "a dirt road has no barriers";
  auto where = [&](const char* path) { return find(path)->transform().position(); };
  const Vec3 deer[] = {where("Animals/Herd1/Deer1"), where("Animals/Herd2/Deer1")};
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));
  ASSERT_NO_FATAL_FAILURE(holdAt(kCrossing, 90, 8, "over the dirt road at the zone's limit"));
  EXPECT_TRUE(component<AICarScript>("Crossing/Car1").enabled()) << "the dirt road's traffic was started";
  ASSERT_NO_FATAL_FAILURE(reach(kZoneEnd, 20));
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no car hit the train at the limit";
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));

  ASSERT_NO_FATAL_FAILURE(reach(kFirstHerd, 30));
  EXPECT_GT(glm::length(where("Animals/Herd1/Deer1") - deer[0]), 1.f) << "the first herd is on the move";
  EXPECT_GT(glm::length(where("Animals/Herd2/Deer1") - deer[1]), 1.f) << "the level's one trigger starts both herds";
  ASSERT_NO_FATAL_FAILURE(approachStop(kAliceStop));
  ASSERT_NO_FATAL_FAILURE(stayAt(kAliceStop, "Stations/AliceSprings"));

  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 30)) << "at " << loco().Distance;
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch1", "the train takes the right branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain(kRejoin));
  ASSERT_TRUE(until([&] { return train().TrackChangeLefttBool; }, 30)) << "at " << loco().Distance;
  EXPECT_EQ(train().i, 2) << "each junction trigger counted once";
  ASSERT_NO_FATAL_FAILURE(passJunction(kStraySwitch, 10));
  ASSERT_NO_FATAL_FAILURE(approachStop(kBarrowCreekStop));
  ASSERT_NO_FATAL_FAILURE(brakeToStop(kBarrowCreekStop, "Stations/BarrowCreek"));
  ASSERT_NO_FATAL_FAILURE(expectPayout(14, 5900));
}

}  // namespace level14
}  // namespace rh::test
