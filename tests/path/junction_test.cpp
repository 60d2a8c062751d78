/*
 * Checks which line a locomotive takes at a junction, and that its cars run over the same track
 * whatever the switch says later. The fixture loads a siding with a five-part train; tests set
 * UseJunction, run whole frames at a known speed and compare positions and headings with the
 * expected distance on the main or the branch line. Distances on a branch count from its own
 * start, so a place 35 units past the junction at 100 is 35 there and not 135. The last tests
 * check that a faulty junction stops the load with an error naming the object and field.
 */
#include <cmath>

#include "path_fixture.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

// Main runs straight along +Z from 0 to 300; the branch leaves it at 100 and
// bends out to x = 20. A train: locomotive at 50 and four cars 10 apart.
const char* kSiding = R"([
  {"name": "Track", "children": [
    {"name": "Main", "components": [{"type": "Spline", "fields": {"points": [[0,0,0],[0,0,150],[0,0,300]]}}]},
    {"name": "Branch", "components": [{"type": "Spline", "fields": {
      "points": [[0,0,100],[0,0,110],[10,0,150],[20,0,200],[20,0,260]]}}]},
    {"name": "Junction1", "components": [{"type": "JunctionControl", "fields": {
      "Main": "Track/Main", "Distance": 100, "Branch": "Track/Branch"}}]}]},
  {"name": "Train", "components": [{"type": "TrainManager", "fields": {
     "Locomotive": "Train/Loco", "Cars": ["Train/Car1", "Train/Car2", "Train/Car3", "Train/Car4"], "Spacing": 10}}],
   "children": [
    {"name": "Loco", "components": [{"type": "SplineController", "fields": {
      "Spline": "Track/Main", "Distance": 50, "Speed": 20}}]},
    {"name": "Car1"}, {"name": "Car2"}, {"name": "Car3"}, {"name": "Car4"}]}])";

class JunctionTest : public PathTest {
 protected:
  // Fetches the pointers anew for each load, since destroyAll ends the ones from the scene before.
  void loadSiding() {
    load(kSiding);
    main = at<Spline>("Track/Main");
    branch = at<Spline>("Track/Branch");
    junction = at<JunctionControl>("Track/Junction1");
    loco = at<SplineController>("Train/Loco");
    ASSERT_TRUE(main && branch && junction && loco);
  }
  // Seconds of 1/60 s frames (the first frame of a fresh scene moves too).
  void seconds(float s) { frames(int(std::lround(s * 60))); }
  // Compares the heading as well as the position, because an object can be in the right place and
  // still point along the wrong line. A dot product above 0.9999 allows less than one degree.
  void expectAt(const std::string& object, const Spline* line, float distance) {
    const Vec3 want = line->positionAt(distance);
    EXPECT_LT(glm::length(position(object) - want), 1e-2f)
        << object << " should be at " << distance << " on " << line->gameObject().name();
    const Vec3 forward = world.findPath(object)->transform().forward();
    EXPECT_GT(glm::dot(forward, line->tangentAt(distance)), 0.9999f) << object << " heading";
  }
  Spline* main = nullptr;
  Spline* branch = nullptr;
  JunctionControl* junction = nullptr;
  SplineController* loco = nullptr;
};

TEST_F(JunctionTest, UseJunctionChoosesTheLineTaken) {
  struct Case {
    bool useJunction;
    const char* line;
  };
  for (const Case c : {Case{false, "Main"}, Case{true, "Branch"}}) {
    WorldInternal(world).destroyAll();
    loadSiding();
    // Set before any frame has run, so the locomotive meets the junction with the switch already
    // in place.
    junction->UseJunction = c.useJunction;
    seconds(5);  // 100 units: 50 past the junction
    EXPECT_EQ(loco->Spline->gameObject().name(), c.line) << "UseJunction " << c.useJunction;
    // From 50, 100 units lead to 150 on the main line; the junction at 100 leaves 50 of them for
    // the branch.
    expectAt("Train/Loco", c.useJunction ? branch : main, c.useJunction ? 50 : 150);
  }
}

TEST_F(JunctionTest, TogglingAfterThePassChangesNothingForThatTrain) {
  loadSiding();
  seconds(3);  // at 110: passed the junction on the main line
  junction->Toggle();
  EXPECT_TRUE(junction->UseJunction);
  seconds(2);
  EXPECT_EQ(loco->Spline.get(), main);
  // 110 plus two seconds at 20 is 150, on the line it was already on.
  expectAt("Train/Loco", main, 150);
}

TEST_F(JunctionTest, CarsFollowTheLocomotivesPathNotTheJunction) {
  loadSiding();
  frames(1);
  // setup put the cars behind the locomotive on the main line.
  for (int k = 1; k <= 4; ++k) expectAt("Train/Car" + std::to_string(k), main, 50 + 20.0f / 60 - 10.0f * k);

  junction->UseJunction = true;
  // 85 units from 50 take 4.25 s or 255 frames; one has already run, so 254 are left.
  seconds(85.0f / 20 - 1.0f / 60);  // the locomotive 35 units into the branch
  expectAt("Train/Loco", branch, 35);
  expectAt("Train/Car1", branch, 25);
  expectAt("Train/Car3", branch, 5);
  // The fourth car is 40 behind: 35 - 40 is 5 units before the branch begins, which is 95 on the
  // main line.
  expectAt("Train/Car4", main, 95);

  // Switching back under the train must not split it: the last car follows
  // the locomotive onto the branch.
  junction->Toggle();
  seconds(1);
  expectAt("Train/Loco", branch, 55);
  // This car was at 95 when the switch was thrown back, so it crosses the junction with the switch
  // set to the main line.
  expectAt("Train/Car4", branch, 15);
}

