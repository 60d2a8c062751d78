// Boarding figures: the walk through five way points to the seat, what a
// missing way point or a zero speed does, which figure a way point moves on,
// the animator a frame behind the state, and kind 4's own seat rule.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "stations/character_enter.h"
#include "tests/stations/stations_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

const Vec3 kTargets[] = {{2, 0, 0}, {4, 0, 0}, {4, 0, 2}, {6, 0, 2}, {6, 0, 4}};
const Vec3 kSitLook{6, 1.5f, 8};  // above the seat: only the seated turn tilts toward it

struct Boarding {
  int kind = 1;                   // figure class and tag
  int waypointKind = 0;           // 0: the figure's own
  unsigned waypoints = 0b11111;   // bit i: a way point at Target(i+1)
  float speed = 4;
};

std::string boardingScene(const Boarding& b) {
  const std::string k = std::to_string(b.kind);
  const std::string wp = "PassEnter" + std::to_string(b.waypointKind ? b.waypointKind : b.kind) + "Waypoint";
  std::string objects = figure("Figure", "PassangerEnter" + k, "Character" + k + "Enter", "ChangetoSit", {0, 0, 0},
                               R"("Target1": "T1", "Target2": "T2", "Target3": "T3", "Target4": "T4", "Target5": "T5",
                                  "SitLook": "Look", "speed": )" + std::to_string(b.speed));
  for (int i = 0; i < 5; ++i)
    objects += ", " + target("T" + std::to_string(i + 1), kTargets[i], (b.waypoints >> i) & 1 ? wp : "");
  objects += ", " + target("Look", kSitLook);
  return scene(objects);
}

// The state of a boarding figure of any kind, through its fields as automation sees them.
struct Seen {
  int counter;
  std::string state;
  Vec3 position;
};

class BoardingTest : public GameTest {
 protected:
  Seen seen() {
    const Answer c = exec("get Figure " + type_ + ".counter");
    const Answer s = exec("get Figure " + type_ + ".CurrentState");
    EXPECT_TRUE(c.ok && s.ok) << c.error << s.error;
    if (!c.value || !s.value) return {-1, "", {}};
    return {c.value->get<int>(), s.value->get<std::string>(), find("Figure")->transform().position()};
  }
  void loadBoarding(const Boarding& b) {
    type_ = "Character" + std::to_string(b.kind) + "Enter";
    load(boardingScene(b));
  }
  std::string type_;
};

TEST_F(BoardingTest, WalksItsFiveTargetsAndSitsFacingTheLook) {
  loadBoarding({});
  step(1.0);
  EXPECT_EQ(seen().state, "WalkAnim");
  EXPECT_GE(seen().counter, 2);
  step(3.0);  // about 10 units at 4 a second
  const Seen s = seen();
  EXPECT_EQ(s.counter, 6);
  EXPECT_EQ(s.state, "SitAnim");
  // The seat's way point stops it as it steps in.
  EXPECT_LT(glm::distance(s.position, kTargets[4]), 0.5f);
  auto& anim = component<Animator>("Figure");
  EXPECT_TRUE(anim.getBool("Sit"));
  EXPECT_FALSE(anim.getBool("Walk") || anim.getBool("Idle") || anim.getBool("ChangetoSit"));
  // Seated: it stays there, turned toward what it faces, pitch included.
  step(2.0);
  EXPECT_EQ(glm::distance(find("Figure")->transform().position(), s.position), 0.0f);
  const Vec3 forward = find("Figure")->transform().forward();
  EXPECT_NEAR(glm::dot(forward, glm::normalize(kSitLook - s.position)), 1.0f, 1e-3);
  EXPECT_FALSE(logged("is not set"));
}

TEST_F(BoardingTest, MissingNextWayPointLeavesItStandingAtTheTargetInTheWalk) {
  loadBoarding({.waypoints = 0b11011});  // none at Target3
  step(4.0);
  const Seen s = seen();
  EXPECT_EQ(s.counter, 3);
  EXPECT_EQ(s.state, "WalkAnim");
  EXPECT_LT(glm::distance(s.position, kTargets[2]), 1e-5f);
  EXPECT_TRUE(component<Animator>("Figure").getBool("Walk"));
}

