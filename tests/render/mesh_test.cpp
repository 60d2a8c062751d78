// Generated meshes: the primitives, geometry swept and repeated along a path,
// and the mesh library (built-ins, mesh files, sweep requests, added meshes).
#include <cmath>

#include "platform/render/mesh_library.h"
#include "render_fixture.h"

#include <ostream>

namespace rh::test {
namespace {

// The tolerance applies to each component separately. A failure is reported at these lines and not
// at the caller's, so the printed values are the clue to which check it was.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Every triangle has area, winds the engine's way (its cross product points
// against the vertex normals, into the surface) and every normal is a unit.
void expectWellFormed(const MeshData& m) {
  // This must come first: the loops below use the indices unchecked, and a bad one would read past
  // the arrays. A failed ASSERT leaves only this helper, and the calling test carries on.
  ASSERT_EQ(m.check(), "");
  // An empty mesh would pass both loops without a single check.
  ASSERT_GT(m.triangleCount(), 0u);
  for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1, 1e-4f);
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const Vec3 cross = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The length of the cross product is twice the triangle's area, so this rejects triangles with
    // repeated or collinear corners.
    ASSERT_GT(glm::length(cross), 1e-9f) << "degenerate triangle " << t / 3;
    // Only the sign of the dot product counts, so the sum needs no normalising. For a quad with
    // normals (0, 0, -1) the cross product has to have a positive z.
    const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    ASSERT_LT(glm::dot(cross, n), 0) << "triangle " << t / 3 << " winds the wrong way";
  }
}

struct PrimitiveCase {
  const char* id;
  Vec3 min, max;
};
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.id; }

class Primitive : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitive, IsWellFormedWithTheStandardSize) {
  const MeshData* m = builtinMesh(GetParam().id);
  ASSERT_NE(m, nullptr);
  expectWellFormed(*m);
  // The bounds compared are the ones stored in the mesh, so they must have been filled in when it
  // was built.
  expectNear(m->bounds.min, GetParam().min);
  expectNear(m->bounds.max, GetParam().max);
}

