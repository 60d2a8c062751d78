// Ray casts as a road car's sensors use them.
#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace rh::test {
namespace {

// Builds one shared scene along the z axis with the car in the middle, so expected distances
// follow from box faces: near face minus ray origin. The truck fills z 8 to 10, the van -10 to -8,
// the car -2 to 2. A changed size or position here shifts the numbers in the tests below.
class RayTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // The base registers the component types, so it runs before the first object is made.
    PhysicsTest::SetUp();
    GameObject* g = object("Ground", Vec3(0, -0.5f, 0));
    box(g, Vec3(100, 1, 100))->layer = PhysicsLayer::Ground;
    // The road car, facing +z, with its roof as a child collider.
    car = object("Car", Vec3(0, 0.75f, 0));
    car->setTag("trafficCar");
    body(car, 1000, true);
    box(car, Vec3(2, 1.5f, 4))->layer = PhysicsLayer::Car;
    // object() sets a world position after parenting, so the roof spans y 1.5 to 2.0, resting on
    // the car box.
    GameObject* roof = object("Roof", Vec3(0, 1.75f, 0), car);
    box(roof, Vec3(1.5f, 0.5f, 2))->layer = PhysicsLayer::Car;
    GameObject* truck = object("Truck", Vec3(0, 1, 9));
    truck->setTag("Traffic");
    box(truck, Vec3(3, 2, 2));
    GameObject* van = object("Van", Vec3(0, 1, -9));
    van->setTag("Traffic");
    box(van, Vec3(3, 2, 2));
    // Stands between the sensor and the truck. Rays that ignore triggers must pass through it; its
    // near face is at z 5.9.
    GameObject* zone = object("Zone", Vec3(0, 1, 6));
    box(zone, Vec3(6, 4, 0.2f), true);
    // Centred on the sensor's z, so a ray along +x from the sensor meets its face at x 5.5.
    GameObject* ghost = object("Ghost", Vec3(6, 1, 4.19f));
    box(ghost, Vec3(1, 2, 1))->layer = PhysicsLayer::IgnoreRaycast;
    // Gives the world a stepped pose for each collider; the moved-collider test relies on the
    // truck's.
    step();
  }
  GameObject* car = nullptr;
};

struct RayCase {
  const char* name;
  Vec3 origin;
  // Need not be unit length; the test normalizes it before checking point and normal.
  Vec3 direction;
  float length;
  uint32_t mask;
  QueryTriggers triggers;
  const char* expected;  // object hit, or "" for none
  // Not read when a miss is expected.
  float distance;
};

// The sensor origin of the car AI: 4.19 ahead of the car, 0.25 up.
constexpr Vec3 kSensor{0, 1, 4.19f};

class Rays : public RayTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Rays, FirstHitIsTheNearestMatchingCollider) {
  const RayCase rc = GetParam();
  RaycastHit hit;
  const bool found = physics.raycast(rc.origin, rc.direction, rc.length, hit, rc.mask, rc.triggers);
  if (std::string(rc.expected).empty()) {
    // The hit is read only when something was found, since a miss may leave its object unset.
    EXPECT_FALSE(found) << "hit " << (found ? hit.gameObject->name() : "");
    return;
  }
  // Stops here on a miss, because the next line dereferences the hit object.
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.gameObject->name(), rc.expected);
  EXPECT_NEAR(hit.distance, rc.distance, 1e-3);
  EXPECT_NEAR(glm::length(hit.point - (rc.origin + glm::normalize(rc.direction) * hit.distance)), 0, 1e-4);
  // Each expected hit strikes a box face head on, so the normal is exactly opposite to the ray. A
  // slanted ray added to the cases would fail this.
  EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(rc.direction)), -1, 1e-3);
}

