/*
 * Collects what callers ask of a rigid body and passes its questions on to the physics world.
 * Forces, torques and sleep requests only add to or overwrite pending_ here; nothing in these
 * methods moves the body. Enabling hands the body to the engine's PhysicsWorld, and disabling,
 * isSleeping and worldCenterOfMass go through the world held in link_. findRigidbody climbs the
 * object tree to tell which running body an object belongs to.
 */
#include "platform/physics/rigidbody.h"

#include <type_traits>
#include <typeinfo>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace rh {

void RigidbodyConstraints::bind(RecordBinder<RigidbodyConstraints>& b) {
  b.field("freezePositionX", &RigidbodyConstraints::freezePositionX)
      .field("freezePositionY", &RigidbodyConstraints::freezePositionY)
      .field("freezePositionZ", &RigidbodyConstraints::freezePositionZ)
      .field("freezeRotationX", &RigidbodyConstraints::freezeRotationX)
      .field("freezeRotationY", &RigidbodyConstraints::freezeRotationY)
      .field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
}

static_assert(std::is_final_v<Rigidbody>, "findRigidbody matches the exact dynamic type");

Rigidbody* findRigidbody(const GameObject& object) {
  // Asked for every side of every contact and trigger event each step: Rigidbody
  // is final, so comparing the dynamic type is the cast without its search.
  for (const GameObject* o = &object; o; o = o->parent())
    for (const auto& c : o->components())
      if (Component* p = c.get(); typeid(*p) == typeid(Rigidbody)) {
        auto* rb = static_cast<Rigidbody*>(p);
        // A body that is not running does not end the search: a disabled one on a child is passed
        // over and the running one on its parent is returned.
        if (rb->isRunning()) return rb;
      }
  return nullptr;
}

void Rigidbody::onEnable() {
  if (auto* w = engine().service<PhysicsWorld>()) w->addBody(*this);
}

void Rigidbody::onDisable() {
  // Goes by the linked world, not by the service lookup of onEnable, so a body whose link holds no
  // world does nothing here.
  if (PhysicsWorld* w = link_.value.world) w->removeBody(*this);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
  if (!isFinite(force)) {
    engine().log().error("Rigidbody on " + path() + ": refused a non-finite force");
    return;
  }
  // Tested after the finite check, so a bad vector is logged even on a kinematic body, while a
  // good one is dropped silently.
  if (isKinematic) return;
  Pending& p = pending_.value;
  const float dt = engine().clock().fixedDeltaTime();
  switch (mode) {
    case ForceMode::Force: p.force += force; break;
    // Scaled by the fixed step at the time of the call: 10 units/s² at a step of 0.02 s adds 0.2
    // units/s, with no mass in the sum.
    case ForceMode::Acceleration: p.velocityChange += force * dt; break;
    case ForceMode::Impulse: p.impulse += force; break;
    case ForceMode::VelocityChange: p.velocityChange += force; break;
  }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
  if (!isFinite(torque)) {
    engine().log().error("Rigidbody on " + path() + ": refused a non-finite torque");
    return;
  }
  if (isKinematic) return;
  Pending& p = pending_.value;
  const float dt = engine().clock().fixedDeltaTime();
  switch (mode) {
    case ForceMode::Force: p.torque += torque; break;
    case ForceMode::Acceleration: p.angularVelocityChange += torque * dt; break;
    case ForceMode::Impulse: p.angularImpulse += torque; break;
    case ForceMode::VelocityChange: p.angularVelocityChange += torque; break;
  }
}

// Both requests share one slot, so the last call before it is read wins: sleep() followed by
// wakeUp() leaves 2.
void Rigidbody::sleep() { pending_.value.sleepRequest = 1; }
void Rigidbody::wakeUp() { pending_.value.sleepRequest = 2; }

bool Rigidbody::isSleeping() const {
  const PhysicsWorld* w = link_.value.world;
  return w && w->isSleeping(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (const PhysicsWorld* w = link_.value.world) return w->worldCenterOfMass(*this);
  // Without a linked world the point is worked out from the field and the current Transform
  // instead.
  return transform().transformPoint(centerOfMass);
}

bool Rigidbody::inWorld() const { return link_.value.object != nullptr; }

void Rigidbody::bind(Binder<Rigidbody>& b) {
  b.field("mass", &Rigidbody::mass, checkPositive)
      .field("drag", &Rigidbody::drag, checkNonNegative)
      .field("angularDrag", &Rigidbody::angularDrag, checkNonNegative)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("centerOfMass", &Rigidbody::centerOfMass, checkFiniteVector)
      .field("freezeRotation", &Rigidbody::freezeRotation)
      .field("constraints", &Rigidbody::constraints)
      .field("velocity", &Rigidbody::velocity, checkFiniteVector)
      .field("angularVelocity", &Rigidbody::angularVelocity, checkFiniteVector);
  b.op("Sleep", &Rigidbody::sleep).op("WakeUp", &Rigidbody::wakeUp).op("MakeKinematic", &Rigidbody::makeKinematic);
}

}  // namespace rh