// These are sizes at scale 1. They aren't all unit sized: the plane is 10 by 10, and the cylinder
// and capsule are 2 high, while the cone is 1 high.
INSTANTIATE_TEST_SUITE_P(Builtins, Primitive,
                         ::testing::Values(PrimitiveCase{"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"plane", {-5, 0, -5}, {5, 0, 5}},
                                           PrimitiveCase{"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                                           PrimitiveCase{"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{"cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(MeshShapes, QuadFacesTheDefaultCameraAndPlaneFacesUp) {
  for (const Vec3& n : builtinMesh("quad")->normals) expectNear(n, {0, 0, -1});
  for (const Vec3& n : builtinMesh("plane")->normals) expectNear(n, {0, 1, 0});
  // A sphere's normals point away from its centre.
  const MeshData& s = *builtinMesh("sphere");
  // The radius is 0.5, so a unit normal exactly in line with its position gives 0.5. The limit of
  // 0.49 is a cosine of 0.98, which allows a tilt of about 11 degrees.
  for (size_t i = 0; i < s.positions.size(); ++i) EXPECT_GT(glm::dot(s.normals[i], s.positions[i]), 0.49f);
}

// Gives samples + 1 frames, both ends included: length 10 with 2 samples puts them at 0, 5 and 10.
// samples must be at least 1, since 0 would divide zero by zero.
std::vector<PathFrame> straightPath(float length, int samples) {
  std::vector<PathFrame> f;
  for (int i = 0; i <= samples; ++i) {
    const float d = length * float(i) / float(samples);
    f.push_back({{0, 0, d}, {0, 0, 1}, {0, 1, 0}, d});
  }
  return f;
}

TEST(MeshAlongPath, SweptProfileFollowsThePathWithOutwardNormals) {
  // A rail head 0.1 wide and 0.2 high, counter-clockwise.
  const std::vector<Vec2> profile = {{-0.05f, 0}, {0.05f, 0}, {0.05f, 0.2f}, {-0.05f, 0.2f}};
  const MeshData m = sweepProfile(straightPath(10, 2), profile, true, 2);
  expectWellFormed(m);
  // 4 sides times 2 path segments times 2 triangles is 16. The exact count also shows that the
  // ends are left without caps.
  EXPECT_EQ(m.triangleCount(), 4u * 2 * 2);
  expectNear(m.bounds.min, {-0.05f, 0, 0});
  expectNear(m.bounds.max, {0.05f, 0.2f, 10});
  // The middle of the rail head, half of its 0.2 height. The path runs along z, so z is dropped
  // below and only the direction across the rail is compared with the normal.
  const Vec3 axis{0, 0.1f, 0};
  for (size_t i = 0; i < m.positions.size(); ++i) {
    Vec3 out = m.positions[i] - axis;
    out.z = 0;
    EXPECT_GT(glm::dot(m.normals[i], out), 0) << i;
  }
  // v counts texture repeats along the path: 10 m at 2 m a repeat.
  float vMax = 0;
  for (const Vec2& uv : m.uvs) vMax = std::max(vMax, uv.y);
  EXPECT_NEAR(vMax, 5, 1e-4f);
  // An open profile has one side fewer.
  EXPECT_EQ(sweepProfile(straightPath(10, 2), profile, false).triangleCount(), 3u * 2 * 2);
}

TEST(MeshAlongPath, RepeatedPiecesSitEverySpacingAndTurnWithThePath) {
  const MeshData sleeper = makeBox({2.6f, 0.16f, 0.25f});
  // Spacing 2 over 10 m places pieces at 0, 2, 4, 6, 8 and 10, six in all, because the end of the
  // path counts. Each is centred on its point, so the row sticks out by half a sleeper, 0.125, at
  // both ends.
  const MeshData row = repeatAlong(straightPath(10, 5), sleeper, 2, 0);
  EXPECT_EQ(row.positions.size(), 6 * sleeper.positions.size());
  expectWellFormed(row);
  expectNear(row.bounds.min, {-1.3f, -0.08f, -0.125f});
  expectNear(row.bounds.max, {1.3f, 0.08f, 10.125f});
  // A path heading along +x: the sleepers lie across it, along z.
  const std::vector<PathFrame> east = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0}, {{4, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4}};
  // The last argument is the distance of the first piece. It sits at 1 and the next would be at 5,
  // beyond the 4 m path, so there is just one. Its bounds along x are 1 plus and minus 0.125.
  const MeshData turned = repeatAlong(east, sleeper, 4, 1);
  expectWellFormed(turned);
  EXPECT_EQ(turned.positions.size(), sleeper.positions.size());
  expectNear(turned.bounds.min, {0.875f, -0.08f, -1.3f});
  expectNear(turned.bounds.max, {1.125f, 0.08f, 1.3f});
  // A spacing of 0 would never move on along the path, so the result is an empty mesh.
  EXPECT_TRUE(repeatAlong(east, sleeper, 0).positions.empty());
}

TEST(MeshAlongPath, FrameAtInterpolatesAndClampsToTheEnds) {
  const std::vector<PathFrame> f = {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0}, {{0, 0, 10}, {1, 0, 0}, {0, 1, 0}, 10}};
  const PathFrame mid = frameAt(f, 5);
  expectNear(mid.position, {0, 0, 5});
  // Halfway between heading along z and along x is 45 degrees. The blended direction must be
  // brought back to unit length: a plain average would be only about 0.71 long.
  expectNear(mid.forward, glm::normalize(Vec3(1, 0, 1)));
  expectNear(frameAt(f, -3).position, {0, 0, 0});
  expectNear(frameAt(f, 30).position, {0, 0, 10});
}

TEST(MeshCheck, FindsBrokenMeshes) {
  MeshData m = makeQuad();
  EXPECT_EQ(m.check(), "");
  // One index too many breaks the multiple of 3 as well as the range, and the count is what gets
  // reported. The two pushes that follow make the count whole again, so that the range error comes
  // through.
  m.indices.push_back(99);
  EXPECT_NE(m.check().find("multiple of 3"), std::string::npos);
  m.indices.push_back(0);
  m.indices.push_back(1);
  EXPECT_NE(m.check().find("index 99 is out of range"), std::string::npos);
  // Each further fault starts from a fresh quad, so an earlier one can't hide it.
  MeshData n = makeQuad();
  n.normals.pop_back();
  EXPECT_NE(n.check().find("differ in number"), std::string::npos);
  MeshData nan = makeQuad();
  nan.positions[1].x = std::nanf("");
  EXPECT_NE(nan.check().find("vertex 1 is not finite"), std::string::npos);
}

class MeshLibraryTest : public RenderTest {};

TEST_F(MeshLibraryTest, ServesBuiltinsFilesAndAddedMeshesAndTellsTheCatalog) {
  TempDir dir;
  dir.write("sleeper.json", R"({"primitive": "box", "size": [2, 0.5, 1]})");
  dir.write("track/rails.json", R"({"sweep": {"spline": "Track/Main", "profile": [[0, 0], [0.1, 0], [0.1, 0.1]], "closed": true}})");
  MeshLibrary lib(dir.path(), &engine.log());
  AssetCatalog cat;
  // The ids of the files must be known before any mesh is loaded. Setting the catalog as well is
  // what lets addMesh register new ids later on.
  lib.registerAssetIds(cat);
  lib.setCatalog(&cat);
  for (const char* id : {"box", "sphere", "sleeper", "track/rails"}) EXPECT_TRUE(cat.has("mesh", id)) << id;

  ASSERT_NE(lib.get("sleeper"), nullptr);
  // The size in the file is the full extent, so [2, 0.5, 1] reaches half of that from the centre.
  expectNear(lib.get("sleeper")->bounds.max, {1, 0.25f, 0.5f});
  ASSERT_NE(lib.get("cone"), nullptr);
  // The sweep waits for the path package, which finds it among the requests.
  EXPECT_EQ(lib.get("track/rails"), nullptr);
  const auto requests = lib.sweepRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].id, "track/rails");
  EXPECT_EQ(requests[0].sweep.spline, "Track/Main");
  EXPECT_EQ(requests[0].sweep.profile.size(), 3u);

  const std::vector<PathFrame> frames = {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0}, {{0, 0, 5}, {0, 0, 1}, {0, 1, 0}, 5}};
  // The revision is 0 until a mesh is added under the id and 1 after, so a change can be noticed
  // without comparing the meshes.
  EXPECT_EQ(lib.revision("track/rails"), 0u);
  ASSERT_TRUE(lib.addMesh("track/rails", sweepProfile(frames, requests[0].sweep.profile, true)));
  ASSERT_NE(lib.get("track/rails"), nullptr);
  EXPECT_EQ(lib.revision("track/rails"), 1u);
  // Adding a mesh under the requested id settles the request, so it isn't built again.
  EXPECT_TRUE(lib.sweepRequests().empty());
  // No file names this id, so only addMesh can have put it in the catalog.
  ASSERT_TRUE(lib.addMesh("track/sleepers", repeatAlong(frames, *lib.get("sleeper"), 1)));
  EXPECT_TRUE(cat.has("mesh", "track/sleepers"));

  MeshData broken = makeBox();
  // The box has far fewer than 1001 vertices, so the index is out of range. A refused mesh must
  // leave no id behind, or scenes could name a mesh that can't be drawn.
  broken.indices.push_back(1000);
  EXPECT_FALSE(lib.addMesh("bad", broken));
  EXPECT_TRUE(engine.log().contains("mesh 'bad' is not added"));
  EXPECT_FALSE(cat.has("mesh", "bad"));
}

