// The cars of a 2D curve train: the spacing table that sets each car class's
// speed, the cars settling behind the locomotive, the stop button of a curve
// train, and the simple chaser.
#include <gtest/gtest.h>

#include <cmath>

#include "driving/bezier_follow.h"
#include "driving/bogy_bf.h"
#include "driving/bogy_controller.h"
#include "platform/physics/physics2d.h"
#include "tests/driving/bezier_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using BezierCarsTest = BezierTest;

const std::vector<BezierPoints> kLongStraight = {{{0, 0}, {20, 0}, {40, 0}, {60, 0}}};

float carSpeed(int car) {
  return car == 0 ? bogyBF::speedModifier.get() : car == 1 ? bogyBF2::speedModifier.get() : bogyBF3::speedModifier.get();
}

// Cars behind a standing locomotive (its start is far off), each just inside
// or just outside its spacing; z plays no part in the distance.
TEST_F(BezierCarsTest, EachCarClassSpeedFollowsItsSpacing) {
  struct Case {
    const char* name;
    float d[3];
    float z;
    float expected[3];
  };
  const Case cases[] = {
      {"inside", {0.89f, 1.76f, 2.54f}, 0, {0.08f, 0.05f, 0.07f}},
      {"outside", {0.91f, 1.78f, 2.56f}, 0, {0.15f, 0.175f, 0.18f}},
      {"inside, cars raised", {0.89f, 1.76f, 2.54f}, 5, {0.08f, 0.05f, 0.07f}},
      {"mixed", {0.5f, 3.0f, 2.0f}, 0, {0.08f, 0.175f, 0.07f}},
  };
  for (const Case& c : cases) {
    loadCase(bezierScene({bezierCurveTrain("Train", kLongStraight,
                                       {{-c.d[0], 0, c.z}, {-c.d[1], 0, c.z}, {-c.d[2], 0, c.z}},
                                       R"(, "TrainStartAfterDelay": 100)")}));
    frames(2);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(carSpeed(i), c.expected[i], 1e-6) << c.name << ", car " << i + 1;
  }
}

TEST_F(BezierCarsTest, CarsSettleAtTheirSpacingBehindTheLocomotive) {
  load(bezierScene({bezierCurveTrain("Train", kLongStraight, {})}));
  step(0.4);
  EXPECT_NEAR(gap("Train/Car1"), 60 * 0.04, 0.1);  // the cars wait 0.5 s at the start
  step(5);
  EXPECT_NEAR(gap("Train/Car1"), 0.9, 0.1);
  EXPECT_NEAR(gap("Train/Car2"), 1.77, 0.1);
  EXPECT_NEAR(gap("Train/Car3"), 2.55, 0.1);
  for (const char* car : {"Train/Car1", "Train/Car2", "Train/Car3"}) {
    EXPECT_NEAR(find(car)->transform().position().y, 0, 1e-4) << car;
    EXPECT_GT(find(car)->transform().position().x, 0) << car;
  }
}

// A straight train's stop holds only the locomotive's parameter; a curve
// train's also stops the cars and suspends the spacing until it goes again.
TEST_F(BezierCarsTest, BreakDownOnStraightAndCurveTrains) {
  struct Case {
    bool curve;
  };
  for (const Case& c : {Case{false}, Case{true}}) {
    loadCase(bezierScene({c.curve ? bezierCurveTrain("Train", kLongStraight, {}) : bezierTrain("Train", kLongStraight)}));
    step(3);
    ASSERT_TRUE(exec("call Train/Engine BezierFollow breakDown").ok);
    const Vec3 held = find("Train/Engine")->transform().position();
    const double carGap = c.curve ? gap("Train/Car3") : 0;
    const float car3 = c.curve ? find("Train/Car3")->transform().position().x : 0;
    step(2);
    EXPECT_FLOAT_EQ(find("Train/Engine")->transform().position().x, held.x) << "curve " << c.curve;
    EXPECT_EQ(active("Train/Red"), c.curve);
    if (c.curve) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(carSpeed(i), 0.0f) << "car " << i + 1;
      EXPECT_DOUBLE_EQ(gap("Train/Car3"), carGap);
      ASSERT_TRUE(exec("call Train/Engine BezierFollow breakUpCurveTrain 0.1").ok);
      step(1);
      EXPECT_GT(carSpeed(0), 0.0f);
      EXPECT_FALSE(component<BezierFollow>("Train/Engine").PressedBreakButton);
      EXPECT_GT(find("Train/Car3")->transform().position().x, car3 + 0.5);
      EXPECT_GT(find("Train/Engine")->transform().position().x, held.x + 0.5);
    }
  }
}

// A curve train's locomotive and cars overlap at the start and in every bend:
// their colliders must not report each other, while another train's do.
TEST_F(BezierCarsTest, ATrainsOwnCollidersIgnoreEachOther) {
  struct Case {
    bool otherTrainOnTop;
    int pairs;
  };
  for (const Case& c : {Case{false, 0}, Case{true, 4}}) {
    std::vector<std::string> objects = {bezierCurveTrain("Train", kLongStraight, {}, R"(, "TrainStartAfterDelay": 100)")};
    if (c.otherTrainOnTop) objects.push_back(bezierTrain("Other", kLongStraight, R"(, "TrainStartAfterDelay": 100)"));
    loadCase(bezierScene(objects));
    step(0.2);
    EXPECT_EQ(engine().service<Physics2DWorld>()->pairCount(), c.pairs) << "other train " << c.otherTrainOnTop;
  }
}

// At the 0.02 s step the chaser's aim point is the target itself, so it
// closes a quarter of the remaining way each step.
TEST_F(BezierCarsTest, ControllerClosesAQuarterOfTheWayEachStepFacingTheTarget) {
  struct Case {
    Vec3 offset;
    float upY;  // once at rest beside or on the target
  };
  for (const Case& c : {Case{{0, 0, 0}, 0}, Case{{0, 1, 0}, -1}}) {
    setFps(50);
    loadCase(R"({"objects": [{"name": "Target", "transform": {"position": [4, 0, 0]}},
      {"name": "Chaser", "components": [{"type": "bogyController", "fields": {"target": "Target",
        "offset": [)" + std::to_string(c.offset.x) + ", " + std::to_string(c.offset.y) + ", " +
         std::to_string(c.offset.z) + "]}}]}]}");
    frames(1);
    const Transform& t = find("Chaser")->transform();
    EXPECT_NEAR(t.position().x, 1, 1e-4);
    EXPECT_NEAR(t.position().y, 0.25f * c.offset.y, 1e-4);
    frames(1);
    EXPECT_NEAR(t.position().x, 1.75f, 1e-4);
    frames(100);
    EXPECT_NEAR(t.position().x, 4, 1e-3);
    EXPECT_NEAR(t.position().y, c.offset.y, 1e-3);
    const Vec3 u = t.rotation() * Vec3(0, 1, 0);
    EXPECT_NEAR(u.y, c.upY, 1e-3) << "faces the target";
  }
}

}  // namespace
}  // namespace rh::test
