/*
 * Ties 3D colliders to the PhysicsWorld and turns their fields into shape descriptions. Enabling
 * and disabling register and unregister a collider, while each shape class pairs describe, which
 * fills and checks a ShapeDesc, with matches, which compares the fields with one given earlier.
 * Both must cover the same fields, or an edit to one left out would go unnoticed. The size checks
 * given to bind are repeated in describe because code can also write the public fields directly.
 */
#include "platform/physics/collider.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace rh {


// ---- Collider ----

void Collider::onEnable() {
  if (auto* w = engine().service<PhysicsWorld>()) w->addCollider(*this);
}

// Uses the world stored in the link, not the engine's current service, so a collider that has none
// is left alone.
void Collider::onDisable() {
  if (PhysicsWorld* w = link_.value.world) w->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return findRigidbody(gameObject()); }

bool Collider::inWorld() const { return link_.value.object != nullptr; }

void Collider::bind(Binder<Collider>& b) {
  b.field("isTrigger", &Collider::isTrigger)
      .field("center", &Collider::center, checkFiniteVector)
      .field("layer", &Collider::layer);
}

namespace {
bool centreOk(const Vec3& c, std::string& why) {
  if (isFinite(c)) return true;
  why = "center must be finite";
  return false;
}
}  // namespace

// The fields are copied before they are checked, so spec holds the refused values too when this
// returns false.
bool BoxCollider::describe(ShapeDesc& spec, std::string& why) const {
  spec.kind = ShapeDesc::Kind::Box;
  spec.center = center;
  spec.size = size;
  if (!centreOk(center, why)) return false;
  if (std::string e = checkPositiveSize(size); !e.empty()) {
    why = "size: " + e;
    return false;
  }
  return true;
}

// Compares without tolerance: describe copies the fields unchanged, so untouched values are equal
// and the smallest edit shows. A NaN does not match even itself.
bool BoxCollider::matches(const ShapeDesc& spec) const {
  return spec.kind == ShapeDesc::Kind::Box && spec.center == center && spec.size == size;
}

void BoxCollider::bind(Binder<BoxCollider>& b) { b.field("size", &BoxCollider::size, checkPositiveSize); }

bool SphereCollider::describe(ShapeDesc& spec, std::string& why) const {
  spec.kind = ShapeDesc::Kind::Sphere;
  spec.center = center;
  spec.radius = radius;
  if (!centreOk(center, why)) return false;
  if (std::string e = checkPositive(radius); !e.empty()) {
    why = "radius: " + e;
    return false;
  }
  return true;
}

bool SphereCollider::matches(const ShapeDesc& spec) const {
  return spec.kind == ShapeDesc::Kind::Sphere && spec.center == center && spec.radius == radius;
}

void SphereCollider::bind(Binder<SphereCollider>& b) { b.field("radius", &SphereCollider::radius, checkPositive); }

bool CapsuleCollider::describe(ShapeDesc& spec, std::string& why) const {
  spec.kind = ShapeDesc::Kind::Capsule;
  spec.center = center;
  spec.radius = radius;
  spec.height = height;
  // Relies on Axis being declared in the order x, y, z: the default Y becomes 1, as ShapeDesc
  // expects.
  spec.axis = int(direction);
  if (!centreOk(center, why)) return false;
  if (std::string e = checkPositive(radius); !e.empty()) {
    why = "radius: " + e;
    return false;
  }
  // Unlike the radius, a height of zero is accepted.
  if (std::string e = checkNonNegative(height); !e.empty()) {
    why = "height: " + e;
    return false;
  }
  return true;
}

bool CapsuleCollider::matches(const ShapeDesc& spec) const {
  return spec.kind == ShapeDesc::Kind::Capsule && spec.center == center && spec.radius == radius &&
         spec.height == height && spec.axis == int(direction);
}

void CapsuleCollider::bind(Binder<CapsuleCollider>& b) {
  b.field("radius", &CapsuleCollider::radius, checkPositive)
      .field("height", &CapsuleCollider::height, checkNonNegative)
      .field("direction", &CapsuleCollider::direction);
}

bool MeshCollider::describe(ShapeDesc& spec, std::string& why) const {
  spec.kind = ShapeDesc::Kind::Mesh;
  spec.center = center;
  spec.mesh = mesh.id;
  spec.convex = convex;
  if (!centreOk(center, why)) return false;
  // Tests only that an id is set; whether a mesh exists under it is not decided here.
  if (mesh.empty()) {
    why = "no mesh is set";
    return false;
  }
  return true;
}

// Looks at the id, not the triangles: geometry replaced under the same id still counts as a match.
bool MeshCollider::matches(const ShapeDesc& spec) const {
  return spec.kind == ShapeDesc::Kind::Mesh && spec.center == center && spec.mesh == mesh.id &&
         spec.convex == convex;
}

void MeshCollider::bind(Binder<MeshCollider>& b) {
  b.field("mesh", &MeshCollider::mesh).field("convex", &MeshCollider::convex);
}

}  // namespace rh
