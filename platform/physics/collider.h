#pragma once
// 3D colliders: the shapes that triggers, contacts and ray casts see. A
// collider on an object with a Rigidbody (or below one) moves with that body;
// any other collider is static and follows its Transform when code moves it.
// Trigger colliders report overlaps and never push.
#include <string>

#include "platform/core/checks.h"
#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/physics/physics_types.h"

namespace rh {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct Object;
}

// The shape a collider asks for, in its object's local space before the
// object's scale. The world rebuilds a shape when this changes.
struct ShapeDesc {
  enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};  // box
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule, caps included
  int axis = 1;         // capsule: 0 x, 1 y, 2 z
  std::string mesh;     // mesh id
  bool convex = false;  // mesh: use its convex hull
  friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

enum class Axis : uint8_t { X, Y, Z };
template <>
struct EnumTraits<Axis> {
  static constexpr std::pair<const char*, Axis> names[] = {{"X", Axis::X}, {"Y", Axis::Y}, {"Z", Axis::Z}};
};

// Base of the 3D colliders (abstract). Registers with the scene's
// PhysicsWorld while it runs.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // shape centre in the object's local space
  PhysicsLayer layer = PhysicsLayer::Default;

  void onEnable() override;
  void onDisable() override;

  // The running Rigidbody this collider moves with (on its object or a
  // parent), or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // Whether the world holds a shape for it (false while disabled, before the
  // first physics step or query after it was enabled, or with a bad shape).
  bool inWorld() const;

  // The wanted shape; `why` says what is wrong when it returns false.
  virtual bool describe(ShapeDesc& spec, std::string& why) const = 0;
  // Whether describe() would give `spec`, a shape it gave before: the cheap
  // test the world makes at every step.
  virtual bool matches(const ShapeDesc& spec) const = 0;

  static void bind(Binder<Collider>& b);

 private:
  friend class PhysicsWorld;
  struct Link {
    PhysicsWorld* world = nullptr;
    physics_detail::Object* object = nullptr;
    int slot = -1;         // index in the object's shapes
    uint32_t serial = 0;   // stable id for pair keys, given at registration
    bool pending = false;  // waiting for the next flush
    bool reported = false; // why it is out of the world was already logged
  };
  PerInstance<Link> link_;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size{1, 1, 1};  // full edge lengths before the object's scale (units)
  bool describe(ShapeDesc& spec, std::string& why) const override;
  bool matches(const ShapeDesc& spec) const override;
  static void bind(Binder<BoxCollider>& b);
};

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // units, times the largest axis of the object's scale
  bool describe(ShapeDesc& spec, std::string& why) const override;
  bool matches(const ShapeDesc& spec) const override;
  static void bind(Binder<SphereCollider>& b);
};

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;  // end to end, caps included (units)
  Axis direction = Axis::Y;
  bool describe(ShapeDesc& spec, std::string& why) const override;
  bool matches(const ShapeDesc& spec) const override;
  static void bind(Binder<CapsuleCollider>& b);
};

// A collider made from a mesh's triangles (see MeshShapeSource). Non-convex
// meshes are for static colliders; on a moving body the convex hull is used.
class MeshCollider final : public Collider {
 public:
  MeshId mesh;
  bool convex = false;
  bool describe(ShapeDesc& spec, std::string& why) const override;
  bool matches(const ShapeDesc& spec) const override;
  static void bind(Binder<MeshCollider>& b);
};


}  // namespace rh
