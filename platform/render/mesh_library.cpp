/*
 * Resolves mesh ids to geometry from two sources: entries of the asset folder, which come from
 * JSON files or addMesh, and fixed tables of built-in primitives. A file is parsed, checked and,
 * for a primitive, built at once. A sweep is only recorded as pending: sweepRequests hands it out,
 * and addMesh under the same id supplies the finished mesh. An entry in the folder takes
 * precedence over a built-in of the same name.
 */
#include "platform/render/mesh_library.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/data/assets.h"

namespace rh {

namespace {

constexpr float kMaxExtent = 10000;  // m

// NaN, infinity, zero and negative values all fail.
bool positive(float v) { return std::isfinite(v) && v > 0 && v <= kMaxExtent; }

std::string checkDef(const MeshDef& d) {
  const bool sweep = !d.sweep.spline.empty();
  // Equal means both or neither were given: a box with a spline is true == true, an empty
  // definition false == false.
  if (sweep == (d.primitive != Primitive::None)) return "give either a primitive or a sweep";
  if (sweep) {
    const SweepDef& s = d.sweep;
    if (s.mesh.empty() == s.profile.empty()) return "sweep: give either a profile or a mesh to repeat";
    if (s.mesh.empty() && s.profile.size() < 2) return "sweep.profile: needs at least two points";
    for (const Vec2& p : s.profile)
      if (!isFinite(p)) return "sweep.profile: points must be finite";
    if (!positive(s.uvLength)) return "sweep.uvLength: must be above 0";
    // Checked for profiles too, where it has no use; the default of 1 passes when the field is
    // left out.
    if (!positive(s.spacing)) return "sweep.spacing: must be above 0";
    if (!std::isfinite(s.offset) || s.offset < 0) return "sweep.offset: must be 0 or more";
    return {};
  }
  // These checks cover fields the chosen primitive ignores, so a plane still needs a positive
  // size.y.
  if (!positive(d.size.x) || !positive(d.size.y) || !positive(d.size.z))
    return "size: each side must be above 0 and at most 10000";
  if (!positive(d.radius)) return "radius: must be above 0 and at most 10000";
  if (!positive(d.height)) return "height: must be above 0 and at most 10000";
  if (d.segments < 3 || d.segments > 256) return "segments: must be between 3 and 256";
  if (d.rings < 1 || d.rings > 256) return "rings: must be between 1 and 256";
  if (d.subdivisions < 1 || d.subdivisions > 256) return "subdivisions: must be between 1 and 256";
  return {};
}

}  // namespace

bool parseMeshDef(const Json& json, MeshDef& def, std::string& error) {
  MeshDef out;
  DefinitionReadContext ctx;
  // Reading into a local leaves def untouched when reading or checking fails.
  if (!Codec<MeshDef>::read(json, out, ctx, error)) return false;
  if (std::string e = checkDef(out); !e.empty()) {
    error = e;
    return false;
  }
  def = std::move(out);
  return true;
}

MeshData buildPrimitive(const MeshDef& d) {
  switch (d.primitive) {
    case Primitive::None: return {};
    case Primitive::Box: return makeBox(d.size);
    case Primitive::Plane: return makePlane(d.size.x, d.size.z, d.subdivisions);
    case Primitive::Quad: return makeQuad(d.size.x, d.size.y);
    // A definition may ask for 1 ring, which suits a capsule, but a sphere needs 2.
    case Primitive::Sphere: return makeSphere(d.radius, d.segments, std::max(d.rings, 2));
    case Primitive::Cylinder: return makeCylinder(d.radius, d.height, d.segments);
    case Primitive::Capsule: return makeCapsule(d.radius, d.height, d.segments, d.rings);
    case Primitive::Cone: return makeCone(d.radius, d.height, d.segments);
  }
  return {};
}

// Sizes come from the generators' default arguments, not from MeshDef: the built-in cone is 1
// high, while a file naming only the primitive gets 2. The table never changes, so the pointers
// stay valid.
const MeshData* builtinMesh(std::string_view id) {
  // Immutable once made, so one table serves every run.
  static const std::map<std::string, MeshData, std::less<>> table = [] {
    std::map<std::string, MeshData, std::less<>> t;
    t["box"] = makeBox();
    t["plane"] = makePlane();
    t["quad"] = makeQuad();
    t["sphere"] = makeSphere();
    t["cylinder"] = makeCylinder();
    t["capsule"] = makeCapsule();
    t["cone"] = makeCone();
    return t;
  }();
  auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

const MeshData* builtinCoarseMesh(std::string_view id, int detail) {
  // Each a quarter of the triangles of the one before or fewer; at the sizes
  // they are drawn, the facets are below a pixel's worth of difference.
  using Table = std::map<std::string, MeshData, std::less<>>;
  // Radius and height repeat the generators' defaults and must follow them, so that a swap changes
  // the facets but not the size.
  static const Table coarse = [] {
    Table t;
    t["sphere"] = makeSphere(0.5f, 10, 7);
    t["cylinder"] = makeCylinder(0.5f, 2, 10);
    t["capsule"] = makeCapsule(0.5f, 2, 10, 3);
    t["cone"] = makeCone(0.5f, 1, 10);
    return t;
  }();
  static const Table coarser = [] {
    Table t;
    t["sphere"] = makeSphere(0.5f, 6, 4);
    t["cylinder"] = makeCylinder(0.5f, 2, 6);
    t["capsule"] = makeCapsule(0.5f, 2, 6, 2);
    t["cone"] = makeCone(0.5f, 1, 6);
    return t;
  }();
  if (detail != 1 && detail != 2) return nullptr;
  const Table& table = detail == 1 ? coarse : coarser;
  auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

MeshLibrary::MeshLibrary(std::filesystem::path meshesDir, Log* log)
    : folder_(std::move(meshesDir), "mesh", log,
              [](const Json& json, const std::string&, Entry& out, std::string& err) {
                MeshDef def;
                if (!parseMeshDef(json, def, err)) return false;
                // A sweep has primitive None, so its mesh is empty here, and this flag makes get
                // return nullptr until addMesh replaces the entry.
                out.pendingSweep = !def.sweep.spline.empty();
                out.sweep = def.sweep;
                out.mesh = buildPrimitive(def);
                return true;
              }),
      log_(log) {}

const MeshData* MeshLibrary::get(std::string_view id) {
  // The built-in is tried only when the folder lacks the id, so a file that fails to load gives
  // nullptr and not the primitive it shadows.
  if (!folder_.has(id)) {
    if (const MeshData* m = builtinMesh(id)) return m;
  }
  const Entry* e = folder_.get(id);
  if (!e) return nullptr;
  return e->pendingSweep ? nullptr : &e->mesh;
}

// A known id may still have no mesh: for a pending sweep get returns nullptr.
bool MeshLibrary::has(std::string_view id) const { return folder_.has(id) || builtinMesh(id); }

bool MeshLibrary::addMesh(const std::string& id, MeshData mesh) {
  // A refused mesh leaves the earlier entry and its revision as they were.
  if (std::string err = mesh.check(); !err.empty()) {
    if (log_) log_->error("Assets: mesh '" + id + "' is not added: " + err);
    return false;
  }
  // Bounds already filled in are kept as given, so a caller that moved vertices must recompute
  // them first.
  if (mesh.bounds.empty) mesh.computeBounds();
  // A fresh Entry has pendingSweep false, which is what marks a sweep request as fulfilled.
  Entry e;
  e.mesh = std::move(mesh);
  folder_.add(id, std::move(e));
  ++revisions_[id];
  if (catalog_) catalog_->add("mesh", id);
  return true;
}

uint32_t MeshLibrary::revision(std::string_view id) const {
  auto it = revisions_.find(id);
  // 0 means never given to addMesh, as for built-ins and file primitives; the first addMesh makes
  // it 1.
  return it == revisions_.end() ? 0 : it->second;
}

void MeshLibrary::registerAssetIds(AssetCatalog& catalog) const {
  for (const std::string& id : ids()) catalog.add("mesh", id);
}

std::vector<std::string> MeshLibrary::ids() const {
  std::vector<std::string> out = folder_.ids();
  // This list must match the table in builtinMesh. A built-in shadowed by the folder is not listed
  // twice.
  for (const char* b : {"box", "capsule", "cone", "cylinder", "plane", "quad", "sphere"})
    if (!folder_.has(b)) out.push_back(b);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> MeshLibrary::loadAll() { return folder_.loadAll(); }

std::vector<SweepRequest> MeshLibrary::sweepRequests() {
  std::vector<SweepRequest> out;
  for (const std::string& id : folder_.ids()) {
    // Asks the folder directly, because the library's own get hides pending entries.
    const Entry* e = folder_.get(id);
    if (e && e->pendingSweep) out.push_back({id, e->sweep});
  }
  return out;
}

}  // namespace rh
