// The extras the route generator wires into a level, driven with the
// player's widgets: level 2's herds set off at their "Deer" trigger, and
// level 6's pushed jeep crosses behind a train at the limit but wrecks one
// that stands over its lane; level 8's buggies drive their road and turn at
// its far end.
#include "actors/deer_run.h"
#include "actors/follow_nav.h"
#include "actors/jeep_push.h"
#include "platform/path/spline.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace {

using Level2Extras = CareerPlaythrough<2, 2000>;

TEST_F(Level2Extras, TheHerdsWaitForTheTrainThenWalk) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level2", 2));
  // Herds at 300 and 330 on the left, one "Deer" trigger at 180 (assets/routes/level_02.json).
  const char* deer[] = {"Animals/Herd1/Deer1", "Animals/Herd2/Deer3"};
  Vec3 before[2];
  for (int k = 0; k < 2; ++k) {
    before[k] = find(deer[k])->transform().position();
    EXPECT_FALSE(component<DeerRun>(deer[k]).enabled()) << deer[k] << " waits for the train";
  }
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_NO_FATAL_FAILURE(reach(170, 30));
  EXPECT_FALSE(component<DeerRun>(deer[0]).enabled()) << "not before the trigger";
  ASSERT_NO_FATAL_FAILURE(reach(190, 10));
  step(2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_TRUE(component<DeerRun>(deer[k]).enabled()) << deer[k];
    EXPECT_GT(glm::length(find(deer[k])->transform().position() - before[k]), 3.f) << deer[k] << " walked";
  }
}

// Level 6: the jeep's lane crosses the line 16 units before the first
// crossing's road (at 300, in the 72 km/h zone), its "PBuggy2" trigger 8 s
// at the limit before the lane.
constexpr float kJeepLane = 284.f;
constexpr const char* kJeep = "SetPieces/JeepCrossing1/PBuggy2";

using Level6Jeep = CareerPlaythrough<6, 3200>;

struct JeepCase {
  const char* name;
  bool standOnLane;  // brake so the locomotive rests over the jeep's lane
};

class Level6JeepCases : public Level6Jeep, public ::testing::WithParamInterface<JeepCase> {};

TEST_P(Level6JeepCases, TheJeepFailsOnlyATrainStandingInItsWay) {
  const JeepCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(startLevel("Level6", 6));
  EXPECT_FALSE(component<JeepPush>(kJeep).enabled()) << "the jeep waits for its trigger";
  ASSERT_NO_FATAL_FAILURE(lever("0.3"));  // 72 km/h
  if (c.standOnLane) {
    // Braked from 8 units/s the train runs on about 32 units.
    ASSERT_NO_FATAL_FAILURE(reach(kJeepLane - 33, 60));
    EXPECT_TRUE(component<JeepPush>(kJeep).enabled()) << "its trigger started the jeep";
    click(kBrake);
    ASSERT_TRUE(until([&] { return loco().Speed == 0.f; }, 20));
    ASSERT_NEAR(loco().Distance, kJeepLane, 5) << "the locomotive stands over the lane";
    bool hit = false;
    const bool failed = until([&] {
      hit = hit || !component<JeepPush>(kJeep).enabled();  // the train's contact switches the jeep off
      return active("Canvas/MissionFailed");
    }, 40);
    EXPECT_TRUE(hit) << "the jeep ran into the standing train";
    EXPECT_TRUE(failed) << "and the level failed";
    EXPECT_EQ(component<JeepPush>(kJeep).counter, JeepPush::kMoving) << "stopped by the train, not by its marker";
  } else {
    ASSERT_NO_FATAL_FAILURE(holdAt(kJeepLane, 60, 8, "over the lane at the limit"));
    EXPECT_TRUE(component<JeepPush>(kJeep).enabled());
    ASSERT_TRUE(until([&] { return component<JeepPush>(kJeep).counter == JeepPush::kStopped; }, 60))
        << "the jeep reaches its marker across the line, at x "
        << find(kJeep)->transform().localPosition().x;
    EXPECT_TRUE(active("SetPieces/JeepCrossing1/PBuggy2/GreenLight"));
    EXPECT_FALSE(active("SetPieces/JeepCrossing1/PBuggy2/RedLight"));
    EXPECT_FALSE(active("Canvas/MissionFailed")) << "the train at the limit was past before the jeep crossed";
  }
}