struct BadMeshCase {
  const char* json;
  const char* error;
};
void PrintTo(const BadMeshCase& c, std::ostream* os) { *os << c.json; }

class BadMeshDef : public ::testing::TestWithParam<BadMeshCase> {};

TEST_P(BadMeshDef, IsRefusedWithTheReason) {
  MeshDef def;
  std::string err;
  EXPECT_FALSE(parseMeshDef(Json::parse(GetParam().json), def, err));
  EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
}

// Giving neither a primitive nor a sweep and giving both are refused with the same message. Limits
// are checked too: 2 segments can't enclose a cylinder, and a profile of one point has no side to
// sweep.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMeshDef,
    ::testing::Values(BadMeshCase{R"({})", "either a primitive or a sweep"},
                      BadMeshCase{R"({"primitive": "torus"})", "unknown value 'torus'"},
                      BadMeshCase{R"({"primitive": "box", "size": [1, 0, 1]})", "size"},
                      BadMeshCase{R"({"primitive": "sphere", "radius": -1})", "radius"},
                      BadMeshCase{R"({"primitive": "cylinder", "segments": 2})", "segments"},
                      BadMeshCase{R"({"primitive": "box", "sweep": {"spline": "S", "mesh": "box"}})", "either a primitive or a sweep"},
                      BadMeshCase{R"({"sweep": {"spline": "S"}})", "either a profile or a mesh"},
                      BadMeshCase{R"({"sweep": {"spline": "S", "profile": [[0, 0]]}})", "at least two points"},
                      BadMeshCase{R"({"sweep": {"spline": "S", "mesh": "sleeper", "spacing": 0}})", "spacing"},
                      BadMeshCase{R"({"primitive": "box", "colour": 1})", "unknown field 'colour'"}));

}  // namespace
}  // namespace rh::test