TEST_F(BoardingTest, ZeroSpeedTurnsTowardTheTargetButNeverMoves) {
  loadBoarding({.speed = 0});
  step(2.0);
  const Seen s = seen();
  EXPECT_EQ(s.counter, 1);
  EXPECT_EQ(s.position, Vec3(0, 0, 0));
  // Target1 lies along +x: the heading has turned from +z to it.
  EXPECT_NEAR(find("Figure")->transform().eulerAngles().y, 90, 0.5);
}

struct WaypointCase {
  int figureKind;
  int waypointKind;
  bool advances;
};

class BoardingWaypoints : public BoardingTest, public ::testing::WithParamInterface<WaypointCase> {};

TEST_P(BoardingWaypoints, OnlyItsOwnKindOfFigureGoesOn) {
  const WaypointCase& c = GetParam();
  loadBoarding({.kind = c.figureKind, .waypointKind = c.waypointKind});
  step(1.5);
  if (c.advances) {
    EXPECT_GE(seen().counter, 3);
  } else {
    EXPECT_EQ(seen().counter, 1);
    EXPECT_LT(glm::distance(seen().position, kTargets[0]), 1e-5f);  // waits at the first target
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BoardingWaypoints,
                         ::testing::Values(WaypointCase{1, 1, true}, WaypointCase{2, 2, true}, WaypointCase{3, 3, true},
                                           WaypointCase{4, 4, true}, WaypointCase{1, 2, false},
                                           WaypointCase{2, 1, false}, WaypointCase{4, 3, false},
                                           WaypointCase{3, 4, false}),
                         [](const auto& info) {
                           return "figure" + std::to_string(info.param.figureKind) + "_waypoint" +
                                  std::to_string(info.param.waypointKind);
                         });

TEST_F(BoardingTest, AnotherFigureCrossingAWayPointIsNotAffected) {
  // Two kind-1 figures; the way points react to the tag, so the untagged one waits at Target1.
  std::string objects =
      figure("Figure", "PassangerEnter1", "Character1Enter", "ChangetoSit", {0, 0, 0},
             R"("Target1": "T1", "Target2": "T2", "Target3": "T3", "Target4": "T4", "Target5": "T5", "SitLook": "Look", "speed": 4)") +
      ", " +
      figure("Stranger", "Untagged", "Character1Enter", "ChangetoSit", {0, 0, -0.5f},
             R"("Target1": "T1", "Target2": "T2", "Target3": "T3", "Target4": "T4", "Target5": "T5", "SitLook": "Look", "speed": 4)");
  for (int i = 0; i < 5; ++i) objects += ", " + target("T" + std::to_string(i + 1), kTargets[i], "PassEnter1Waypoint");
  objects += ", " + target("Look", kSitLook);
  type_ = "Character1Enter";
  load(scene(objects));
  step(4.0);
  EXPECT_EQ(seen().counter, 6);
  EXPECT_EQ(exec("get Stranger Character1Enter.counter").value, Json(1));
  EXPECT_LT(glm::distance(find("Stranger")->transform().position(), kTargets[0]), 1e-5f);
}

// A figure's colliders may lie below its tagged root: a way point then moves
// the figure on once, however many of its colliders cross it (here two, one
// behind the other, entering a few steps apart).
TEST_F(BoardingTest, FigureWithSeveralCollidersGoesOnOneStepPerWayPoint) {
  const struct {
    const char* family;  // "Enter" or "Exit"
    const char* third;   // the animator's third bool
    const char* fields;
  } cases[] = {
      {"Enter", "ChangetoSit", R"("Target1": "T1", "Target2": "T2", "Target3": "T3", "Target4": "T4", "Target5": "T5",
                                  "SitLook": "T5", "speed": 2)"},
      {"Exit", "ExitToStand", R"("Target1": "T1", "Target2": "T2", "Target3": "T3", "speed": 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    const std::string family = c.family;
    type_ = "Character1" + family;
    std::string objects = R"({"name": "Figure", "tag": "Passanger)" + family + R"(1", "components": [
      {"type": "Animator", "fields": {"parameters": [{"name": "Idle"}, {"name": "Walk"}, {"name": ")" + c.third +
                          R"("}, {"name": "Sit"}]}},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": ")" + type_ + R"(", "fields": {)" + c.fields + R"(}}],
     "children": [
      {"name": "Front", "transform": {"localPosition": [0.3, 0, 0]}, "components": [{"type": "BoxCollider",
        "fields": {"size": [0.3, 1.6, 0.4], "center": [0, 0.8, 0]}}]},
      {"name": "Back", "transform": {"localPosition": [-0.3, 0, 0]}, "components": [{"type": "BoxCollider",
        "fields": {"size": [0.3, 1.6, 0.4], "center": [0, 0.8, 0]}}]}]})";
    objects += ", " + target("T1", {2, 0, 0}, "Pass" + family + "1Waypoint");
    for (int i = 2; i <= 5; ++i) objects += ", " + target("T" + std::to_string(i), {40.0f * i, 0, 0});
    load(scene(objects), "Colliders" + family);
    step(family == "Enter" ? 3.0 : 4.6);  // past Target1 at 2 units a second (the alighting one sets off at 1.6 s)
    const Seen s = seen();
    EXPECT_EQ(s.counter, 2) << "one step for the one way point crossed";
    EXPECT_GT(s.position.x, 3.0f) << "it walks on toward Target2";
  }
}

