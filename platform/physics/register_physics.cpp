/*
 * Registers the 3D and 2D physics component types in the given registry, each under its own name.
 * Collider and Collider2D are registered ahead of the types that name them as their base.
 */
#include "platform/physics/physics.h"

namespace rh {

void registerPhysicsTypes(Registry& r) {
  registerType<Collider>("Collider", r);
  registerType<BoxCollider, Collider>("BoxCollider", r);
  registerType<SphereCollider, Collider>("SphereCollider", r);
  registerType<CapsuleCollider, Collider>("CapsuleCollider", r);
  registerType<MeshCollider, Collider>("MeshCollider", r);
  registerType<Rigidbody>("Rigidbody", r);
  registerType<WheelCollider>("WheelCollider", r);
  registerType<VehicleController>("VehicleController", r);
  registerType<Collider2D>("Collider2D", r);
  registerType<BoxCollider2D, Collider2D>("BoxCollider2D", r);
  registerType<Rigidbody2D>("Rigidbody2D", r);
}

}  // namespace rh
