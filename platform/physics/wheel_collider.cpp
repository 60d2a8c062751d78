/*
 * Registers wheels with the physics world and turns the state held in link_ into a world pose.
 * Enabling looks the world up as an engine service, while disabling and pose queries go by the
 * link, so both do nothing useful for a wheel that has none.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace rh {

void WheelCollider::onEnable() {
  if (auto* w = engine().service<PhysicsWorld>()) w->addWheel(*this);
}

void WheelCollider::onDisable() {
  if (PhysicsWorld* w = link_.value.world) w->removeWheel(*this);
}

bool WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
  const Link& l = link_.value;
  // On false both outputs keep the caller's values.
  if (!l.body) return false;
  // The wheel hangs from its mount on the chassis as it stands after the step.
  position = l.chassisPosition + l.chassisRotation * (l.mount + l.down * l.suspension);
  // Read right to left: spin about the axle first, then steering about the chassis's up axis, then
  // the chassis's own rotation. Swapping the first two would make the steering axis turn with the
  // rolling wheel.
  rotation = glm::normalize(l.chassisRotation * glm::angleAxis(l.steering, Vec3(0, 1, 0)) *
                            glm::angleAxis(l.spin, Vec3(1, 0, 0)));
  return true;
}

Rigidbody* WheelCollider::attachedRigidbody() const { return findRigidbody(gameObject()); }

void WheelCollider::bind(Binder<WheelCollider>& b) {
  b.field("center", &WheelCollider::center, checkFiniteVector)
      .field("radius", &WheelCollider::radius, checkPositive)
      .field("suspensionDistance", &WheelCollider::suspensionDistance, checkPositive)
      .field("suspensionSpring", &WheelCollider::suspensionSpring, checkPositive)
      .field("suspensionDamper", &WheelCollider::suspensionDamper, checkNonNegative)
      .field("frictionSlip", &WheelCollider::frictionSlip, checkPositive)
      .field("steerAngle", &WheelCollider::steerAngle, checkFinite)
      .field("motorTorque", &WheelCollider::motorTorque, checkFinite)
      .field("brakeTorque", &WheelCollider::brakeTorque, checkNonNegative)
      .field("visualWheel", &WheelCollider::visualWheel)
      .field("rpm", &WheelCollider::rpm)
      .field("isGrounded", &WheelCollider::isGrounded);
}

}  // namespace rh
