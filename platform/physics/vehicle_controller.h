#pragma once
// Driver of a wheeled body (the stunt mode's train-shaped vehicle): turns
// throttle, brake, steer and reverse into the motor torque, brake torque and
// steer angle of its WheelColliders at each physics step. Road cars driven by
// their own AI set the wheels directly instead and need no controller.
#include <vector>

#include "platform/core/object.h"
#include "platform/core/per_instance.h"
#include "platform/data/binding.h"
#include "platform/physics/wheel_collider.h"

namespace rh {

class Rigidbody;

class VehicleController final : public Component {
 public:
  // Inputs.
  float throttle = 0;    // -1..1; negative drives backwards
  float brake = 0;       // 0..1
  float steer = 0;       // -1..1, positive right
  bool reverse = false;  // drive backwards at positive throttle
  // Set-up.
  float maxMotorTorque = 1500;  // N·m per driven wheel
  float maxBrakeTorque = 3000;  // N·m per wheel
  float maxSteerAngle = 30;     // degrees
  float maxSpeed = 120;         // km/h; no motor torque above it
  std::vector<Ref<WheelCollider>> steeredWheels;  // empty: the wheels ahead of the centre of mass
  std::vector<Ref<WheelCollider>> drivenWheels;   // empty: every wheel
  // Output of the last step.
  float speedKmh = 0;  // speed of the body, km/h (always >= 0)
  float forwardSpeedKmh = 0;  // along the body's forward axis, negative backwards

  void onPhysicsStep() override;

  static void bind(Binder<VehicleController>& b);

 private:
  Rigidbody* body() const;
  // The wheels under the body, gathered again only when the world's objects
  // change: a vehicle carrying a detailed body (the stunt mode's train looks)
  // has hundreds of parts to walk, which had been done every step.
  struct WheelCache {
    std::vector<Ref<WheelCollider>> wheels;
    const Rigidbody* body = nullptr;
    uint64_t stamp = 0;
    bool valid = false;
  };
  PerInstance<WheelCache> wheelCache_;
};

}  // namespace rh
