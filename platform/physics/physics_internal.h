#pragma once
// Internals of PhysicsWorld shared by its source files: the Bullet objects
// behind colliders and bodies, the pair bookkeeping and conversions. Not for
// use outside platform/physics.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics/physics_world.h"

namespace rh::physics_detail {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 toVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

// World position, rotation and lossy scale of a Transform, from one walk up
// its parents (the same values Transform's position(), rotation() and
// lossyScale() give).
struct Pose {
  Vec3 position{0, 0, 0};
  Quat rotation = quatIdentity();
  Vec3 scale{1, 1, 1};
  friend bool operator==(const Pose&, const Pose&) = default;
};
Pose worldPose(const Transform& t);
// Whether `t` or one of its parents changed after Transform::changeCount() read `count`.
inline bool changedSince(const Transform& t, uint64_t count) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p->changedAt() > count) return true;
  return false;
}

enum class Kind : uint8_t {
  Static,   // a non-trigger collider without a body
  Trigger,  // a trigger collider (with or without a body it belongs to)
  Body,     // a Rigidbody with the non-trigger colliders that move with it
};

// One collider's shape inside an Object.
struct Slot {
  Collider* collider = nullptr;
  ShapeDesc spec;                 // what the shape was built from
  Vec3 scale{1, 1, 1};            // lossy scale it was built with
  Pose relative;                  // in the body (compound children); unused for standalone
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> inner;  // a mesh wrapper's inner shape, when owned
  btTransform local = btTransform::getIdentity();  // child transform in the compound
  uint32_t layerBits = 1;
  float minExtent = 1;            // smallest extent of the shape (sweep decision)
  bool reportedBadShape = false;  // a refused shape change was already reported
};

// What a body's Bullet state was last set from, to see changes of the fields.
struct AppliedBody {
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool kinematic = false;
  Vec3 centerOfMass{0, 0, 0};
  bool freezeRotation = false;
  RigidbodyConstraints constraints;
  Vec3 velocity{0, 0, 0};
  Vec3 angularVelocity{0, 0, 0};
  bool reported = false;  // a refused field value was already reported this run of values
};

struct WheelApplied {
  WheelCollider* wheel = nullptr;
  bool reported = false;
  Vec3 center{0, 0, 0};  // WheelCollider.center the mount was last placed for
};

class WheelRaycaster;

// One collision object in the Bullet world.
struct Object {
  Kind kind = Kind::Static;
  uint32_t serial = 0;              // creation order, for deterministic iteration
  Rigidbody* body = nullptr;        // Body: the Rigidbody
  Rigidbody* attached = nullptr;    // Trigger: the body it moves with, or null
  std::vector<Slot> slots;          // one for Static and Trigger
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for Body
  Pose lastPose;                    // Transform pose the object was last placed from
  // Transform::changeCount() when lastPose, the slots' relative poses and the
  // wheels' mounts were last read: unchanged Transforms are not read again.
  uint64_t syncedAt = 0;
  btTransform prevWorld = btTransform::getIdentity();  // before the step, for sweeps
  btVector3 preLinear{0, 0, 0};   // velocities going into the step (impact speeds)
  btVector3 preAngular{0, 0, 0};
  bool moved = false;               // placed from a changed pose this step (standalone)
  bool teleported = false;          // moved by code in a way that must not sweep
  bool inWorld = false;
  bool shapeDirty = true;           // rebuild shapes before the next step
  bool reinsert = false;            // remove and add again (filtering changed)
  bool wakeOnce = false;            // narrowphase this step even if asleep
  uint32_t layerBits = 1;           // union of the slots' layers
  uint32_t meetsBits = kAllLayers;  // union of the layers they meet
  AppliedBody applied;
  // Wheels and the ray-cast vehicle of a Body.
  std::vector<WheelApplied> wheels;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  bool vehicleDirty = false;
  bool vehicleInWorld = false;
  bool vehicleRan = false;  // its update ran in this step (an asleep vehicle's does not)
  bool driven = false;      // its wheels have had motor torque or steer: it no longer sleeps

  bool isStaticLike() const { return kind == Kind::Static || (kind == Kind::Trigger && !attached); }
  bool isKinematicBody() const { return kind == Kind::Body && applied.kinematic; }
  btRigidBody* rigid() const { return kind == Kind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
  // The collider of a shape index reported by Bullet (child index of a compound).
  Collider* colliderAt(int index) const {
    if (slots.size() == 1) return slots[0].collider;
    return index >= 0 && size_t(index) < slots.size() ? slots[size_t(index)].collider : nullptr;
  }
};

inline Object* objectOf(const btCollisionObject* co) { return co ? static_cast<Object*>(co->getUserPointer()) : nullptr; }

// Pair filter: the kinds that report or push each other, layers, ignores.
struct PairFilter final : btOverlapFilterCallback {
  PhysicsWorld::Impl* impl = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// One overlapping or touching collider pair found in a step.
struct PairState {
  uint64_t key = 0;  // (lower serial << 32) | higher serial
  Collider* a = nullptr;  // lower serial
  Collider* b = nullptr;
  bool trigger = false;
  bool overlapping = false;  // at the end of the step
  // Collisions: as seen from `a` (normal from b toward a).
  std::array<ContactPoint, 4> contacts{};
  int contactCount = 0;
  Vec3 velocityA{0, 0, 0};  // at the first contact point
  Vec3 velocityB{0, 0, 0};
};

// A pair that overlapped after the previous step.
struct KnownPair {
  uint64_t key = 0;
  Ref<Collider> a;
  Ref<Collider> b;
  bool trigger = false;
};

uint64_t pairKey(uint32_t s0, uint32_t s1);

// A shape built for a spec at a lossy scale (null when it cannot be built).
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> inner;
  float minExtent = 1;
};

}  // namespace rh::physics_detail

