#pragma once
// The navigation mesh of the running scene, built with Recast from the boxes
// of the NavSurface components and searched with Detour. It is rebuilt on
// first use after a surface was enabled or disabled (with NavServices running:
// when the scene has loaded), and lives for one application run.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/data/binding.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace rh {

class Engine;

// The agent the mesh is cut for and the voxel grid it is cut with.
struct NavMeshSettings {
  float agentRadius = 0.5f;   // world units kept clear of walls and drops
  float agentHeight = 2.0f;   // world units of headroom needed
  float maxClimb = 0.4f;      // world units of step an agent walks up
  float maxSlope = 45.0f;     // degrees
  float cellSize = 0.25f;     // world units across a voxel; grown for large levels
  float cellHeight = 0.2f;    // world units
  int maxCells = 1 << 16;     // the grid's limit (keeps a scene load short): beyond it the cells grow
};

// Which surfaces the mesh is made of: ground to walk on, or obstacles that cut
// it. The shape is a box, or the triangles of a mesh of the run's MeshLibrary.
class NavSurface final : public Behaviour {
 public:
  Vec3 size{1, 1, 1};      // box size in the object's local units, centred on `center`
  Vec3 center{0, 0, 0};    // local units
  bool walkable = true;    // false: a solid obstacle that agents go around
  MeshId mesh;             // when set and the MeshLibrary has it: these triangles instead of the box

  static void bind(Binder<NavSurface>& b);
  void onEnable() override;
  void onDisable() override;
};

class NavWorld {
 public:
  // The mesh of this engine's run (made on first use).
  static NavWorld& of(Engine& engine);
  // The mesh when one was made for this engine, else nullptr.
  static NavWorld* find(Engine& engine);

  explicit NavWorld(Engine& engine);
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  NavMeshSettings& settings() { return settings_; }
  void markDirty() { dirty_ = true; }
  // Builds when something changed; false when there is no mesh to use.
  bool ensureBuilt();
  int polygonCount() const { return polygons_; }

  // The corners of the shortest way from `from` to `to` on the mesh (the
  // first is `from` snapped onto it). False with `why` when `to` cannot be reached.
  bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, std::string& why);
  // The nearest point of the mesh within `reach` world units (false when none).
  bool nearestPoint(const Vec3& p, Vec3& out, float reach = 2.0f);

 private:
  bool build(std::string& why);
  void release();

  Engine& engine_;
  NavMeshSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  int polygons_ = 0;
  bool dirty_ = true;
  std::string lastError_;
};

// NavSurface, NavAgent.
void registerNavTypes(Registry& registry = Registry::instance());

}  // namespace rh
