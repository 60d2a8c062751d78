/*
 * Runs small scenes through the headless engine to check objects that move toward or with another
 * one: a pushed jeep, navigation followers, a waypoint buggy and a helicopter. The jeep runs until
 * a tagged trigger stops it. The navigation follower takes its waypoints from the children of a
 * group and moves on when it passes through a marker, so the tests carry the marker to the buggy.
 * Speeds are set after the first frame, because the follower's start leaves its agent at 0.
 */
#include <string>

#include "actors/follow_nav.h"
#include "actors/followers.h"
#include "actors/jeep_push.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using FollowersTest = GameTest;

// The jeep glides at `speed` toward its target, facing it upright, until a
// "Traffic" trigger stops it: lights swap and the pushing figure idles.
TEST_F(FollowersTest, PushedJeepGlidesUntilTrafficStopsIt) {
  load(R"({"objects": [
    {"name": "Target", "transform": {"localPosition": [0, 3, 100]}},
    {"name": "Jeep", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "BoxCollider"}, {"type": "JeepPush", "fields": {"Target1": "Target", "speed": 5,
        "RedLight": "Jeep/Red", "GreenLight": "Jeep/Green"}}],
     "children": [{"name": "Red"}, {"name": "Green", "active": false}]},
    {"name": "Pusher", "components": [{"type": "Animator", "fields": {"parameters": [{"name": "IdleAnim", "type": "Bool"}]}},
      {"type": "JeepPushCharacter", "fields": {"JeepPushScript": "Jeep"}}]},
    {"name": "Puddle", "tag": "Untagged", "transform": {"localPosition": [0, 0, 15]},
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 8, 1]}}]},
    {"name": "Stop", "tag": "Traffic", "transform": {"localPosition": [0, 0, 30]},
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 8, 1]}}]}]})");
  step(2.0);
  const Transform& jeep = find("Jeep")->transform();
  // Two seconds at 5 units a second make 10. The length is measured along the path, because the
  // target is 3 units up and the jeep climbs slightly on its way.
  EXPECT_NEAR(glm::length(jeep.position()), 10, 0.2f) << "5 units a second";
  EXPECT_NEAR(jeep.eulerAngles().x, 0, 1e-3f) << "upright although the target is higher";
  EXPECT_LT(glm::length(jeep.forward() - kForward), 1e-3f);
  EXPECT_FALSE(component<Animator>("Pusher").getBool("IdleAnim"));
  // Eight seconds in all would take the jeep 40 units, past both triggers. The Untagged one at 15
  // must not hold it; the Traffic one is 1 unit deep around 30, so its near face is at 29.5. By
  // then the jeep has climbed about 0.9, still within the trigger's height.
  step(6.0);
  EXPECT_EQ(component<JeepPush>("Jeep").counter, JeepPush::kStopped);
  const float stoppedAt = jeep.position().z;
  EXPECT_NEAR(stoppedAt, 29.5f, 0.6f) << "at the Traffic trigger, past the other one";
  EXPECT_FALSE(active("Jeep/Red"));
  EXPECT_TRUE(active("Jeep/Green"));
  EXPECT_TRUE(component<Animator>("Pusher").getBool("IdleAnim"));
  step(2.0);
  EXPECT_FLOAT_EQ(jeep.position().z, stoppedAt) << "stays stopped";
}

// The waypoints become the children of Chain, in the order given; an empty string gives a chain
// without any. The marker waits 20 units behind the buggy, out of its way until a test moves it.
// The agent's speed of 6 in the scene does not last, since the follower sets it to 0 at start.
std::string navScene(const std::string& waypoints, const std::string& buggyTag = "PBuggy1") {
  return R"({"objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "NavSurface", "fields": {"size": [80, 1, 80]}}]},
    {"name": "Chain", "children": [)" + waypoints + R"(]},
    {"name": "Buggy", "tag": ")" + buggyTag + R"(", "components": [
      {"type": "NavAgent", "fields": {"speed": 6, "acceleration": 20}},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}, {"type": "BoxCollider"},
      {"type": "FollowNav", "fields": {"PathGroup": "Chain"}}]},
    {"name": "Marker", "transform": {"localPosition": [0, 0, -20]},
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "AiWayPointIncrement"}]}]})";
}

