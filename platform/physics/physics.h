#pragma once
// The physics layer in one include: 3D colliders, bodies, wheels, vehicle
// controller and world, 2D colliders and world, and the registration of all
// their component types.
#include "platform/data/binding.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"

namespace rh {

// Registers Collider (and BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider), Rigidbody, WheelCollider, VehicleController, Collider2D (and
// BoxCollider2D) and Rigidbody2D.
void registerPhysicsTypes(Registry& registry = Registry::instance());

}  // namespace rh
