// Alighting figures: the stand-up by delayed calls, the walk through three
// way points to a standing rest, the way points' kind, and the animator a
// frame behind the state.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "stations/character_exit.h"
#include "tests/stations/stations_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {

namespace {

const Vec3 kStart{0, 0.5f, 0};  // on the car floor
// The legs are about 2.06, 3 and 4 units long, so at the default speed of 3 the walk takes about 3
// s. With the set-off at 1.6 s the figure arrives near 4.6 s, inside the 6 or 7 s the tests run.
const Vec3 kExitTargets[] = {{0, 0, 2}, {3, 0, 2}, {3, 0, 6}};

// `kind` picks the figure's tag and behaviour, `waypointKind` the class on its three targets. They
// are separate so that a test can pair a figure with way points of another kind.
std::string alightingScene(int kind, int waypointKind, float speed = 3) {
  const std::string k = std::to_string(kind);
  std::string objects = figure("Figure", "PassangerExit" + k, "Character" + k + "Exit", "ExitToStand", kStart,
                               R"("Target1": "T1", "Target2": "T2", "Target3": "T3", "speed": )" + std::to_string(speed));
  for (int i = 0; i < 3; ++i)
    objects += ", " + target("T" + std::to_string(i + 1), kExitTargets[i],
                             "PassExit" + std::to_string(waypointKind) + "Waypoint");
  return scene(objects);
}

class AlightingTest : public GameTest {
 protected:
  // Needs `type_` from loadAlighting. A read without a value gives -1, which no test expects, so
  // it shows as a failed comparison.
  int counter() { return exec("get Figure " + type_ + ".counter").value.value_or(Json(-1)).get<int>(); }
  std::string state() { return exec("get Figure " + type_ + ".CurrentState").value.value_or(Json("")).get<std::string>(); }
  Vec3 position() { return find("Figure")->transform().position(); }
  void loadAlighting(int kind, int waypointKind, float speed = 3) {
    type_ = "Character" + std::to_string(kind) + "Exit";
    setFps(64);  // frame ends on the 0.8 s marks
    load(alightingScene(kind, waypointKind, speed), "Alight" + std::to_string(kind) + std::to_string(waypointKind));
  }
  std::string type_;
};

TEST_F(AlightingTest, StandsUpAfterPointEightAndSetsOffAfterOnePointSix) {
  loadAlighting(1, 1);
  struct At {
    double time;  // s since the figure started
    const char* state;
    int counter;
    bool moved;
  };
  // The figure starts one frame after the load; delayed calls run after that frame's onFrame.
  const At table[] = {{0.5, "SitAnim", 0, false},          {0.79, "SitAnim", 0, false},
                      {0.82, "ExittoStandAnim", 0, false}, {1.58, "ExittoStandAnim", 0, false},
                      {1.64, "WalkAnim", 1, true}};
  frames(1);
  double now = 0;
  for (const At& at : table) {
    // step takes a duration, so each row advances by the difference, 0.79 - 0.5 = 0.29 s for the
    // second. The rows sit close on both sides of 0.8 and 1.6 s to catch an early or late switch.
    step(at.time - now);
    now = at.time;
    SCOPED_TRACE(at.time);
    EXPECT_EQ(state(), at.state);
    EXPECT_EQ(counter(), at.counter);
    EXPECT_EQ(glm::distance(position(), kStart) > 0, at.moved);
  }
}

TEST_F(AlightingTest, WalksThreeWayPointsAndStandsFacingTheLast) {
  loadAlighting(2, 2);
  step(7.0);
  // Setting off makes the counter 1 and each way point adds one, so 1 + 3 = 4 means all three were
  // passed.
  EXPECT_EQ(counter(), 4);
  EXPECT_EQ(state(), "IdleAnim");
  // The figure's 0.4 box and the way point's 0.5 box meet 0.2 + 0.25 = 0.45 from the centre along
  // an axis, so stopping at first touch still passes.
  EXPECT_LT(glm::distance(position(), kExitTargets[2]), 0.5f);
  EXPECT_TRUE(component<Animator>("Figure").getBool("Idle"));
  const Vec3 rest = position();
  step(1.0);
  EXPECT_EQ(position(), rest);
  EXPECT_FALSE(logged("is not set"));
}

TEST_F(AlightingTest, WayPointsOfAnotherKindDoNotMoveItOn) {
  for (auto [kind, other] : {std::pair{1, 3}, {4, 2}}) {
    SCOPED_TRACE(kind);
    loadAlighting(kind, other);
    step(6.0);
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(state(), "WalkAnim");
    // With no way point to count, the figure ends exactly on the first target and stays in its
    // walk state.
    EXPECT_LT(glm::distance(position(), kExitTargets[0]), 1e-5f);
  }
}

TEST_F(AlightingTest, AnimatorShowsEachStateOneFrameLate) {
  loadAlighting(3, 3);
  auto& anim = component<Animator>("Figure");
  std::string before = state();
  std::vector<std::string> states{before};
  for (int i = 0; i < 64 * 6; ++i) {
    frames(1);
    const std::string now = state();
    SCOPED_TRACE("frame " + std::to_string(i) + " state " + now + " before " + before);
    EXPECT_EQ(anim.getBool("Sit"), before == "SitAnim");
    EXPECT_EQ(anim.getBool("ExitToStand"), before == "ExittoStandAnim");
    EXPECT_EQ(anim.getBool("Walk"), before == "WalkAnim");
    EXPECT_EQ(anim.getBool("Idle"), before == "IdleAnim");
    // Only changes are recorded, so the final comparison also fails when a state is skipped or
    // entered twice.
    if (now != states.back()) states.push_back(now);
    before = now;
  }
  EXPECT_EQ(states, (std::vector<std::string>{"SitAnim", "ExittoStandAnim", "WalkAnim", "IdleAnim"}));
}

}  // namespace
}  // namespace rh::test
