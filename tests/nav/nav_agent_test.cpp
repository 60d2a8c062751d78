/*
 * Runs a navigation agent over generated ground in a real engine and checks where it ends, how
 * fast it moves and what is logged. Scenes are JSON text put together by the string helpers; the
 * fixture loads them and picks out Buggy and its NavAgent. Frames of 1/60 s then drive the agent
 * while the tests watch hasPath to see when it is done. Tests that loop over cases destroy the
 * world and load again, so the buggy and nav pointers hold only until the next destroyAll.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/data/scene_loader.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_services.h"
#include "platform/render/mesh_library.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

// A ground box whose top is at y = 0.
std::string ground(const std::string& name, float x, float z, float sx, float sz) {
  // The box is 1 high and centred at y = -0.5, which puts its top at 0. sx and sz are full widths,
  // so 40 around x = 0 covers -20 to 20.
  return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + ",-0.5," +
         std::to_string(z) + R"(]}, "components": [{"type": "NavSurface", "fields": {"size": [)" + std::to_string(sx) +
         ",1," + std::to_string(sz) + "]}}]}";
}

std::string agent(Vec3 from, Vec3 to) {
  auto v = [](Vec3 p) {
    return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]";
  };
  // The speed and time limits in the flat-ground test rest on speed 6 and acceleration 20, so a
  // change here must be carried over there.
  return R"({"name": "Buggy", "transform": {"position": )" + v(from) +
         R"(}, "components": [{"type": "NavAgent", "fields": {"speed": 6, "acceleration": 20, "destination": )" + v(to) +
         "}}]}";
}

// A fresh engine for each test, with the core and nav types registered before any scene names
// them. world is a reference taken from engine, so engine has to be declared first.
class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerNavTypes();
  }
  // Takes the objects without the enclosing brackets and needs one named Buggy among them. The
  // ASSERTs leave only this helper, not the calling test; after a failed load, buggy and nav may
  // still hold old or null pointers.
  void load(const std::string& objects) {
    std::string err;
    ASSERT_TRUE(loadSceneJson(engine, "{\"objects\": [" + objects + "]}", err)) << err;
    buggy = world.findPath("Buggy");
    ASSERT_TRUE(buggy);
    nav = buggy->getComponent<NavAgent>();
  }
  // Only warnings count: the same text logged at another level is not found.
  bool logged(const std::string& fragment) {
    for (const LogLine& l : engine.log().lines())
      if (l.level == LogLevel::Warning && l.text.find(fragment) != std::string::npos) return true;
    return false;
  }
  Engine engine;
  World& world = engine.world();
  GameObject* buggy = nullptr;
  NavAgent* nav = nullptr;
};

TEST_F(NavTest, ReachesADestinationOnFlatGroundInScaledTime) {
  load(ground("Ground", 0, 0, 40, 40) + "," + agent({-15, 0, 0}, {15, 0, 5}));
  // The frozen frames also let the agent find its way: the loop below is entered only if hasPath
  // is already true by then.
  ASSERT_TRUE(engine.clock().setTimeScale(0));
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
  EXPECT_NEAR(buggy->transform().position().x, -15, 1e-4f) << "moved with time frozen";
  ASSERT_TRUE(engine.clock().setTimeScale(1));

  float topSpeed = 0;
  int frames = 0;
  // The cap of 600 frames, ten seconds, ends the test when the agent never arrives.
  while (nav->hasPath && frames < 600) {
    engine.frame(1.0f / 60);
    topSpeed = std::max(topSpeed, glm::length(nav->velocity));
    ++frames;
  }
  const Vec3 at = buggy->transform().position();
  // Height is left out here and checked on its own below, because the agent stands on the mesh,
  // which may differ from the true ground by up to 0.25.
  EXPECT_LT(glm::length(Vec3(at.x, 0, at.z) - Vec3(15, 0, 5)), 0.05f);
  EXPECT_NEAR(at.y, 0, 0.25f);
  EXPECT_LE(topSpeed, 6 + 1e-3f);
  EXPECT_GT(topSpeed, 5.9f);
  // Straight across 31.6 units at 6 per second, plus speeding up and braking.
  EXPECT_GT(frames, int(31.6 / 6 * 60));
  // The limits come to 316 and 376 frames: 31.6 / 6 * 60 is 316, and one more second is allowed
  // for changes of speed.
  EXPECT_LT(frames, int(31.6 / 6 * 60) + 60);
  EXPECT_EQ(nav->velocity, Vec3(0, 0, 0));
  EXPECT_EQ(nav->remainingDistance, 0);
  // Heading turned toward the way it went (+X, a little +Z).
  EXPECT_GT(buggy->transform().forward().x, 0.9f);
}

TEST_F(NavTest, GoesAroundAHoleAndAnObstacle) {
  // In the hole case four slabs leave the square open: North, centred at z = 12.5 and 15 deep,
  // covers z from 5 to 20, and the others close the remaining sides likewise. In the obstacle case
  // the ground is whole and a 10 x 10 rock, from y = 0 to 2, stands on the same square.
  struct Case {
    const char* name;
    std::string blocker;
  };
  // The straight way from (-15, 0, 0) to (15, 0, 0) crosses the square |x|, |z| < 5.
  const Case cases[] = {
      {"hole", ground("North", 0, 12.5f, 40, 15) + "," + ground("South", 0, -12.5f, 40, 15) + "," +
                   ground("West", -12.5f, 0, 15, 10) + "," + ground("East", 12.5f, 0, 15, 10)},
      {"obstacle", ground("Ground", 0, 0, 40, 40) +
                       R"(, {"name": "Rock", "transform": {"position": [0, 1, 0]},
                            "components": [{"type": "NavSurface", "fields": {"size": [10, 2, 10], "walkable": false}}]})"},
  };
  for (const Case& c : cases) {
    // The old scene goes first, because load looks the agent up by name and must not find the one
    // from the last case.
    WorldInternal(world).destroyAll();
    engine.frame(1.0f / 60);
    load(c.blocker + "," + agent({-15, 0, 0}, {15, 0, 0}));
    float travelled = 0;
    Vec3 last = buggy->transform().position();
    // No path exists before the first frame, so i == 0 lets that frame run; afterwards the loop
    // lasts as long as the path does, 15 seconds at most.
    for (int i = 0; i < 900 && (i == 0 || nav->hasPath); ++i) {
      engine.frame(1.0f / 60);
      const Vec3 p = buggy->transform().position();
      travelled += glm::length(p - last);
      last = p;
      ASSERT_FALSE(std::abs(p.x) < 5 && std::abs(p.z) < 5) << c.name << ": walked into the square at frame " << i;
    }
    EXPECT_LT(glm::length(last - Vec3(15, 0, 0)), 0.3f) << c.name;
    // The straight way is 30 units. The shortest way past two corners of the square is about 11.2
    // + 10 + 11.2 = 32.4, so 31 tells the two apart.
    EXPECT_GT(travelled, 31) << c.name << ": the way should bend around the square";
  }
}

TEST_F(NavTest, GroundFromALibraryMeshIsWalkable) {
  MeshLibrary library({}, &engine.log());
  // The engine is given a plain pointer to a local object, and the engine outlives this test body.
  engine.setService<MeshLibrary>(&library);
  // The built-in plane is 10 x 10 facing up; scaled to 40 x 40.
  load(R"({"name": "Field", "transform": {"localScale": [4, 1, 4]},
           "components": [{"type": "NavSurface", "fields": {"mesh": "plane"}}]},)" +
       agent({-15, 0, 0}, {15, 0, 0}));
  for (int i = 0; i < 600 && (i == 0 || nav->hasPath); ++i) engine.frame(1.0f / 60);
  const Vec3 at = buggy->transform().position();
  EXPECT_LT(glm::length(Vec3(at.x, 0, at.z) - Vec3(15, 0, 0)), 0.05f);
  EXPECT_NEAR(at.y, 0, 0.25f);  // a voxel's height
  // The objects go first and the service is cleared after them, both before library is destroyed
  // at the end of the scope.
  WorldInternal(world).destroyAll();
  engine.setService<MeshLibrary>(nullptr);
}

TEST_F(NavTest, UnreachableDestinationWarnsAndTheAgentStays) {
  // The ground covers x from -10 to 10 and the island 95 to 105. The first destination therefore
  // lies on walkable ground that nothing connects, while the second, at z = 300, lies on none.
  struct Case {
    const char* name;
    Vec3 destination;
    const char* message;
  };
  const Case cases[] = {
      {"island", {100, 0, 0}, "no way leads there"},
      {"nowhere", {0, 0, 300}, "the destination is off the navigation mesh"},
  };
  for (const Case& c : cases) {
    WorldInternal(world).destroyAll();
    engine.frame(1.0f / 60);
    // Without this a warning from the previous case could satisfy the checks of the next.
    engine.log().clear();
    load(ground("Ground", 0, 0, 20, 20) + "," + ground("Island", 100, 0, 10, 10) + "," +
         agent({0, 0, 0}, c.destination));
    for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
    EXPECT_TRUE(logged("Buggy: NavAgent: destination")) << c.name;
    EXPECT_TRUE(logged(c.message)) << c.name;
    EXPECT_FALSE(nav->hasPath) << c.name;
    EXPECT_LT(glm::length(buggy->transform().position()), 1e-4f) << c.name;
  }
}

// With NavServices running, the mesh is made when the scene has loaded, so
// the scene's first frame does not pay for it; a scene without surfaces makes
// none and warns of nothing.
TEST_F(NavTest, NavServicesBuildTheMeshWhenTheSceneHasLoaded) {
  // Made before the load so that it is there when notifySceneLoaded is called.
  NavServices services(engine);
  load(ground("Ground", 0, 0, 40, 40) + "," + agent({-15, 0, 0}, {15, 0, 0}));
  NavWorld* mesh = NavWorld::find(engine);
  ASSERT_TRUE(mesh);
  // Loading alone builds nothing: the count stays 0 until the scene is announced as loaded.
  EXPECT_EQ(mesh->polygonCount(), 0);
  engine.notifySceneLoaded();  // as the scene manager does after a load
  EXPECT_GT(mesh->polygonCount(), 0);

  WorldInternal(world).destroyAll();
  // Drops whatever the first scene logged, so the check below speaks only for the scene without
  // surfaces.
  engine.log().clear();
  load(agent({0, 0, 0}, {0, 0, 0}));
  engine.notifySceneLoaded();
  EXPECT_FALSE(logged("Navigation mesh"));
}

// A surface with no width or depth (a zero size or scale) is left out with a
// warning, as one too small for the agent is; the mesh is built from the rest.
TEST_F(NavTest, SurfaceWithoutWidthOrDepthIsSkippedWithAWarning) {
  // Size and scale are varied separately because either can take the width away: 400 x 240 at
  // scale 0 is as empty as a width of 0. The tiny surface does have an area, so it gets a
  // different message.
  struct Case {
    const char* name;
    const char* size;   // of the odd surface
    const char* scale;  // of its object
    bool withGround;    // a good 40 x 40 ground beside it
    const char* message;
  };
  const char* skipped = "Odd: NavSurface: no width or depth; skipped";
  const Case cases[] = {
      {"zero width", "[0, 1, 10]", "[1, 1, 1]", false, skipped},
      {"zero depth", "[10, 1, 0]", "[1, 1, 1]", false, skipped},
      {"zero scale", "[400, 1, 240]", "[0, 0, 0]", false, skipped},
      {"tiny", "[0.2, 1, 0.2]", "[1, 1, 1]", false, "too small or too cramped"},
      {"zero width beside ground", "[0, 1, 10]", "[1, 1, 1]", true, skipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldInternal(world).destroyAll();
    engine.frame(1.0f / 60);
    engine.log().clear();
    // Odd stands at z = 30, clear of the good ground, which ends at z = 20, so it cannot get in
    // the way of the agent's walk.
    const std::string scene = std::string(R"({"name": "Odd", "transform": {"position": [0, -0.5, 30], "localScale": )") +
                              c.scale + R"(}, "components": [{"type": "NavSurface", "fields": {"size": )" + c.size +
                              "}}]}," + (c.withGround ? ground("Ground", 0, 0, 40, 40) + "," : std::string()) +
                              agent({-15, 0, 0}, {15, 0, 0});
    // Recast used to crash on such a grid: build in a child process first.
    EXPECT_EXIT(
        {
          load(scene);
          NavWorld::of(engine).ensureBuilt();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // If the child process failed, the same build here could take down the whole test program, so
    // the test stops.
    if (HasFailure()) return;
    // What the child loaded stayed in the child, so the scene is loaded again in this process.
    load(scene);
    for (int i = 0; i < 600 && (i == 0 || nav->hasPath); ++i) engine.frame(1.0f / 60);
    EXPECT_TRUE(logged(c.message));
    if (c.withGround) {
      EXPECT_LT(glm::length(buggy->transform().position() - Vec3(15, 0, 0)), 0.3f);
    } else {
      // With the odd surface left out nothing remains to build from, so the mesh itself is warned
      // about and the agent gets no path.
      EXPECT_TRUE(logged("Navigation mesh: "));
      EXPECT_FALSE(nav->hasPath);
    }
  }
}

}  // namespace
}  // namespace rh::test
