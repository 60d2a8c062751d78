/*
 * Checks the geometry of Spline: length, positions and tangents by distance, wrapping or clamping
 * at the ends, and the two sources of control points, a list or the child objects. Curves are
 * loaded from JSON and compared with shapes whose answers are known, such as a circle or a
 * straight line. Bad points are tested on two ways in: a faulty list in a scene stops the load,
 * while one given to setPoints is refused and the old curve stays.
 */
#include <cmath>

#include "path_fixture.h"

namespace rh::test {
namespace {

using SplineTest = PathTest;

TEST_F(SplineTest, CircleLengthPositionsAndTangentsFollowTheCircle) {
  const float r = 50;
  load(R"([{"name": "Ring", "components": [{"type": "Spline", "fields": {"closed": true, "points": )" +
       circlePoints(r, 16) + "}}]}]");
  const Spline* s = at<Spline>("Ring");
  ASSERT_TRUE(s && s->valid());
  const float circumference = float(2 * M_PI * r);
  // The curve only passes through 16 points of the circle, so it is allowed half a percent, about
  // 1.6 units out of 314.
  EXPECT_NEAR(s->length(), circumference, circumference * 0.005f);

  for (int i = 0; i < 40; ++i) {
    // 40 samples over 16 points make steps of 0.4 of a segment, so most fall between control
    // points, where the curve could stray from the circle.
    const float d = s->length() * float(i) / 40;
    const SplineSample p = s->sampleAt(d);
    const Vec3 radial = p.position;  // the centre is the origin
    EXPECT_NEAR(glm::length(radial), r, r * 0.005f) << "at " << d;
    // On a circle the tangent is at right angles to the radius, so the dot product is near 0; 0.02
    // is a little over one degree.
    EXPECT_NEAR(glm::dot(glm::normalize(radial), p.tangent), 0, 0.02f) << "tangent not along the circle at " << d;
    EXPECT_NEAR(glm::length(p.tangent), 1, 1e-4f);
    // Arc length: the angle reached is the distance over the radius.
    const float angle = std::atan2(radial.z, radial.x);
    // Folds the angle into -pi to pi, the range atan2 gives.
    const float expected = float(std::remainder(d / s->length() * 2 * M_PI, 2 * M_PI));
    // The second remainder handles the seam at half a turn: 3.14 and -3.14 differ by 6.28 as
    // numbers but by only about 0.003 as angles.
    EXPECT_NEAR(std::remainder(angle - expected, float(2 * M_PI)), 0, 0.01f) << "at " << d;
  }
  // Counter-clockwise seen from above: at the start (r, 0, 0) the curve heads to +Z.
  EXPECT_GT(s->tangentAt(0).z, 0.99f);
  // A closed curve wraps distances both ways.
  EXPECT_NEAR(s->normalise(-1), s->length() - 1, 1e-3f);
  EXPECT_NEAR(glm::length(s->positionAt(s->length() + 10) - s->positionAt(10)), 0, 1e-3f);
}

TEST_F(SplineTest, WorldPosePlacesTheLineAndHeadingTurnsTheObject) {
  load(R"([{"name": "Track", "transform": {"position": [10, 2, 0], "eulerAngles": [0, 90, 0]},
            "components": [{"type": "Spline", "fields": {"points": [[0,0,0],[0,0,40],[0,0,100]]}}]}])");
  const Spline* s = at<Spline>("Track");
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->length(), 100, 1e-2f);
  // Yaw 90 turns local +Z to world +X.
  const Vec3 p = s->positionAt(25);
  // 25 along the line from its start at x = 10 is x = 35.
  EXPECT_NEAR(p.x, 35, 1e-3f);
  EXPECT_NEAR(p.y, 2, 1e-4f);
  EXPECT_NEAR(p.z, 0, 1e-3f);
  EXPECT_GT(s->tangentAt(25).x, 0.9999f);
  EXPECT_GT((s->rotationAt(25) * kForward).x, 0.9999f);
  // The nearest point to x = 60 is 50 from the start; the height of 7 and the 3 to the side do not
  // change it.
  EXPECT_NEAR(s->closestDistance({60, 7, 3}), 50, 1e-2f);
  // Past the ends of an open line: clamped.
  EXPECT_NEAR(glm::length(s->positionAt(150) - Vec3(110, 2, 0)), 0, 1e-3f);
  EXPECT_NEAR(glm::length(s->positionAt(-5) - Vec3(10, 2, 0)), 0, 1e-3f);
}