const char* kTwoWaypoints = R"({"name": "W0", "transform": {"localPosition": [10, 0, 0]}},
                               {"name": "W1", "transform": {"localPosition": [10, 0, 10]}})";

// Only markers move a follower on; reaching a waypoint does not; after the
// last it halts; an empty chain halts at once.
TEST_F(FollowersTest, NavigationFollowerAdvancesOnlyThroughMarkers) {
  load(navScene(kTwoWaypoints));
  frames(1);
  auto& follow = component<FollowNav>("Buggy");
  auto& agent = component<NavAgent>("Buggy");
  ASSERT_EQ(follow.target.size(), 2u);
  EXPECT_FLOAT_EQ(agent.speed, 0) << "the scene gives the speed";
  EXPECT_FALSE(agent.autoBraking);
  EXPECT_LT(glm::length(follow.destination - Vec3{10, 0, 0}), 1e-4f);
  // Has to come after the first frame, or the follower's start would set it back to 0.
  agent.speed = 6;
  // W0 is 10 units away, so four seconds at 6 leave plenty of time to arrive and wait there. The
  // index still being 0 is then due to the missing marker, not to a buggy on its way.
  step(4.0);
  EXPECT_LT(glm::length(find("Buggy")->transform().position() - Vec3{10, 0, 0}), 0.3f) << "walked to W0";
  EXPECT_EQ(follow.i, 0) << "reaching a waypoint does not advance";

  // Drops the marker on the buggy and takes it away again, with two frames each time for the
  // trigger to register. Taking it away matters: the next call then counts as a new entry, so
  // every call is one pass.
  auto throughMarker = [&] {
    find("Marker")->transform().setPosition(find("Buggy")->transform().position());
    frames(2);
    find("Marker")->transform().setPosition(Vec3{0, 0, -20});
    frames(2);
  };
  throughMarker();
  EXPECT_EQ(follow.i, 1);
  EXPECT_LT(glm::length(follow.destination - Vec3{10, 0, 10}), 1e-4f);
  step(3.0);
  throughMarker();
  EXPECT_EQ(follow.i, 0) << "past the last waypoint: back to 0";
  EXPECT_FLOAT_EQ(agent.speed, 0) << "and halted";

  load(navScene(""), "Empty");
  frames(1);
  // The start already leaves the speed at 0, so it is raised here to show that the follower itself
  // halts the agent again when it has no waypoint.
  component<NavAgent>("Buggy").speed = 6;
  frames(2);
  EXPECT_FLOAT_EQ(component<NavAgent>("Buggy").speed, 0) << "an empty chain halts at once";
  EXPECT_EQ(component<FollowNav>("Buggy").i, 0);
}

TEST_F(FollowersTest, WaypointMarkersAnswerTheFourBuggyTags) {
  // Expected index after one pass: 1 when the marker accepts the tag, 0 when it ignores it.
  // PBuggy5 and Player guard against a match on the prefix alone or on any tag at all.
  const struct { const char* tag; int after; } cases[] = {
      {"PBuggy1", 1}, {"PBuggy2", 1}, {"PBuggy3", 1}, {"PBuggy4", 1}, {"PBuggy5", 0}, {"Player", 0}};
  int n = 0;
  for (const auto& c : cases) {
    load(navScene(kTwoWaypoints, c.tag), "Tag" + std::to_string(n++));
    frames(1);
    // The buggy still stands at the origin because its speed is 0, so the marker can go there
    // directly.
    find("Marker")->transform().setPosition(Vec3{0, 0, 0});
    frames(2);
    EXPECT_EQ(component<FollowNav>("Buggy").i, c.after) << c.tag;
  }
}

