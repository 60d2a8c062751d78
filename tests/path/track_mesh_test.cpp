/*
 * Checks the rail and sleeper geometry built along a spline, first by calling the extruder
 * directly on a closed ring, then by loading a scene whose track component publishes its mesh
 * under an id. The fixture registers its own mesh library as an engine service, which is how the
 * loaded component and the test come to share one mesh.
 */
#include <cmath>

#include "path_fixture.h"
#include "platform/path/track_mesh.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_types.h"
#include "platform/render/renderers.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

class TrackMeshTest : public PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    registerRenderTypes();
    engine.setService<MeshLibrary>(&library);
  }
  void TearDown() override {
    // The objects go first, while the library is still registered. The service is cleared after
    // that because the library is a member of this fixture and is gone before the base fixture's
    // engine.
    WorldInternal(world).destroyAll();
    engine.setService<MeshLibrary>(nullptr);
  }
  MeshLibrary library{{}, &engine.log()};
};

TEST_F(TrackMeshTest, RailsAndSleepersFollowTheCurve) {
  const float r = 40;
  load(R"([{"name": "Ring", "components": [{"type": "Spline", "fields": {"closed": true, "points": )" +
       circlePoints(r, 16) + "}}]}]");
  const RailProfile p;
  const MeshData mesh = extrudeRails(*at<Spline>("Ring"), p);
  ASSERT_FALSE(mesh.positions.empty());
  EXPECT_EQ(mesh.check(), "");
  // Every vertex stays within half a sleeper of the curve, between the ground and the rail tops.
  float outermost = 0, innermost = 1e9f;
  for (const Vec3& v : mesh.positions) {
    const float radial = glm::length(Vec2(v.x, v.z));
    outermost = std::max(outermost, radial);
    innermost = std::min(innermost, radial);
    EXPECT_GE(v.y, -1e-4f);
    EXPECT_LE(v.y, p.sleeperHeight + p.railHeight + 1e-4f);
  }
  EXPECT_NEAR(outermost, r + p.sleeperLength / 2, 0.1f);
  EXPECT_NEAR(innermost, r - p.sleeperLength / 2, 0.1f);
  // The rail tops sit at the gauge either side of the curve.
  for (const Vec3& v : mesh.positions) {
    // Skips every vertex below the rail tops. Those left lie at a rail's edges, hence the
    // tolerance of half a rail width.
    if (std::abs(v.y - (p.sleeperHeight + p.railHeight)) > 1e-4f) continue;
    EXPECT_NEAR(std::abs(glm::length(Vec2(v.x, v.z)) - r), p.gauge / 2, p.railWidth / 2 + 0.05f);
  }

  // A spacing of zero would never advance along the curve, so an empty mesh is expected.
  RailProfile broken;
  broken.sleeperSpacing = 0;
  EXPECT_TRUE(extrudeRails(*at<Spline>("Ring"), broken).positions.empty());
}

TEST_F(TrackMeshTest, TrackMeshHandsItsMeshToTheRenderer) {
  load(R"([{"name": "Track", "components": [
      {"type": "Spline", "fields": {"points": [[0,0,0],[0,0,50]]}},
      {"type": "MeshRenderer"},
      {"type": "TrackMesh", "fields": {"meshId": "track/main", "profile": {"gauge": 1.0}}}]}])");
  const MeshData* mesh = library.get("track/main");
  ASSERT_NE(mesh, nullptr);
  EXPECT_NEAR(mesh->bounds.max.z - mesh->bounds.min.z, 50, 0.3f);
  EXPECT_EQ(at<MeshRenderer>("Track")->mesh.id, "track/main");
}

}  // namespace
}  // namespace rh::test