// From the sensor at z 4.19 the truck's face is 8 - 4.19 = 3.81 away, so length 5 reaches it and
// length 3 does not. The zone is at 5.9 - 4.19 = 1.71, even with a direction of length 2, so
// distance is in world units. The downward rays start at y 5: the roof's top at 2 gives 3, the
// ground's at 0 gives 5.
INSTANTIATE_TEST_SUITE_P(
    Sensors, Rays,
    ::testing::Values(
        RayCase{"AheadHitsTraffic", kSensor, {0, 0, 1}, 5, kDefaultRaycastMask, QueryTriggers::Ignore, "Truck", 3.81f},
        RayCase{"OuterRayHitsTraffic", kSensor + Vec3(1.28f, 0, 0), {0, 0, 1}, 5, kDefaultRaycastMask,
                QueryTriggers::Ignore, "Truck", 3.81f},
        RayCase{"TooShort", kSensor, {0, 0, 1}, 3, kDefaultRaycastMask, QueryTriggers::Ignore, "", 0},
        RayCase{"BehindIsNotSeenAhead", Vec3(0, 1, -4.19f), {0, 0, 1}, 1.5f, kDefaultRaycastMask,
                QueryTriggers::Ignore, "", 0},
        RayCase{"RearRaySeesBehind", Vec3(0, 1, -4.19f), {0, 0, -1}, 5, kDefaultRaycastMask, QueryTriggers::Ignore,
                "Van", 3.81f},
        RayCase{"TriggerWhenAsked", kSensor, {0, 0, 2}, 5, kDefaultRaycastMask, QueryTriggers::Collide, "Zone", 1.71f},
        RayCase{"MaskSkipsLayer", kSensor, {0, 0, 1}, 5, layerBit(PhysicsLayer::Car), QueryTriggers::Ignore, "", 0},
        RayCase{"IgnoreRaycastLayerSkipped", kSensor, {1, 0, 0}, 10, kDefaultRaycastMask, QueryTriggers::Ignore, "",
                0},
        RayCase{"IgnoreRaycastLayerWhenMasked", kSensor, {1, 0, 0}, 10, kAllLayers, QueryTriggers::Ignore, "Ghost",
                5.5f},
        RayCase{"ChildColliderOfBody", Vec3(0, 5, 0), {0, -1, 0}, 10, kDefaultRaycastMask, QueryTriggers::Ignore,
                "Roof", 3.0f},
        RayCase{"GroundLayerOnly", Vec3(0, 5, 0), {0, -1, 0}, 10, layerBit(PhysicsLayer::Ground),
                QueryTriggers::Ignore, "Ground", 5.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RayTest, HitOnABodyColliderNamesTheBody) {
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
  // The roof has no body of its own; the hit names the one on its parent, while the collider stays
  // the roof's.
  EXPECT_EQ(hit.rigidbody, car->getComponent<Rigidbody>());
  EXPECT_EQ(hit.collider, world.find("Roof")->getComponent<BoxCollider>());
}

TEST_F(RayTest, RaycastAllIsSortedByDistanceOnePerCollider) {
  const auto hits = physics.raycastAll(Vec3(0, 1, -20), Vec3(0, 0, 1), 40, kDefaultRaycastMask, QueryTriggers::Collide);
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.gameObject->name());
  // Near faces lie 10, 18, 25.9 and 28 from the origin. At y 1 the ray passes under the roof and
  // above the ground.
  EXPECT_EQ(names, (std::vector<std::string>{"Van", "Car", "Zone", "Truck"}));
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
}

TEST_F(RayTest, BadRaysAreErrorsNotHits) {
  RaycastHit hit;
  EXPECT_FALSE(physics.raycast(kSensor, Vec3(0), 5, hit));
  EXPECT_FALSE(physics.raycast(Vec3(NAN, 0, 0), Vec3(0, 0, 1), 5, hit));
  EXPECT_FALSE(physics.raycast(kSensor, Vec3(0, 0, 1), NAN, hit));
  EXPECT_EQ(engine.log().count(LogLevel::Error), 3u);
  EXPECT_TRUE(physics.raycastAll(kSensor, Vec3(0, 0, INFINITY), 5).empty());
  EXPECT_FALSE(physics.raycast(kSensor, Vec3(0, 0, 1), 0, hit));  // an empty ray finds nothing, quietly
  // One more than before: the infinite direction logged an error, the zero length did not.
  EXPECT_EQ(engine.log().count(LogLevel::Error), 4u);
}

TEST_F(RayTest, MovedCollidersAreSeenAfterTheStepOrASync) {
  GameObject* truck = world.find("Truck");
  // Brings the near face to z 6, so the distance becomes 6 - 4.19 = 1.81 once the pose is read.
  truck->transform().setPosition(Vec3(0, 1, 7));
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast(kSensor, Vec3(0, 0, 1), 5, hit));
  EXPECT_NEAR(hit.distance, 3.81f, 1e-3);  // where the last step left it
  physics.syncTransforms();
  ASSERT_TRUE(physics.raycast(kSensor, Vec3(0, 0, 1), 5, hit));
  EXPECT_NEAR(hit.distance, 1.81f, 1e-3);
}

