/*
 * Turns the running NavSurfaces into a Detour navigation mesh and answers nearest-point and path
 * queries on it. Surfaces mark the mesh dirty as they come and go; the next ensureBuilt call,
 * which both queries make first, gathers their world-space triangles and takes them through
 * Recast's voxel, region, contour and polygon steps into a single tile. A failed build leaves no
 * mesh and keeps its reason in lastError_, which findPath passes on to its caller. One NavWorld is
 * held at a time, tied to the engine it was made for.
 */
#include "platform/nav/nav_mesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/run_static.h"
#include "platform/nav/nav_agent.h"
#include "platform/render/mesh_library.h"

namespace rh {

namespace {

// One mesh per application run: the next run's engine resets it.
RunStatic<std::shared_ptr<NavWorld>> gNavWorld{nullptr};

// build puts this flag on walkable polygons and both queries filter on it; the two sides must
// agree or nothing is found.
constexpr unsigned short kWalkFlag = 1;
// A way through more polygons than this comes back cut short of its goal, and findPath then
// reports that no way leads there.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

// Frees a Recast object on whichever return leaves build. Free must be the function that belongs
// to the allocator used.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p = nullptr;
  ~Owned() {
    if (p) Free(p);
  }
};

// The eight corners and twelve outward-facing triangles of a surface's box, in world space.
void addBox(const NavSurface& s, float minWalkableNormalY, std::vector<float>& verts, std::vector<int>& tris,
            std::vector<unsigned char>& areas) {
  const Mat4 m = s.transform().localToWorld();
  const Vec3 h = glm::abs(s.size) * 0.5f;
  const int base = int(verts.size() / 3);
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // is therefore +x, -y, +z, and the face table below relies on this numbering.
    const Vec3 local = s.center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    corners[i] = Vec3(m * Vec4(local, 1));
    verts.insert(verts.end(), {corners[i].x, corners[i].y, corners[i].z});
  }
  Vec3 middle{0, 0, 0};
  for (const Vec3& c : corners) middle += c / 8.0f;
  // Faces as corner quads: -x, +x, -y, +y, -z, +z.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : faces) {
    const int halves[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
    for (const auto& t : halves) {
      int a = t[0], b = t[1], c = t[2];
      Vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
      // A normal pointing toward the box's middle means the triangle winds inwards, so two corners
      // are swapped. Testing in world space keeps this right for mirrored scales as well.
      if (glm::dot(n, (corners[a] + corners[b] + corners[c]) / 3.0f - middle) < 0) {
        std::swap(b, c);
        n = -n;
      }
      const float len = glm::length(n);
      // The limit is the cosine of the steepest slope: about 0.707 for 45 degrees. An upright
      // box's top has 1, its sides 0 and its bottom -1, so just the top passes.
      const bool up = len > 0 && n.y / len >= minWalkableNormalY;
      tris.insert(tris.end(), {base + a, base + b, base + c});
      // Faces in the null area are still voxelised. That is how obstacles and steep sides block
      // the way instead of leaving a gap.
      areas.push_back(s.walkable && up ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
  }
}

// A mesh's triangles in world space; false when the library does not have it.
bool addMesh(Engine& engine, const NavSurface& s, float minWalkableNormalY, std::vector<float>& verts,
             std::vector<int>& tris, std::vector<unsigned char>& areas) {
  MeshLibrary* library = engine.service<MeshLibrary>();
  const MeshData* mesh = library ? library->get(s.mesh.id) : nullptr;
  // Leaves before anything is appended, so the caller can add the box in its place without stray
  // vertices.
  if (!mesh) return false;
  const Mat4 m = s.transform().localToWorld();
  const int base = int(verts.size() / 3);
  for (const Vec3& p : mesh->positions) {
    const Vec3 w = Vec3(m * Vec4(p, 1));
    verts.insert(verts.end(), {w.x, w.y, w.z});
  }
  // Render meshes wind so that cross(b - a, c - a) points inwards; Recast wants it out.
  for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    // The arrays are shared by all surfaces, hence the offset by base. With base 100, indices 4,
    // 5, 6 become 104, 106, 105: the last two trade places to reverse the winding.
    const int a = base + int(mesh->indices[i]), b = base + int(mesh->indices[i + 2]), c = base + int(mesh->indices[i + 1]);
    const Vec3 pa(verts[3 * a], verts[3 * a + 1], verts[3 * a + 2]);
    const Vec3 n = glm::cross(Vec3(verts[3 * b], verts[3 * b + 1], verts[3 * b + 2]) - pa,
                              Vec3(verts[3 * c], verts[3 * c + 1], verts[3 * c + 2]) - pa);
    const float len = glm::length(n);
    tris.insert(tris.end(), {a, b, c});
    areas.push_back(s.walkable && len > 0 && n.y / len >= minWalkableNormalY ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
  return true;
}

}  // namespace

void NavSurface::bind(Binder<NavSurface>& b) {
  b.field("size", &NavSurface::size).field("center", &NavSurface::center).field("walkable", &NavSurface::walkable);
  b.field("mesh", &NavSurface::mesh);
}

void NavSurface::onEnable() { NavWorld::of(engine()).markDirty(); }

// Uses find rather than of, so that disabling a surface does not create a NavWorld just to mark it
// dirty.
void NavSurface::onDisable() {
  if (NavWorld* w = NavWorld::find(engine())) w->markDirty();
}

// A NavWorld belonging to another engine counts as absent and is replaced here.
NavWorld& NavWorld::of(Engine& engine) {
  if (NavWorld* w = find(engine)) return *w;
  gNavWorld = std::make_shared<NavWorld>(engine);
  return *gNavWorld.get();
}

NavWorld* NavWorld::find(Engine& engine) {
  NavWorld* w = gNavWorld.get().get();
  return w && &w->engine_ == &engine ? w : nullptr;
}

NavWorld::NavWorld(Engine& engine) : engine_(engine) {}

NavWorld::~NavWorld() { release(); }

// The query refers to the mesh, so it is freed first. Clearing the pointers makes a second call
// harmless and lets mesh_ tell whether a mesh is ready.
void NavWorld::release() {
  if (query_) dtFreeNavMeshQuery(query_);
  if (mesh_) dtFreeNavMesh(mesh_);
  query_ = nullptr;
  mesh_ = nullptr;
  polygons_ = 0;
}

bool NavWorld::ensureBuilt() {
  if (!dirty_) return mesh_ != nullptr;
  // Cleared before the build, so a failing scene is tried and warned about once, not on each
  // query, until markDirty is called again.
  dirty_ = false;
  release();
  std::string why;
  if (!build(why)) {
    // build can fail after mesh_ is set, when the query cannot be made. Releasing here keeps the
    // rule that a non-null mesh_ comes with a usable query_.
    release();
    lastError_ = why;
    engine_.log().warning("Navigation mesh: " + why);
    return false;
  }
  lastError_.clear();
  return true;
}

// Fills mesh_, query_ and polygons_, or returns false with the reason in `why`. Settings are read
// here, so a change to them has no effect until markDirty causes another build.
bool NavWorld::build(std::string& why) {
  const NavMeshSettings& s = settings_;
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  const float minNormalY = std::cos(glm::radians(s.maxSlope));
  bool anyGround = false;
  for (NavSurface* surface : engine_.world().findAll<NavSurface>()) {
    if (!surface->isRunning()) continue;
    if (!isFinite(surface->size) || !isFinite(surface->center)) {
      engine_.log().error(surface->gameObject().path() + ": NavSurface: size and center must be finite; skipped");
      continue;
    }
    // Recast cannot cut a grid with no cells across: a flat sheet standing on
    // its edge (or scaled to nothing) is left out, like any surface too small for the agent.
    const Vec3 extent = glm::abs((surface->mesh.empty() ? surface->size : Vec3(1)) * surface->transform().lossyScale());
    // The negated form also turns away a NaN extent, which would pass a plain test for <= 0.
    if (!(extent.x > 0 && extent.z > 0)) {
      engine_.log().warning(surface->gameObject().path() + ": NavSurface: no width or depth; skipped");
      continue;
    }
    // Counts the surface's flag, not its slope. Ground that is too steep everywhere passes this
    // check and fails later, when no polygons come out.
    anyGround = anyGround || surface->walkable;
    if (surface->mesh.empty() || !addMesh(engine_, *surface, minNormalY, verts, tris, areas)) {
      if (!surface->mesh.empty())
        engine_.log().warning(surface->gameObject().path() + ": NavSurface: mesh '" + surface->mesh.id +
                              "' is not in the mesh library; its box is used");
      addBox(*surface, minNormalY, verts, tris, areas);
    }
  }
  if (!anyGround) {
    why = "no walkable NavSurface in the scene";
    return false;
  }

  rcConfig cfg{};
  rcCalcBounds(verts.data(), int(verts.size() / 3), cfg.bmin, cfg.bmax);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  // A large level gets coarser cells rather than a grid that takes long to build.
  const float area = (cfg.bmax[0] - cfg.bmin[0]) * (cfg.bmax[2] - cfg.bmin[2]);
  // For example, 200 by 200 units at 0.25 would need 640000 cells; with a limit of 65536 the cell
  // size becomes sqrt(40000 / 65536), about 0.78, for a grid of 256 by 256.
  if (area / (cfg.cs * cfg.cs) > float(s.maxCells)) cfg.cs = std::sqrt(area / float(s.maxCells));
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width < 1 || cfg.height < 1 || !(area > 0)) {
    why = "the walkable surfaces are too small or too cramped for the agent";
    return false;
  }
  cfg.walkableSlopeAngle = s.maxSlope;
  // From here on Recast counts in cells, so this must follow any change to cfg.cs. Height and
  // radius round up and climb rounds down, so rounding never lets the agent through a tighter
  // place or up a higher step. The defaults give 10, 2 and 2 cells.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 4;
  cfg.mergeRegionArea = 20;
  // Six is also the most vertices Detour accepts in a polygon.
  cfg.maxVertsPerPoly = 6;
  // Box tops are planes: the polygons' own heights are exact, no inner samples needed.
  cfg.detailSampleDist = 1000;
  cfg.detailSampleMaxError = cfg.ch;

  rcContext ctx(false);
  Owned<rcHeightfield, rcFreeHeightField> solid{rcAllocHeightfield()};
  if (!solid.p || !rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    why = "could not make the voxel grid";
    return false;
  }
  if (!rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(), areas.data(), int(areas.size()),
                            *solid.p, cfg.walkableClimb)) {
    why = "could not voxelise the surfaces";
    return false;
  }
  // The first filter can make spans walkable, such as a low obstacle within climbing height of the
  // ground, so it runs before the other two, which take the mark away at ledges and under low
  // ceilings.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
  // The order matters: erosion pulls the walkable area back from walls and drops by the agent's
  // radius, so a path for the agent's centre keeps its body clear, and the regions are grown from
  // the distance field made just before them.
  if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
      !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    why = "could not find the walkable regions";
    return false;
  }
  Owned<rcContourSet, rcFreeContourSet> contours{rcAllocContourSet()};
  if (!contours.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p)) {
    why = "could not trace the region outlines";
    return false;
  }
  Owned<rcPolyMesh, rcFreePolyMesh> poly{rcAllocPolyMesh()};
  if (!poly.p || !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *poly.p)) {
    why = "could not make the polygons";
    return false;
  }
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail{rcAllocPolyMeshDetail()};
  if (!detail.p ||
      !rcBuildPolyMeshDetail(&ctx, *poly.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail.p)) {
    why = "could not make the height detail";
    return false;
  }
  // Tested ahead of packing, which also refuses an empty mesh but would report it with a
  // misleading reason.
  if (poly.p->npolys == 0) {
    why = "the walkable surfaces are too small or too cramped for the agent";
    return false;
  }
  for (int i = 0; i < poly.p->npolys; ++i) poly.p->flags[i] = poly.p->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = poly.p->verts;
  params.vertCount = poly.p->nverts;
  params.polys = poly.p->polys;
  params.polyAreas = poly.p->areas;
  params.polyFlags = poly.p->flags;
  params.polyCount = poly.p->npolys;
  params.nvp = poly.p->nvp;
  params.detailMeshes = detail.p->meshes;
  params.detailVerts = detail.p->verts;
  params.detailVertsCount = detail.p->nverts;
  params.detailTris = detail.p->tris;
  params.detailTriCount = detail.p->ntris;
  // Detour takes these three in world units, unlike the cell counts given to Recast above.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, poly.p->bmin);
  rcVcopy(params.bmax, poly.p->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    why = "could not pack the navigation mesh (too many vertices for one tile?)";
    return false;
  }
  mesh_ = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds and frees it along with itself;
  // on failure it is still ours to free.
  if (!mesh_ || dtStatusFailed(mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    why = "could not load the navigation mesh";
    return false;
  }
  query_ = dtAllocNavMeshQuery();
  // The number caps the search nodes. A search that runs out of them yields a partial path, which
  // findPath rejects.
  if (!query_ || dtStatusFailed(query_->init(mesh_, 4096))) {
    why = "could not make the path search";
    return false;
  }
  polygons_ = poly.p->npolys;
  return true;
}

