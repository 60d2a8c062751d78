#pragma once
// The run's meshes by id: the built-in primitives ("box", "cylinder",
// "sphere", "capsule", "plane", "quad", "cone"), meshes defined in
// assets/meshes/<id>.json (a primitive with its sizes, or a request to sweep a
// profile or repeat a mesh along a spline), and meshes made in code, such as
// the rails and sleepers the path package builds along the track (addMesh).
// Engine service: engine.service<MeshLibrary>().
//
//   {"primitive": "box", "size": [2.6, 0.16, 0.25]}
//   {"sweep": {"spline": "Track/MainLine", "profile": [[-0.04, 0], [0.04, 0], [0.04, 0.15], [-0.04, 0.15]], "closed": true}}
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/binding.h"
#include "platform/render/asset_folder.h"
#include "platform/render/mesh.h"

namespace rh {

class AssetCatalog;

enum class Primitive { None, Box, Plane, Quad, Sphere, Cylinder, Capsule, Cone };

template <>
struct EnumTraits<Primitive> {
  static constexpr std::pair<const char*, Primitive> names[] = {
      {"none", Primitive::None},     {"box", Primitive::Box},           {"plane", Primitive::Plane},
      {"quad", Primitive::Quad},     {"sphere", Primitive::Sphere},     {"cylinder", Primitive::Cylinder},
      {"capsule", Primitive::Capsule}, {"cone", Primitive::Cone}};
};

// Geometry to be made along a spline by the path package, which owns splines.
struct SweepDef {
  std::string spline;         // object path of the spline in its scene
  std::vector<Vec2> profile;  // cross-section (right, up), counter-clockwise; empty when `mesh` repeats
  bool closed = false;        // the profile's last point joins its first
  float uvLength = 1;         // m of path per texture repeat
  std::string mesh;           // repeat this mesh instead of sweeping a profile
  float spacing = 1;          // m between repeated copies
  float offset = 0;           // m along the spline to the first copy

  static void bind(RecordBinder<SweepDef>& b) {
    b.field("spline", &SweepDef::spline).field("profile", &SweepDef::profile).field("closed", &SweepDef::closed);
    b.field("uvLength", &SweepDef::uvLength).field("mesh", &SweepDef::mesh).field("spacing", &SweepDef::spacing);
    b.field("offset", &SweepDef::offset);
  }
};

struct MeshDef {
  Primitive primitive = Primitive::None;
  Vec3 size{1, 1, 1};    // box: edge lengths; plane: x and z; quad: x and y (m)
  float radius = 0.5f;   // sphere, cylinder, capsule, cone (m)
  float height = 2;      // cylinder, capsule, cone (m)
  int segments = 24;     // around the axis, 3..256
  int rings = 16;        // sphere and capsule, 1..256
  int subdivisions = 1;  // plane, 1..256
  SweepDef sweep;        // used when `sweep.spline` is set

  static void bind(RecordBinder<MeshDef>& b) {
    b.field("primitive", &MeshDef::primitive).field("size", &MeshDef::size).field("radius", &MeshDef::radius);
    b.field("height", &MeshDef::height).field("segments", &MeshDef::segments).field("rings", &MeshDef::rings);
    b.field("subdivisions", &MeshDef::subdivisions).field("sweep", &MeshDef::sweep);
  }
};

bool parseMeshDef(const Json& json, MeshDef& def, std::string& error);
// The mesh of a primitive definition (an empty mesh for sweeps).
MeshData buildPrimitive(const MeshDef& def);
// The built-in primitive with this id at its standard size, or nullptr.
const MeshData* builtinMesh(std::string_view id);
// The same round primitive (sphere, cylinder, capsule, cone) with fewer
// segments, for drawing it small on screen: detail 1 coarse (a few dozen
// pixels across), 2 coarser (a dozen or so); nullptr for the others.
const MeshData* builtinCoarseMesh(std::string_view id, int detail = 1);

// A sweep request from the mesh files, waiting for the path package.
struct SweepRequest {
  std::string id;  // the mesh id to give addMesh
  SweepDef sweep;
};

class MeshLibrary {
 public:
  explicit MeshLibrary(std::filesystem::path meshesDir = {}, Log* log = nullptr);

  // nullptr (and one error line per id) when unknown, broken, or a sweep not built yet.
  const MeshData* get(std::string_view id);
  bool has(std::string_view id) const;
  // Adds or replaces a mesh; a checked mesh only (an error line otherwise).
  // Its id goes into the catalog given to setCatalog.
  bool addMesh(const std::string& id, MeshData mesh);
  // Counts replacements of `id`, so a backend knows when to upload again.
  uint32_t revision(std::string_view id) const;

  // Ids added later (addMesh) are added to this catalog too; may be null.
  void setCatalog(AssetCatalog* catalog) { catalog_ = catalog; }
  void registerAssetIds(AssetCatalog& catalog) const;
  std::vector<std::string> ids() const;
  std::vector<std::string> loadAll();
  // The sweep requests of the mesh files, for the path package to fulfil with addMesh.
  std::vector<SweepRequest> sweepRequests();

 private:
  struct Entry {
    MeshData mesh;
    bool pendingSweep = false;
    SweepDef sweep;
  };
  AssetFolder<Entry> folder_;
  std::map<std::string, uint32_t, std::less<>> revisions_;
  AssetCatalog* catalog_ = nullptr;
  Log* log_ = nullptr;
};

}  // namespace rh
