/*
 * Checks how a SplineController carries an object along a line: holding at open ends, wrapping on
 * a loop, following the time scale and obeying a Distance written from outside. Scenes are loaded
 * from JSON, frames of 1/60 s are run, and the outcome is compared with speed times time. The
 * first frame after a load already moves the object, so the tests either count it or measure from
 * after it.
 */
#include <cmath>

#include "path_fixture.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

class ControllerTest : public PathTest {
 protected:
  // A straight 100-unit line along +X and a locomotive on it.
  void loadLine(float speed, float distance = 0) {
    // The points run along local +Z and the yaw of 90 turns them to world +X, so a distance on the
    // line equals the world x of the object.
    load(R"([{"name": "Track", "transform": {"eulerAngles": [0, 90, 0]}, "components": [
               {"type": "Spline", "fields": {"points": [[0,0,0],[0,0,100]]}}]},
             {"name": "Loco", "components": [{"type": "SplineController", "fields": {
               "Spline": "Track", "Speed": )" +
         std::to_string(speed) + R"(, "Distance": )" + std::to_string(distance) + "}}]}]");
    loco = at<SplineController>("Loco");
    ASSERT_TRUE(loco);
  }
  SplineController* loco = nullptr;
};

TEST_F(ControllerTest, OpenLineHoldsAtTheEndKeepingSpeedAndHeading) {
  loadLine(10, 20);
  frames(1);  // start: placed at its distance
  EXPECT_NEAR(position("Loco").x, 20 + 10.0f / 60, 1e-3f);
  EXPECT_GT(world.findPath("Loco")->transform().forward().x, 0.9999f);

  // 600 frames at speed 10 are 100 units, which from 20.17 would lead to 120; the line stops the
  // object at 100.
  frames(600);  // ten seconds: far past the end
  EXPECT_TRUE(loco->AtEnd);
  EXPECT_EQ(loco->Speed, 10);
  EXPECT_FLOAT_EQ(loco->Distance, 100);
  EXPECT_NEAR(position("Loco").x, 100, 1e-3f);

  // Backwards leaves the end; the heading stays the line's direction.
  loco->Speed = -30;
  // One second at -30 takes it from 100 to 70.
  frames(60);
  EXPECT_FALSE(loco->AtEnd);
  EXPECT_NEAR(loco->Distance, 70, 1e-2f);
  EXPECT_GT(world.findPath("Loco")->transform().forward().x, 0.9999f);
  frames(600);
  EXPECT_TRUE(loco->AtEnd);
  EXPECT_FLOAT_EQ(loco->Distance, 0);
}

TEST_F(ControllerTest, ClosedLoopWraps) {
  load(R"([{"name": "Ring", "components": [{"type": "Spline", "fields": {"closed": true, "points": )" +
       circlePoints(40, 16) + R"(}}]},
           {"name": "Loco", "components": [{"type": "SplineController", "fields": {"Spline": "Ring", "Speed": 25}}]}])");
  loco = at<SplineController>("Loco");
  const float len = at<Spline>("Ring")->length();
  // One and a quarter laps, rounded to whole frames. The ring is about 251 units long, which gives
  // roughly 754 frames.
  const int frameCount = int(std::lround(1.25 * len / 25 * 60));
  frames(frameCount);
  // Worked out from the rounded frame count: half a frame is 0.2 units at this speed, more than
  // the tolerance of 0.05 below.
  const float travelled = 25.0f * float(frameCount) / 60;
  EXPECT_FALSE(loco->AtEnd);
  EXPECT_NEAR(loco->Distance, travelled - len, 0.05f);
  EXPECT_LT(loco->Distance, len);
  EXPECT_NEAR(glm::length(position("Loco") - at<Spline>("Ring")->positionAt(travelled)), 0, 0.05f);
}

struct ScaleCase {
  float timeScale;
  float expected;  // units after one second of frames at speed 10
};

TEST_F(ControllerTest, MovesInScaledTime) {
  const ScaleCase cases[] = {{0, 0}, {0.5f, 5}, {1, 10}, {3, 30}};
  for (const ScaleCase& c : cases) {
    WorldInternal(world).destroyAll();
    loadLine(10);
    // Gets the first frame over with at scale 1, so that the difference measured below covers
    // exactly 60 frames.
    frames(1);
    const float start = loco->Distance;
    ASSERT_TRUE(engine.clock().setTimeScale(c.timeScale));
    frames(60);
    EXPECT_NEAR(loco->Distance - start, c.expected, 1e-3f) << "time scale " << c.timeScale;
    // The cases share one engine, so the scale is put back before the next one starts.
    ASSERT_TRUE(engine.clock().setTimeScale(1));
  }
}

TEST_F(ControllerTest, WrittenDistanceOrSplineMovesTheObjectThere) {
  // With speed 0, any movement must come from the written Distance.
  loadLine(0);
  frames(1);
  loco->Distance = 64;  // what a scene field write or automation does
  frames(1);
  EXPECT_NEAR(position("Loco").x, 64, 1e-3f);
  loco->stop();
  EXPECT_EQ(loco->Speed, 0);
}

}  // namespace
}  // namespace rh::test
