/*
 * Hands the camera's settings and current target to the shared followStep once per late frame.
 */
#include "modes/stunt/follow_camera_stunt_mode.h"

#include "cameras/follow_step.h"

namespace rh {

void FollowCameraStuntMode::onLateFrame() {
  const Transform* t = target.get();
  if (!t) return;
  followStep(transform(), *t, FollowParams{distance, height, rotationDamping, heightDamping}, deltaTime());
}

}  // namespace rh
