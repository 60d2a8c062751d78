/*
 * Eases a camera toward one of four targets while it looks at another object. The buttons change
 * CurrentTarget, onFrame copies the matching reference into CamerTarget, and onPhysicsStep moves
 * toward what that holds; an empty reference skips only its own half of the step.
 */
#include "cameras/camera_switching_script.h"

#include "cameras/follow_step.h"

namespace rh {

const Ref<Transform>* cameraSwitchingScript::targetNo(int num) const {
  switch (num) {
    case 1: return &CameraTarget1;
    case 2: return &CameraTarget2;
    case 3: return &CameraTarget3;
    case 4: return &CameraTarget4;
    default: return nullptr;
  }
}

void cameraSwitchingScript::onFrame() {
  // A number outside 1 to 4 leaves the last target in place.
  if (const Ref<Transform>* t = targetNo(CurrentTarget)) CamerTarget = *t;
}

void cameraSwitchingScript::onPhysicsStep() {
  Transform& cam = transform();
  if (const Transform* t = CamerTarget.get())
    cam.setPosition(glm::mix(cam.position(), t->position() + dist, clamp01(Speed * deltaTime())));
  // Aimed after the move, so the view direction is taken from the new position.
  if (const Transform* look = LookTarget.get()) cam.lookAt(look->position());
}

void cameraSwitchingScript::swithCameraNext() {
  if (CurrentTarget > 3) {
    CurrentTarget = 1;
    CamerTarget = CameraTarget1;
  } else {
    ++CurrentTarget;
  }
}

void cameraSwitchingScript::swithCameraPrev() {
  if (CurrentTarget < 2) {
    CurrentTarget = 4;
    CamerTarget = CameraTarget4;
  } else {
    --CurrentTarget;
  }
}

void cameraSwitchingScript::SetCameraTarget(int num) {
  if (const Ref<Transform>* t = targetNo(num)) CamerTarget = *t;
}

}  // namespace rh
