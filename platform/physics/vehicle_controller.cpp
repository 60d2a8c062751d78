/*
 * Turns the driver's inputs into steering, motor and brake values on the wheels of the nearest
 * running Rigidbody, on this object or above it. Each physics step wakes that body, publishes its
 * speeds, limits the inputs, gathers the wheels again if the cache is stale, and then writes all
 * three values to each running wheel. Without a body the step ends early, and speeds and wheels
 * keep their last values.
 */
#include "platform/physics/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rh {

namespace {

void wheelsBelow(GameObject& g, const Rigidbody* body, std::vector<Ref<WheelCollider>>& out) {
  // A wheel attached to another body is left out, yet the walk still goes on below its object.
  for (const auto& c : g.components())
    if (auto* w = dynamic_cast<WheelCollider*>(c.get()); w && w->attachedRigidbody() == body) out.emplace_back(w);
  for (GameObject* child : g.children()) wheelsBelow(*child, body, out);
}

bool listed(const std::vector<Ref<WheelCollider>>& list, const WheelCollider* w) {
  for (const auto& r : list)
    if (r.get() == w) return true;
  return false;
}

}  // namespace

Rigidbody* VehicleController::body() const { return findRigidbody(gameObject()); }

void VehicleController::onPhysicsStep() {
  Rigidbody* rb = body();
  if (!rb) return;
  // A player's vehicle waits at its start for input without falling asleep,
  // so it sets off exactly as it would have from its springs.
  rb->wakeUp();
  const Vec3 v = rb->velocity;
  const Vec3 forward = rb->transform().forward();
  // Sideways and vertical motion count here but not in the forward speed: sliding sideways at 10
  // units/s gives 36 and 0.
  speedKmh = glm::length(v) * 3.6f;
  forwardSpeedKmh = glm::dot(v, forward) * 3.6f;

  // NaN would pass through std::clamp, so it becomes 0 first; an infinite input also gives 0, not
  // the limit.
  auto clampOr0 = [](float x, float lo, float hi) { return std::isfinite(x) ? std::clamp(x, lo, hi) : 0.0f; };
  // Reverse flips the sign, so throttle -1 with reverse set drives forwards.
  const float t = clampOr0(throttle, -1, 1) * (reverse ? -1.0f : 1.0f);
  const float b = clampOr0(brake, 0, 1);
  const float s = clampOr0(steer, -1, 1);
  float motor = t * maxMotorTorque;
  // No more drive once at the top speed in the direction of travel.
  if (speedKmh >= maxSpeed && motor * forwardSpeedKmh > 0) motor = 0;

  WheelCache& cache = *wheelCache_;
  const uint64_t stamp = world().orderStamp();
  // The body is compared too, as findRigidbody can return a different one when a Rigidbody stops
  // running.
  if (!cache.valid || cache.stamp != stamp || cache.body != rb) {
    cache.wheels.clear();
    wheelsBelow(rb->gameObject(), rb, cache.wheels);
    cache.stamp = stamp;
    cache.body = rb;
    cache.valid = true;
  }
  const Vec3 com = rb->centerOfMass;
  for (const Ref<WheelCollider>& ref : cache.wheels) {
    WheelCollider* w = ref.get();
    // Enabling or disabling a wheel leaves the world's order alone: asked here.
    if (!w || !w->isRunning()) continue;
    const Vec3 local = rb->transform().inverseTransformPoint(w->transform().position());
    // Measured in the body's space, since the controller may sit on a child. With the centre at z
    // 0, a wheel at 1.2 steers; one at 0 or -1.2 does not.
    const bool steered = steeredWheels.empty() ? local.z > com.z : listed(steeredWheels, w);
    const bool driven = drivenWheels.empty() || listed(drivenWheels, w);
    w->steerAngle = steered ? s * maxSteerAngle : 0.0f;
    w->motorTorque = driven ? motor : 0.0f;
    w->brakeTorque = b * maxBrakeTorque;
  }
}

void VehicleController::bind(Binder<VehicleController>& b) {
  b.field("throttle", &VehicleController::throttle, checkFinite)
      .field("brake", &VehicleController::brake, checkFinite)
      .field("steer", &VehicleController::steer, checkFinite)
      .field("reverse", &VehicleController::reverse)
      .field("maxMotorTorque", &VehicleController::maxMotorTorque, checkNonNegative)
      .field("maxBrakeTorque", &VehicleController::maxBrakeTorque, checkNonNegative)
      .field("maxSteerAngle", &VehicleController::maxSteerAngle, checkNonNegative)
      .field("maxSpeed", &VehicleController::maxSpeed, checkNonNegative)
      .field("steeredWheels", &VehicleController::steeredWheels)
      .field("drivenWheels", &VehicleController::drivenWheels)
      .field("speedKmh", &VehicleController::speedKmh)
      .field("forwardSpeedKmh", &VehicleController::forwardSpeedKmh);
}

}  // namespace rh
