#pragma once
// A wheel on a car body: a suspension ray cast straight down from the wheel's
// position, with spring, damper, tyre friction, motor and brake. Put it on a
// child object of a dynamic Rigidbody; the wheels of one body make one
// ray-cast vehicle. The inputs (steerAngle, motorTorque, brakeTorque) are read
// at each physics step; the outputs (rpm, isGrounded, the wheel pose) are
// written after it.
#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/physics/physics_types.h"

namespace rh {

class PhysicsWorld;
namespace physics_detail {
struct Object;
}

class WheelCollider final : public Component {
 public:
  Vec3 center{0, 0, 0};            // top of the suspension travel, object local space
  float radius = 0.5f;             // units, > 0
  float suspensionDistance = 0.3f; // travel below the centre (units), > 0
  float suspensionSpring = 35000;  // N per unit of compression, > 0
  float suspensionDamper = 4500;   // N·s per unit, >= 0
  float frictionSlip = 2.5f;       // tyre grip: largest friction over load, > 0
  float steerAngle = 0;            // degrees, positive turns right
  float motorTorque = 0;           // N·m, positive drives forward
  float brakeTorque = 0;           // N·m, >= 0
  Ref<Transform> visualWheel;      // optional: set to the wheel's pose after each step

  // Outputs of the last step (values written here are replaced).
  float rpm = 0;            // revolutions per minute, positive rolling forward
  bool isGrounded = false;  // the suspension ray touches a collider

  void onEnable() override;
  void onDisable() override;

  // The wheel's centre and rotation (steer and spin) after the last step.
  // False when the wheel is not part of a vehicle.
  bool getWorldPose(Vec3& position, Quat& rotation) const;
  // The body the wheel belongs to, or null.
  Rigidbody* attachedRigidbody() const;

  static void bind(Binder<WheelCollider>& b);

 private:
  friend class PhysicsWorld;
  struct Link {
    PhysicsWorld* world = nullptr;
    physics_detail::Object* body = nullptr;
    int index = -1;  // wheel index in the body's vehicle
    bool pending = false;
    // The pose after the last step, as parts: most wheels are never asked for it.
    Vec3 chassisPosition{0, 0, 0};
    Quat chassisRotation = quatIdentity();
    Vec3 mount{0, 0, 0};  // top of the suspension, chassis space
    Vec3 down{0, -1, 0};  // suspension direction, chassis space
    float suspension = 0;  // length now
    float steering = 0;    // radians
    float spin = 0;        // radians about the axle
  };
  PerInstance<Link> link_;
};

}  // namespace rh
