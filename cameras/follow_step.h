#pragma once
// The chase step every follow camera shares (the rig's main camera, the
// race's, the stunt vehicle's): the camera trails its target at a fixed
// distance behind the target's heading and a fixed height above it, turning
// and rising with damping, and looks at it. Also the small angle helpers the
// garage camera uses for its own variant.
#include "platform/core/math.h"

namespace rh {

class Transform;

struct FollowParams {
  float distance = 10;        // units behind the target along the new heading
  float height = 5;           // units above the target
  float rotationDamping = 0;  // fraction of the heading gap closed per second
  float heightDamping = 0;    // fraction of the height gap closed per second
};

// One update of `camera` after `target`; dt is the frame (or step) time.
void followStep(Transform& camera, const Transform& target, const FollowParams& p, float dt);

float clamp01(float v);
// `from` moved toward `to` by the fraction t (clamped), the short way round:
// the gap is first brought into -180..180 degrees.
float lerpAngle(float from, float to, float t);
float lerpClamped(float from, float to, float t);
// The rotation whose forward (+z) points along `direction`; identity for a zero direction.
Quat lookRotation(const Vec3& direction, const Vec3& up = kUp);
// A rotation about the vertical axis only.
inline Quat headingRotation(float degrees) { return quatFromEuler({0, degrees, 0}); }

}  // namespace rh