TEST_F(JunctionTest, BackingOffABranchReturnsToTheMainLine) {
  loadSiding();
  junction->UseJunction = true;
  seconds(4);  // 30 units into the branch
  ASSERT_EQ(loco->Spline.get(), branch);
  loco->Speed = -20;
  // 30 - 40 is -10 on the branch, which is carried over to the main line as 100 - 10 = 90. The
  // second car stays 20 behind it, at 70.
  seconds(2);  // 40 units back: 10 behind the junction
  EXPECT_EQ(loco->Spline.get(), main);
  expectAt("Train/Loco", main, 90);
  expectAt("Train/Car2", main, 70);
}

TEST_F(JunctionTest, BypassRejoinsTheLoopAndTheCarsComeAfter) {
  // A ring of 16 points; the bypass leaves at point 2, swings outside and
  // comes back at point 6.
  const float r = 60;
  // A scale of 1 gives the ring's own point i, so the bypass begins and ends exactly on the ring;
  // larger scales push the points between outwards.
  auto ringPoint = [&](int i, float scale) {
    const double a = 2 * M_PI * i / 16;
    return "[" + std::to_string(scale * r * std::cos(a)) + ",0," + std::to_string(scale * r * std::sin(a)) + "]";
  };
  const std::string bypass = "[" + ringPoint(2, 1) + "," + ringPoint(3, 1.2f) + "," + ringPoint(4, 1.3f) + "," +
                             ringPoint(5, 1.2f) + "," + ringPoint(6, 1) + "]";
  load(R"([{"name": "Ring", "components": [{"type": "Spline", "fields": {"closed": true, "points": )" +
       circlePoints(r, 16) + R"(}}]},
    {"name": "Bypass", "components": [{"type": "Spline", "fields": {"points": )" + bypass + R"(}}]},
    {"name": "Switch", "components": [{"type": "JunctionControl", "fields": {
      "Main": "Ring", "Branch": "Bypass", "UseJunction": true, "Distance": 47, "rejoinDistance": 141}}]},
    {"name": "Train", "components": [{"type": "TrainManager", "fields": {
       "Cars": ["Train/Car1"], "Spacing": 15}}], "children": [
      {"name": "Loco", "components": [{"type": "SplineController", "fields": {"Spline": "Ring", "Speed": 30}}]},
      {"name": "Car1"}]}])");
  Spline* ring = at<Spline>("Ring");
  Spline* bypassLine = at<Spline>("Bypass");
  JunctionControl* sw = at<JunctionControl>("Switch");
  loco = at<SplineController>("Train/Loco");
  // The exact distances of the ring's points 2 and 6.
  const double a2 = 2 * M_PI * 2 / 16, a6 = 2 * M_PI * 6 / 16;
  // The 47 and 141 in the scene are only close, so they are replaced before the first frame. The
  // checks below allow just 0.01 units.
  sw->Distance = ring->closestDistance({r * std::cos(a2), 0, r * std::sin(a2)});
  sw->rejoinDistance = ring->closestDistance({r * std::cos(a6), 0, r * std::sin(a6)});
  const float bypassLength = bypassLine->length();
  // The bypass must be longer than the arc it replaces; otherwise a train that stayed on the ring
  // might not stand clearly elsewhere at the end.
  ASSERT_GT(bypassLength, sw->rejoinDistance - sw->Distance);

  // Five units past the rejoin point.
  const float travel = sw->Distance + bypassLength + 5;
  frames(int(std::lround(travel / 30 * 60)));
  // The distance really covered in whole frames. Each is half a unit, so rounding can shift the
  // end by up to 0.25, far more than expectAt accepts.
  const float moved = 30.0f * float(std::lround(travel / 30 * 60)) / 60;
  const float past = moved - sw->Distance - bypassLength;
  EXPECT_EQ(loco->Spline.get(), ring);
  expectAt("Train/Loco", ring, sw->rejoinDistance + past);
  // past is about 5 and the spacing 15, so the car is still on the bypass, some 10 units before
  // its end.
  expectAt("Train/Car1", bypassLine, bypassLength + past - 15);
}

TEST_F(JunctionTest, JunctionWithoutBranchIsALoadError) {
  const std::string err = loadError(R"([{"name": "Track", "children": [
    {"name": "Main", "components": [{"type": "Spline", "fields": {"points": [[0,0,0],[0,0,300]]}}]},
    {"name": "Junction1", "components": [{"type": "JunctionControl", "fields": {
      "Main": "Track/Main", "Distance": 100, "UseJunction": true}}]}]}])");
  // The message has to give the full path of the object and the field, so that an author can find
  // the mistake in a large scene.
  EXPECT_NE(err.find("Track/Junction1: JunctionControl.Branch: a junction needs a branch spline"), std::string::npos)
      << err;
}

TEST_F(JunctionTest, BranchThatIsNotAnObjectOfTheSceneIsALoadError) {
  const std::string err = loadError(R"([{"name": "Main", "components": [
    {"type": "Spline", "fields": {"points": [[0,0,0],[0,0,300]]}},
    {"type": "JunctionControl", "fields": {"Distance": 100, "Branch": "Nowhere"}}]}])");
  // Only the object and field are checked, which leaves the rest of the wording free.
  EXPECT_NE(err.find("Main: JunctionControl.Branch"), std::string::npos) << err;
}

}  // namespace
}  // namespace rh::test