bool NavWorld::nearestPoint(const Vec3& p, Vec3& out, float reach) {
  if (!ensureBuilt()) return false;
  dtQueryFilter filter;
  filter.setIncludeFlags(kWalkFlag);
  // These are half-extents of a search box. Vertically it spans at least the agent's height, so a
  // reach of 0.5 still looks 2 units up and down by default.
  const float ext[3] = {reach, std::max(reach, settings_.agentHeight), reach};
  dtPolyRef ref = 0;
  float pt[3] = {p.x, p.y, p.z};
  // The search can succeed without finding a polygon, leaving ref at 0, so both are tested.
  // Passing &p.x relies on Vec3 being three adjacent floats.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, &filter, &ref, pt)) || !ref) return false;
  out = {pt[0], pt[1], pt[2]};
  return true;
}

bool NavWorld::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, std::string& why) {
  corners.clear();
  if (!ensureBuilt()) {
    why = lastError_.empty() ? "there is no navigation mesh" : lastError_;
    return false;
  }
  dtQueryFilter filter;
  filter.setIncludeFlags(kWalkFlag);
  const float ext[3] = {2.0f, std::max(2.0f, settings_.agentHeight), 2.0f};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3] = {from.x, from.y, from.z}, end[3] = {to.x, to.y, to.z};
  // Start and end are snapped onto the mesh, and a reference still 0 afterwards means nothing lay
  // within the box.
  query_->findNearestPoly(&from.x, ext, &filter, &startRef, start);
  if (!startRef) {
    why = "the agent is not on the navigation mesh";
    return false;
  }
  query_->findNearestPoly(&to.x, ext, &filter, &endRef, end);
  if (!endRef) {
    why = "the destination is off the navigation mesh";
    return false;
  }
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  const dtStatus status = query_->findPath(startRef, endRef, start, end, &filter, path, &count, kMaxPathPolys);
  // Detour reports success for a goal it cannot reach and returns the way to the closest polygon,
  // so the last polygon must be compared with the goal's.
  if (dtStatusFailed(status) || count == 0 || path[count - 1] != endRef) {
    why = "no way leads there on the navigation mesh";
    return false;
  }
  float points[kMaxCorners * 3];
  int n = 0;
  if (dtStatusFailed(query_->findStraightPath(start, end, path, count, points, nullptr, nullptr, &n, kMaxCorners))) {
    why = "the way there could not be traced";
    return false;
  }
  for (int i = 0; i < n; ++i) corners.push_back({points[3 * i], points[3 * i + 1], points[3 * i + 2]});
  // Success thus comes with at least one corner for the caller to walk to.
  if (corners.empty()) corners.push_back({end[0], end[1], end[2]});
  return true;
}

void registerNavTypes(Registry& r) {
  registerType<NavSurface>("NavSurface", r);
  registerType<NavAgent>("NavAgent", r);
}

}  // namespace rh
