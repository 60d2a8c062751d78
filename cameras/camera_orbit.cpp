/*
 * Orbits the camera around a target. onStart takes the angles from the current pose; onLateFrame
 * then adds mouse drag to the velocities, the velocities to the angles, and places the camera at
 * distance. Angles, velocities and distance carry over between frames.
 */
#include "cameras/camera_orbit.h"

#include <algorithm>

#include "cameras/follow_step.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"

namespace rh {

float CameraOrbit::ClampAngle(float angle, float min, float max) {
  // Only one turn is taken off: -370 becomes -10, which is then clamped to the limits.
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  return std::clamp(angle, min, max);
}

void CameraOrbit::onStart() {
  const Vec3 e = transform().eulerAngles();
  rotationYAxis = e.y;
  rotationXAxis = e.x;
  if (auto* body = getComponent<Rigidbody>()) body->freezeRotation = true;
}

void CameraOrbit::onLateFrame() {
  Transform* t = target.get();
  if (!t) return;
  const Input& in = engine().input();
  const float dt = deltaTime();
  if (in.getMouseButton(0)) {
    velocityX += xSpeed * in.getAxis("Mouse X") * distance * 0.02f;
    velocityY += ySpeed * in.getAxis("Mouse Y") * 0.02f;
  }
  rotationYAxis += velocityX;
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
  distance = std::clamp(distance - 5 * in.getAxis("Mouse ScrollWheel"), distanceMin, distanceMax);
  const Vec3 goal = t->position();
  // The camera has not moved yet, so the ray runs toward its position from the previous frame.
  pullInFrom(goal);
  const Quat rotation = quatFromEuler({rotationXAxis, rotationYAxis, 0});
  transform().setPositionAndRotation(goal + rotation * Vec3(0, 0, -distance), rotation);
  // Here smoothTime is a rate: at 2 and 0.02 s the velocity loses 4% a frame, so larger values
  // stop sooner.
  velocityX = lerpClamped(velocityX, 0, dt * smoothTime);
  velocityY = lerpClamped(velocityY, 0, dt * smoothTime);
}

void CameraOrbit::pullInFrom(const Vec3& from) {
  auto* physics = engine().service<PhysicsWorld>();
  const Vec3 line = transform().position() - from;
  const float length = glm::length(line);
  if (!physics || length < 1e-6f) return;
  RaycastHit hit;
  if (physics->raycast(from, line / length, length, hit)) distance -= hit.distance;
}

}  // namespace rh