namespace rh {

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner);
  ~Impl();

  PhysicsWorld& owner;
  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  physics_detail::PairFilter filter;

  std::vector<std::unique_ptr<physics_detail::Object>> objects;  // creation order; null = removed
  std::vector<physics_detail::Object*> vehicles;  // of this step, in creation order (set before it)
  size_t removedCount = 0;
  uint32_t nextObjectSerial = 1;
  uint32_t nextColliderSerial = 1;
  std::vector<Collider*> pendingColliders;
  std::vector<Rigidbody*> pendingBodies;
  std::vector<WheelCollider*> pendingWheels;
  std::vector<Collider*> waiting;  // registered but with a bad shape; retried each step
  std::vector<WheelCollider*> looseWheels;  // registered without a dynamic body

  LayerMatrix layers = defaultLayerMatrix();
  struct Ignored {
    Ref<Collider> a, b;
    uint64_t key = 0;
  };
  std::vector<Ignored> ignored;
  std::unordered_set<uint64_t> ignoredKeys;

  MeshShapeSource meshSource;
  struct CachedMesh {
    MeshShapeData data;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;
  };
  std::unordered_map<std::string, std::unique_ptr<CachedMesh>> meshes;

  std::vector<physics_detail::PairState> current;
  std::unordered_map<uint64_t, uint32_t> currentIndex;
  std::vector<physics_detail::KnownPair> known;  // sorted by key
  bool suppressExits = false;  // during a scene unload
  int lastSweeps = 0;
  uint64_t steps = 0;
  Vec3 gravity{0, PhysicsWorld::kDefaultGravity, 0};

  // ---- structure (physics_world.cpp) ----
  void flush();
  void placeBody(Rigidbody& rb);
  void placeCollider(Collider& c);
  void placeWheel(WheelCollider& w);
  physics_detail::Object& newObject(physics_detail::Kind kind);
  void freeObject(physics_detail::Object& o);
  void insert(physics_detail::Object& o);
  void extract(physics_detail::Object& o);
  bool buildStandalone(physics_detail::Object& o, Collider& c, const ShapeDesc& spec, std::string& why);
  void rebuildBody(physics_detail::Object& o);
  void rebuildVehicle(physics_detail::Object& o);
  void releaseMembers(physics_detail::Object& o);
  void detachCollider(Collider& c);
  void compact();
  void pruneIgnored();
  bool meets(const physics_detail::Object& a, const physics_detail::Object& b) const;
  bool ignoredBetween(const physics_detail::Object& a, const physics_detail::Object& b) const;
  void refreshLayers(physics_detail::Object& o);

  // ---- a step (physics_world.cpp) ----
  void syncBeforeStep(float dt);
  void syncStandalone(physics_detail::Object& o);
  void syncBody(physics_detail::Object& o, float dt);
  void syncWheels(physics_detail::Object& o, float dt, uint64_t since, const physics_detail::Pose& bp);
  void writeBack(float dt);
  void forgetTriggerContacts();
  void gather();
  void sweep(physics_detail::Object& o);
  void addPair(physics_detail::Object& oa, int ia, physics_detail::Object& ob, int ib, bool overlapping,
               const btManifoldPoint* point);
  void dispatch();
  void exitsFor(Collider& c);
  void reportError(const std::string& text) { engine.log().error(text); }

  // ---- shapes (physics_shapes.cpp) ----
  // `inBody`: a compound child, where meshes become their convex hull.
  physics_detail::BuiltShape buildShape(const ShapeDesc& spec, const Vec3& scale, bool inBody, std::string& why);
  CachedMesh* mesh(const std::string& id, std::string& why);

  // ---- queries (physics_queries.cpp) ----
  bool rayFilter(const physics_detail::Object& o, uint32_t mask, bool triggers, const physics_detail::Object* skip) const;
};

namespace physics_detail {

// The vehicle's suspension rays: like a ray cast, but through the world's
// filter for the chassis' layers, never hitting triggers or the chassis.
class WheelRaycaster final : public btVehicleRaycaster {
 public:
  WheelRaycaster(PhysicsWorld::Impl& impl, Object& body) : impl_(impl), body_(body) {}
  // Around one update of the vehicle: what its rays may hit is found with one
  // broadphase walk over the box round all of them, not one walk per wheel.
  void beginStep(const btRaycastVehicle& vehicle);
  void endStep() { prepared_ = false; }
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

 private:
  PhysicsWorld::Impl& impl_;
  Object& body_;
  std::vector<btCollisionObject*> near_;  // objects the rays may hit, in broadphase order
  bool prepared_ = false;
};

}  // namespace physics_detail

}  // namespace rh