// The world reads a pose again only where a Transform changed since its last
// read: a change anywhere up a collider's parents counts, and so does one
// below a body that is asleep (whose pose the world did not write back).
TEST_F(RayTest, CollidersFollowAChangeAnywhereUpTheirParents) {
  struct Case {
    const char* name;
    void (*change)(GameObject& holder, GameObject& target, GameObject& other);
    bool onBody;     // the holder is a dynamic body without gravity, put to sleep
    float distance;  // from the ray's origin to the target's face after the change
  };
  // The target starts at local z 10 with half depth 0.5. Moving the parent by 2 gives 12 - 0.5 =
  // 11.5. Scaling z by 2 doubles both offset and depth: 20 - 1 = 19. Reparenting keeps the local
  // pose under a parent at z 3: 13 - 0.5 = 12.5.
  const Case cases[] = {
      {"parent moved", [](GameObject& h, GameObject&, GameObject&) { h.transform().translate(Vec3(0, 0, 2)); }, false,
       11.5f},
      {"parent scaled", [](GameObject& h, GameObject&, GameObject&) { h.transform().setLocalScale(Vec3(1, 1, 2)); },
       false, 19},
      {"parent changed",
       [](GameObject&, GameObject& t, GameObject& o) { t.transform().setParent(&o.transform(), false); }, false,
       12.5f},
      {"moved below a sleeping body",
       [](GameObject&, GameObject& t, GameObject&) { t.transform().setLocalPosition(Vec3(0, 1, 12)); }, true, 11.5f},
  };
  float lane = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Objects from earlier cases stay in the world, so each case gets its own lane, 10 units from
    // the last.
    lane += 10;
    // A 2 x 2 x 1 box whose near face is 9.5 units down the ray, held by a parent.
    GameObject* holder = object("Holder", Vec3(lane, 0, 0));
    GameObject* target = object("Target", Vec3(lane, 1, 10), holder);
    GameObject* other = object("Other", Vec3(lane, 0, 3));
    box(target, Vec3(2, 2, 1));
    Rigidbody* rb = nullptr;
    if (c.onBody) {
      rb = body(holder, 10);
      // Without gravity the holder does not fall, so the target's face is still at 9.5 when the
      // first ray is cast.
      rb->useGravity = false;
    }
    step();
    if (rb) {
      rb->sleep();
      step(2);
      // Confirms the body is still asleep after two steps; otherwise the case would not cover a
      // sleeping parent.
      ASSERT_TRUE(rb->isSleeping());
    }
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(Vec3(lane, 1, 0), Vec3(0, 0, 1), 30, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
    c.change(*holder, *target, *other);
    step();
    ASSERT_TRUE(physics.raycast(Vec3(lane, 1, 0), Vec3(0, 0, 1), 30, hit));
    EXPECT_EQ(hit.gameObject, target);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3);
  }
}

// No step or sync follows the creation, unlike for a moved collider. The wall's face at z 6.75 is
// nearer than the truck's at 8, so a wall not yet known would show up as a truck hit.
TEST_F(RayTest, ObjectsMadeThisFrameAreHitAtOnce) {
  GameObject* wall = object("Wall", Vec3(0, 1, 7));
  box(wall, Vec3(3, 2, 0.5f));
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast(kSensor, Vec3(0, 0, 1), 5, hit));
  EXPECT_EQ(hit.gameObject->name(), "Wall");
}

}  // namespace
}  // namespace rh::test
