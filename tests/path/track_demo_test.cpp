// The TrackDemo scene run as the automation check does: the train driven for
// ten seconds ends in the same place in every run, and elsewhere when the
// junction is set to its branch first; the road car keeps to the ground.
#include <cmath>
#include <cstring>
#include <vector>

#include "app/register_types.h"
#include "path_fixture.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_types.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

struct DemoEnd {
  uint64_t hash = 0;  // of the bits of every train position
  Vec3 loco{0, 0, 0};
  bool onBranchRoute = false;
  bool trackMeshes = false;
};

// The engine with the layers TrackDemo needs, and the scene loaded.
struct DemoRun {
  Engine engine;
  PathServices path{engine};
  PhysicsWorld physics{engine};
  RenderModule render{engine, RH_SOURCE_DIR "/assets"};
  bool loaded = false;
  std::string err;

  DemoRun() {
    registerAllTypes();
    registerPhysicsTypes();
    registerRenderTypes();
    loaded = loadSceneFile(engine, RH_SOURCE_DIR "/assets/scenes/track_demo.json", err);
  }
  ~DemoRun() { WorldInternal(engine.world()).destroyAll(); }
};

DemoEnd runDemo(bool useJunction) {
  DemoEnd out;
  DemoRun run;
  EXPECT_TRUE(run.loaded) << run.err;
  Engine& engine = run.engine;
  RenderModule& render = run.render;
  World& world = engine.world();
  out.trackMeshes = render.meshes().get("track:Track/Main/Rails") && render.meshes().get("track:Track/Branch/Sleepers");
  auto* junction = world.findPath("Track/Junction1")->getComponent<JunctionControl>();
  auto* loco = world.findPath("Train/Loco")->getComponent<SplineController>();
  if (!junction || !loco) return out;
  junction->UseJunction = useJunction;
  loco->Speed = 20;
  for (int i = 0; i < 600; ++i) {
    engine.frame(1.0f / 60);
    out.onBranchRoute = out.onBranchRoute || loco->Spline.get() == junction->Branch.get();
  }
  uint64_t h = 1469598103934665603ull;
  for (const char* name : {"Train/Loco", "Train/Car1", "Train/Car2", "Train/Car3", "Train/Car4"}) {
    const Vec3 p = world.findPath(name)->transform().position();
    uint32_t bits[3];
    std::memcpy(bits, &p.x, sizeof bits);
    for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
  }
  out.hash = h;
  out.loco = world.findPath("Train/Loco")->transform().position();
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u) << engine.log().last(5).front().text;
  return out;
}

TEST(TrackDemo, SameRunSameEndAndTheJunctionChangesIt) {
  const DemoEnd first = runDemo(false);
  const DemoEnd second = runDemo(false);
  const DemoEnd branch = runDemo(true);
  EXPECT_EQ(first.hash, second.hash);
  EXPECT_FALSE(first.onBranchRoute);
  EXPECT_TRUE(branch.onBranchRoute);
  EXPECT_NE(first.hash, branch.hash);
  // 200 units round the loop either way; the bypass is longer, so that train is behind.
  EXPECT_GT(glm::length(first.loco - branch.loco), 5);
  EXPECT_GT(first.loco.x, branch.loco.x);

  EXPECT_TRUE(first.trackMeshes);
}

// The road car drives for a minute without leaving the ground: after it has
// settled on its springs every wheel stands on the ground at every step, and
// the car stays over the ground's top.
TEST(TrackDemo, RoadCarStaysOnTheGroundForAMinute) {
  DemoRun run;
  ASSERT_TRUE(run.loaded) << run.err;
  Engine& engine = run.engine;
  World& world = engine.world();
  GameObject* car = world.findPath("RoadCar");
  const auto* ground = world.findPath("Ground")->getComponent<BoxCollider>();
  ASSERT_TRUE(car && ground);
  const Vec3 centre = ground->transform().position();
  const Vec3 half = ground->size * 0.5f;
  const float top = centre.y + half.y;
  std::vector<const WheelCollider*> wheels;
  for (const char* name : {"RoadCar/WheelFL", "RoadCar/WheelFR", "RoadCar/WheelRL", "RoadCar/WheelRR"})
    wheels.push_back(world.findPath(name)->getComponent<WheelCollider>());
  float travelled = 0;
  Vec3 last = car->transform().position();
  for (int frame = 1; frame <= 60 * 60; ++frame) {
    engine.frame(1.0f / 60);
    const Vec3 p = car->transform().position();
    travelled += glm::length(p - last);
    last = p;
    if (frame < 60) continue;
    ASSERT_LT(std::fabs(p.x - centre.x), half.x) << "off the ground's edge at frame " << frame;
    ASSERT_LT(std::fabs(p.z - centre.z), half.z) << "off the ground's edge at frame " << frame;
    ASSERT_GT(p.y, top) << "below the ground's top at frame " << frame;
    ASSERT_LT(p.y, top + 2) << "in the air at frame " << frame;
    for (const WheelCollider* w : wheels) ASSERT_TRUE(w->isGrounded) << w->gameObject().name() << " at frame " << frame;
  }
  // Driving all the time, not parked (25 km/h for a minute is about 417 units).
  EXPECT_GT(travelled, 300);
}

}  // namespace
}  // namespace rh::test