TEST_F(SplineTest, ChildrenGiveThePointsWhenNoneAreListed) {
  load(R"([{"name": "Track", "components": [{"type": "Spline"}], "children": [
            {"name": "A", "transform": {"localPosition": [0, 0, 0]}},
            {"name": "B", "transform": {"localPosition": [30, 0, 0]}},
            {"name": "C", "transform": {"localPosition": [30, 0, 40]}}]}])");
  const Spline* s = at<Spline>("Track");
  ASSERT_TRUE(s && s->valid());
  EXPECT_EQ(s->builtPoints().size(), 3u);
  // Passes through the middle child, rounding the corner a little beyond the two chords.
  const Vec3 corner{30, 0, 0};
  EXPECT_LT(glm::length(s->positionAt(s->closestDistance(corner)) - corner), 1e-2f);
  // The straight chords measure 30 + 40 = 70, and a curve through the same points cannot be
  // shorter.
  EXPECT_GT(s->length(), 70);
  EXPECT_LT(s->length(), 80);
}

struct BadPoints {
  const char* name;
  const char* points;
  const char* message;
};

// The large coordinate 1e39 is a valid JSON number but beyond the range of a float, about 3.4e38,
// so it is reported as not finite. Every case must name both the object's path and the field.
TEST_F(SplineTest, BadControlPointsAreLoadErrorsNamingTheField) {
  const BadPoints cases[] = {
      {"one point", "[[0,0,0]]", "at least 2 control points, got 1"},
      {"no points", "[]", "at least 2 control points, got 0"},
      {"overflowing coordinate", "[[0,0,0],[0,1e39,5]]", "control point [1] is not finite"},
      {"repeated point", "[[0,0,0],[0,0,5],[0,0,5]]", "control points [1] and [2] coincide"},
      {"not a vector", "[[0,0,0],[1,2]]", "[1]"},
  };
  for (const BadPoints& c : cases) {
    const std::string err = loadError(R"([{"name": "Track", "children": [{"name": "Main", "components": [
        {"type": "Spline", "fields": {"points": )" + std::string(c.points) + "}}]}]}]");
    EXPECT_NE(err.find("Track/Main: Spline.points"), std::string::npos) << c.name << ": " << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
  }
  // None of the failed loads may leave objects behind, not even the parent Track.
  EXPECT_EQ(world.roots().size(), 0u);
}

TEST_F(SplineTest, RunTimeErrorsAreLoggedAndKeepTheCurve) {
  load(R"([{"name": "Track", "components": [{"type": "Spline", "fields": {"points": [[0,0,0],[0,0,50]]}}]},
           {"name": "Loop", "components": [{"type": "Spline", "fields": {"closed": true, "points": [[0,0,0],[0,0,50]]}}]},
           {"name": "Bare", "components": [{"type": "Spline"}], "children": [{"name": "Only"}]}])");
  Spline* s = at<Spline>("Track");
  ASSERT_TRUE(s);
  const float before = s->length();
  EXPECT_FALSE(s->setPoints({{0, 0, 0}, {NAN, 0, 3}}));
  EXPECT_TRUE(logged(LogLevel::Error, "Track: Spline.setPoints: control point [1] is not finite"));
  EXPECT_FALSE(s->setPoints({{0, 0, 0}}));
  // Compared exactly: a refused call must leave the curve untouched, not rebuild something close
  // to it.
  EXPECT_EQ(s->length(), before);
  EXPECT_NEAR(s->positionAt(50).z, 50, 1e-3f);

  EXPECT_TRUE(s->setPoints({{0, 0, 0}, {0, 0, 80}}));
  EXPECT_NEAR(s->length(), 80, 1e-2f);

  // Not catchable by one field alone: two points cannot close a loop, one child is no line.
  EXPECT_TRUE(logged(LogLevel::Error, "Loop: Spline: a closed spline needs at least 3"));
  // Such a spline does not stop the load; the object exists, but its curve is not valid, so
  // callers have to ask valid() first.
  EXPECT_FALSE(at<Spline>("Loop")->valid());
  EXPECT_TRUE(logged(LogLevel::Error, "Bare: Spline: a spline needs at least 2 control points, got 1"));
  EXPECT_FALSE(at<Spline>("Bare")->valid());
}

}  // namespace
}  // namespace rh::test
