/*
 * Checks placeAlong, which sets an object at a distance along a spline while the scene loads. The
 * helper puts the placed objects into a scene with an open line and a closed ring, and the results
 * are read straight after the load, with no frame run. A request that fails on a line in the scene
 * is logged and the scene still loads, whereas a spline path that leads nowhere stops the load.
 */
#include "path_fixture.h"

namespace rh::test {
namespace {

using PlacementTest = PathTest;

// An open line along +X (yaw 90) and a closed ring, then objects placed on them.
std::string withPlaced(const std::string& placed) {
  // placed may hold several objects separated by commas, as it is set into the list as it stands.
  return R"([{"name": "Track", "transform": {"eulerAngles": [0, 90, 0]}, "children": [
      {"name": "Main", "components": [{"type": "Spline", "fields": {"points": [[0,0,0],[0,0,100]]}}]}]},
    {"name": "Ring", "components": [{"type": "Spline", "fields": {"closed": true, "points": )" +
         circlePoints(30, 16) + "}}]}, " + placed + "]";
}

TEST_F(PlacementTest, ObjectsAreSetAtTheirDistanceWithOffsetAndHeading) {
  load(withPlaced(R"(
    {"name": "Pole", "placeAlong": {"spline": "Track/Main", "distance": 40, "offset": [2, 1, 0]}},
    {"name": "Sign", "transform": {"eulerAngles": [0, 0, 0]},
     "placeAlong": {"spline": "Track/Main", "distance": 70, "align": false}},
    {"name": "Lap", "placeAlong": {"spline": "Ring", "distance": -10}})"));
  // Heading +X; its right is -Z.
  const Vec3 pole = position("Pole");
  // The offset [2, 1, 0] counts from the line: 2 to the right becomes z = -2, 1 up becomes y = 1,
  // and x stays at the distance of 40.
  EXPECT_NEAR(pole.x, 40, 1e-3f);
  EXPECT_NEAR(pole.y, 1, 1e-3f);
  EXPECT_NEAR(pole.z, -2, 1e-3f);
  EXPECT_GT(world.findPath("Pole")->transform().forward().x, 0.9999f);
  EXPECT_NEAR(position("Sign").x, 70, 1e-3f);
  // With align off the sign keeps its own heading, +Z, although the line runs along +X.
  EXPECT_GT(world.findPath("Sign")->transform().forward().z, 0.9999f);
  // A closed line wraps the distance.
  const Spline* ring = at<Spline>("Ring");
  // -10 on the ring is the same place as its length less 10.
  EXPECT_LT(glm::length(position("Lap") - ring->positionAt(ring->length() - 10)), 1e-3f);
}

TEST_F(PlacementTest, RequestsThatCannotBeMetAreReported) {
  struct Case {
    const char* placed;
    const char* message;
  };
  // The open line accepts 0 to 100, so both 130 and -1 fall off it. In the last case Track exists,
  // but the Spline belongs to its child Main.
  const Case cases[] = {
      {R"({"name": "Far", "placeAlong": {"spline": "Track/Main", "distance": 130}})",
       "Far: placeAlong: distance 130.000000 is off the spline 'Track/Main' (open, length 100"},
      {R"({"name": "Before", "placeAlong": {"spline": "Track/Main", "distance": -1}})", "Before: placeAlong: distance -1"},
      {R"({"name": "Odd", "placeAlong": {"spline": "Track", "distance": 5}})", "Odd: placeAlong: 'Track' has no Spline"},
  };
  for (const Case& c : cases) {
    // Each message must come from its own case and not from one before.
    engine.log().clear();
    load(withPlaced(c.placed));
    EXPECT_TRUE(logged(LogLevel::Error, c.message)) << c.placed;
  }
  // A spline that is not in the file at all stops the load.
  const std::string err =
      loadError(withPlaced(R"({"name": "Lost", "placeAlong": {"spline": "Track/Nowhere", "distance": 5}})"));
  EXPECT_NE(err.find("Lost"), std::string::npos) << err;
}

}  // namespace
}  // namespace rh::test