// The bools shown in a frame are those of the state the figure had at the end of the frame before.
TEST_F(BoardingTest, AnimatorShowsEachStateOneFrameLate) {
  loadBoarding({});
  auto& anim = component<Animator>("Figure");
  std::string before = seen().state;
  std::vector<std::string> states{before};
  for (int i = 0; i < 240; ++i) {
    frames(1);
    const std::string now = seen().state;
    SCOPED_TRACE("frame " + std::to_string(i) + " state " + now + " before " + before);
    EXPECT_EQ(anim.getBool("Idle"), before == "IdleAnim");
    EXPECT_EQ(anim.getBool("Walk"), before == "WalkAnim");
    EXPECT_EQ(anim.getBool("ChangetoSit"), before == "ChnagetoSitAnim");
    EXPECT_EQ(anim.getBool("Sit"), before == "SitAnim");
    if (now != states.back()) states.push_back(now);
    before = now;
  }
  EXPECT_EQ(states, (std::vector<std::string>{"IdleAnim", "WalkAnim", "ChnagetoSitAnim", "SitAnim"}));
}

struct SeatCase {
  int kind;
  int counter;  // after the walk, with no way point at the seat
};

class BoardingSeat : public BoardingTest, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(BoardingSeat, OnlyKindFourSeatsItselfWithoutAWayPoint) {
  const SeatCase& c = GetParam();
  loadBoarding({.kind = c.kind, .waypoints = 0b01111});
  step(5.0);
  const Seen s = seen();
  EXPECT_EQ(s.counter, c.counter);
  EXPECT_EQ(s.state, "SitAnim");
  EXPECT_LT(glm::distance(s.position, kTargets[4]), 1e-5f);
  // Step 5 keeps the figure upright; step 6 tilts it toward the raised look.
  const float pitch = find("Figure")->transform().forward().y;
  if (c.counter == 6) EXPECT_GT(pitch, 0.2f);
  else EXPECT_NEAR(pitch, 0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, BoardingSeat,
                         ::testing::Values(SeatCase{1, 5}, SeatCase{2, 5}, SeatCase{3, 5}, SeatCase{4, 6}),
                         [](const auto& info) { return "kind" + std::to_string(info.param.kind); });

TEST_F(BoardingTest, UnsetTargetIsAnErrorLineNamingTheFigureAndField) {
  load(scene(figure("Figure", "PassangerEnter1", "Character1Enter", "ChangetoSit", {0, 0, 0},
                    R"("Target1": "T1", "Target2": "T1", "Target4": "T1", "Target5": "T1", "SitLook": "T1", "speed": 1)") +
             ", " + target("T1", kTargets[0])));
  frames(2);
  EXPECT_TRUE(logged("Character1Enter on 'Figure': Target3 is not set"));
}

}  // namespace
}  // namespace rh::test
