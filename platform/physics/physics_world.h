#pragma once
// The 3D physics world of one engine: owns the Bullet world, steps it once per
// engine physics step, moves colliders after their Transforms, writes dynamic
// bodies back, and dispatches the step's contacts after it, in the order
// trigger enter, stay, exit, collision enter, stay, exit. See docs/physics.md.
//
// Make one per engine run (it registers itself as the engine's service and
// system, and unregisters when destroyed):
//   PhysicsWorld physics(engine);
//   engine.service<PhysicsWorld>()->raycast(...);
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace rh {

// Triangles of a mesh for MeshCollider, in the mesh's local space.
struct MeshShapeData {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};
// Fills `out` for a mesh id and returns true, or returns false for an unknown
// id. The render layer's mesh library plugs in here; without one (or when it
// does not know the id) the world builds "box", "plane" and "quad" itself.
using MeshShapeSource = std::function<bool(std::string_view meshId, MeshShapeData& out)>;

// Counts for tests, benchmarks and automation.
struct PhysicsStats {
  int objects = 0;       // collision objects in the Bullet world
  int bodies = 0;        // of which rigid bodies
  int triggers = 0;      // of which trigger volumes
  int wheels = 0;
  int sweeps = 0;        // swept tests in the last step
  int pairs = 0;         // overlapping / touching collider pairs after the last step
  uint64_t steps = 0;    // physics steps taken
};

class PhysicsWorld final : public EngineSystem {
 public:
  static constexpr float kDefaultGravity = -9.81f;
  // A collider moved further than this in one step is teleported, not swept.
  static constexpr float kMaxSweepDistance = 10.0f;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Engine& engine() const { return engine_; }

  // ---- EngineSystem ----
  void physicsStep(Engine&, float dt) override;
  void sceneUnloading(Engine&) override;
  void sceneLoaded(Engine&) override;

  // ---- queries ----
  // The first hit along the ray within maxDistance on the layers of `mask`.
  // A direction of zero length or any non-finite input is an error (false).
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               uint32_t mask = kDefaultRaycastMask, QueryTriggers triggers = QueryTriggers::Ignore);
  // Every hit along the ray, nearest first (one per collider).
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     uint32_t mask = kDefaultRaycastMask,
                                     QueryTriggers triggers = QueryTriggers::Ignore);

  // ---- filtering ----
  // Stops (or restarts) contacts and trigger reports between two colliders.
  // While either is one of several colliders of a body, the whole bodies are
  // kept apart. Kept until either collider is destroyed.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoringCollision(const Collider& a, const Collider& b) const;
  void setLayerCollision(PhysicsLayer a, PhysicsLayer b, bool collide);
  bool layersCollide(PhysicsLayer a, PhysicsLayer b) const;

  // ---- settings ----
  void setGravity(const Vec3& gravity);
  Vec3 gravity() const;
  void setMeshSource(MeshShapeSource source);

  // Applies pending creations and Transform changes now (queries and steps do
  // this themselves).
  void syncTransforms();
  PhysicsStats stats() const;

  // ---- used by the components ----
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void addWheel(WheelCollider& w);
  void removeWheel(WheelCollider& w);
  bool isSleeping(const Rigidbody& rb) const;
  Vec3 worldCenterOfMass(const Rigidbody& rb) const;

  struct Impl;  // the Bullet side, in physics_internal.h

 private:
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rh