INSTANTIATE_TEST_SUITE_P(Crossing, Level6JeepCases,
                         ::testing::Values(JeepCase{"AtTheLimit", false}, JeepCase{"StandingOnTheLane", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level 8: a road 30 units right of the line from 340 to 1040, two buggies
// set off by the starter 15 s into the level (assets/routes/level_08.json).
using Level8Buggies = CareerPlaythrough<8, 3800>;

TEST_F(Level8Buggies, TheBuggiesDriveTheirRoadAndTurnAtItsFarEnd) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level8", 8));
  const char* buggies[] = {"SetPieces/Buggies1/Buggy1", "SetPieces/Buggies1/Buggy2"};
  Vec3 parked[2];
  for (int k = 0; k < 2; ++k) parked[k] = find(buggies[k])->transform().position();
  step(10);
  for (int k = 0; k < 2; ++k) {
    EXPECT_LT(glm::length(find(buggies[k])->transform().position() - parked[k]), 0.5f) << buggies[k] << " waits for the starter";
    EXPECT_EQ(component<NavAgent>(buggies[k]).speed, 0.f) << buggies[k];
  }
  const Vec3 wheelRest = find("SetPieces/Buggies1/Buggy1/WheelFL")->transform().localEulerAngles();
  step(15);  // 25 s in: 10 s of driving at up to 12 units/s
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(component<NavAgent>(buggies[k]).speed, PassangerBuggy1Move::kCarSpeed) << buggies[k];
    EXPECT_GT(glm::length(find(buggies[k])->transform().position() - parked[k]), 60.f) << buggies[k] << " drove";
    EXPECT_EQ(component<FollowNav>(buggies[k]).i, 0) << buggies[k] << " still on its way out";
  }
  EXPECT_GT(glm::length(find("SetPieces/Buggies1/Buggy1/WheelFL")->transform().localEulerAngles() - wheelRest), 1.f)
      << "the wheels turn while it drives";
  // About 680 units out: the far marker sends each buggy back to the near end.
  ASSERT_TRUE(until([&] { return component<FollowNav>(buggies[0]).i == 1 && component<FollowNav>(buggies[1]).i == 1; }, 60))
      << "both reached the far end";
  const Vec3 turned = find(buggies[0])->transform().position();
  step(5);
  EXPECT_GT(glm::length(find(buggies[0])->transform().position() - turned), 20.f) << "and drove back";
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the buggies keep off the line";
}

// Windmills and waterfalls stand beside the line with their fronts (local +z:
// the windmill's vanes, the waterfall's falling water and pool) turned to it;
// turned away, the cab sees a bare cliff or a tail.
struct FacingCase {
  const char* scene;
  const char* piece;
};

class SetPieceFacing : public GameTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(SetPieceFacing, FacesTheLine) {
  start(GetParam().scene);
  ASSERT_EQ(run().startError(), "");
  frames(1);
  const Transform& piece = find(GetParam().piece)->transform();
  const Spline& line = component<Spline>("Track/Main");
  const Vec3 toLine = line.positionAt(line.closestDistance(piece.position())) - piece.position();
  const Vec3 across = glm::normalize(Vec3{toLine.x, 0, toLine.z});
  EXPECT_GT(glm::dot(piece.forward(), across), 0.9f) << GetParam().piece << " faces the line";
}

INSTANTIATE_TEST_SUITE_P(Extras, SetPieceFacing,
                         ::testing::Values(FacingCase{"Level13", "SetPieces/Waterfall1"},
                                           FacingCase{"Level14", "SetPieces/Windmill1"},
                                           FacingCase{"Level14", "SetPieces/Windmill2"}));

}  // namespace
}  // namespace rh::test