TEST_F(FollowersTest, BuggyOnTheMeshDrivesWhenGivenASpeed) {
  load(R"({"objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "NavSurface", "fields": {"size": [80, 1, 80]}}]},
    {"name": "Chain", "children": [{"name": "W0", "transform": {"localPosition": [0, 0, 20]}}]},
    {"name": "Buggy", "components": [{"type": "NavAgent", "fields": {"speed": 0, "acceleration": 20}},
      {"type": "PassangerBuggy1Move", "fields": {"PathGroup": "Chain", "Wheel_RR": "Buggy/RR", "Wheel_RL": "Buggy/RL",
        "Wheel_FR": "Buggy/FR", "Wheel_FL": "Buggy/FL"}}],
     "children": [{"name": "RR"}, {"name": "RL"}, {"name": "FR"}, {"name": "FL"}]}]})");
  step(1.0);
  auto& buggy = component<PassangerBuggy1Move>("Buggy");
  EXPECT_TRUE(buggy.target.empty()) << "not built at start";
  EXPECT_EQ(buggy.i, 0);
  EXPECT_LT(glm::length(find("Buggy/FL")->transform().localEulerAngles()), 1e-4f) << "no speed, no spin";
  // The path and the speed come from two separate calls. Until both are made the buggy has no
  // waypoints, stands still and keeps its wheels at rest.
  ASSERT_TRUE(exec("call Buggy PassangerBuggy1Move GetPath").ok);
  ASSERT_TRUE(exec("call Buggy PassangerBuggy1Move CarSpeed").ok);
  EXPECT_FLOAT_EQ(component<NavAgent>("Buggy").speed, 12);
  frames(1);
  const Quat after1 = find("Buggy/RR")->transform().localRotation();
  // One frame at 500 degrees a second turns a wheel by 8.33°. A dot product of 1 or -1 means equal
  // rotations, hence the abs; the tolerance of 1e-5 allows about half a degree.
  EXPECT_NEAR(std::abs(glm::dot(after1, quatFromEuler(Vec3{500.0f / 60, 0, 0}))), 1, 1e-5f) << "500 degrees a second";
  step(3.0);
  EXPECT_NEAR(find("Buggy")->transform().position().z, 20, 0.3f) << "drove to its waypoint";
}

TEST_F(FollowersTest, HelicopterHoversOverItsCarAndBuggyNotesItsOffset) {
  load(R"({"objects": [
    {"name": "Car", "transform": {"localPosition": [4, 1, -7], "localEulerAngles": [10, 135, 5]}},
    {"name": "Heli", "components": [{"type": "HeliFollow", "fields": {"Enemycar": "Car"}}]},
    {"name": "Leader", "transform": {"localPosition": [1, 0, 1]}},
    {"name": "Buggy", "transform": {"localPosition": [4, 0, -3]}, "components": [{"type": "BuggyFollow", "fields": {"leader": "Leader"}}]}]})");
  frames(1);
  const Transform& heli = find("Heli")->transform();
  // The helicopter takes the car's x and z and hovers 9.517 above it: 1 + 9.517 = 10.517. Of the
  // car's rotation it takes the heading alone, leaving out the pitch of 10 and the roll of 5.
  EXPECT_LT(glm::length(heli.position() - Vec3{4, 10.517f, -7}), 1e-4f);
  EXPECT_NEAR(heli.eulerAngles().y, find("Car")->transform().eulerAngles().y, 1e-3f);
  EXPECT_NEAR(heli.eulerAngles().x, 0, 1e-3f);
  EXPECT_NEAR(heli.eulerAngles().z, 0, 1e-3f);
  // The offset is the buggy's own position minus the leader's: 4 - 1 = 3 and -3 - 1 = -4. It is
  // noted but not acted on, as moving the leader below shows.
  EXPECT_LT(glm::length(component<BuggyFollow>("Buggy")._followOffset - Vec3{3, 0, -4}), 1e-5f);
  find("Leader")->transform().setPosition(Vec3{20, 0, 20});
  frames(5);
  EXPECT_LT(glm::length(find("Buggy")->transform().position() - Vec3{4, 0, -3}), 1e-5f) << "it does not follow";
}

}  // namespace
}  // namespace rh::test
