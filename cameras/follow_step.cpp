/*
 * Moves a camera one damped step after a target. followStep eases heading and height separately,
 * rebuilds the position from them and then aims at the target; both blends go through clamp01, so
 * a long frame can reach the goal but not pass it.
 */
#include "cameras/follow_step.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"

namespace rh {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float lerpClamped(float from, float to, float t) { return from + (to - from) * clamp01(t); }

float lerpAngle(float from, float to, float t) {
  // From 350 to 10 the gap is -340, which becomes 20 below, so the turn runs forward through 360.
  float gap = std::fmod(to - from, 360.0f);
  if (gap < 0) gap += 360.0f;
  if (gap > 180.0f) gap -= 360.0f;
  return from + gap * clamp01(t);
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
  if (glm::length(direction) < 1e-6f) return quatIdentity();
  // glm's quatLookAt looks down -z; our forward is +z (as Transform::lookAt).
  return glm::quatLookAtLH(glm::normalize(direction), up);
}

void followStep(Transform& camera, const Transform& target, const FollowParams& p, float dt) {
  const Vec3 goal = target.position();
  const float wantedHeading = target.eulerAngles().y;
  const float wantedHeight = goal.y + p.height;
  const float heading = lerpAngle(camera.eulerAngles().y, wantedHeading, p.rotationDamping * dt);
  const float height = lerpClamped(camera.position().y, wantedHeight, p.heightDamping * dt);
  Vec3 pos = goal - headingRotation(heading) * kForward * p.distance;
  pos.y = height;
  camera.setPosition(pos);
  camera.lookAt(goal);
}

}  // namespace rh
