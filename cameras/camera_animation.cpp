/*
 * Plays scripted camera moves as chains of delayed calls. In the intro, onFrame flies toward the
 * first goal until the gap closes, then queues Target2Cam, which in turn queues Target3Cam. The
 * counter fields gate the per-frame work, and empty references skip their step.
 */
#include "cameras/camera_animation.h"

#include "cameras/follow_step.h"

namespace rh {

namespace {
void takePose(Transform& t, const Ref<GameObject>& pose) {
  if (GameObject* p = pose.get()) t.setPositionAndRotation(p->transform().position(), p->transform().rotation());
}
}  // namespace

void CameraAnimation::onEnable() {
  counter = 1;
  if (!_me) _me = &transform();
}

void CameraAnimation::onFrame() {
  const Transform* goal = Target1.get();
  if (!goal) return;
  if (counter == 1) fly(*goal);
  const Vec3 gap = transform().position() - goal->position();
  // The squared gap is under 1e-10 within 1e-5 units; MoveBool lets the arrival queue the next
  // pose only once.
  if (MoveBool && glm::dot(gap, gap) < 1e-10f) {
    counter = 2;
    invoke(&CameraAnimation::Target2Cam, kSecondPoseDelay);
    MoveBool = false;
  }
}

void CameraAnimation::fly(const Transform& goal) {
  Transform& self = transform();
  const Vec3 from = self.position();
  const Vec3 to = goal.position();
  const Vec3 gap = to - from;
  const float step = speed * deltaTime();
  const float left = glm::length(gap);
  // Landing exactly on the goal prevents overshoot and division by zero: at speed 10 and 0.02 s
  // the step is 0.2, so 0.15 left ends at the goal.
  self.setPosition(left <= step || left == 0 ? to : from + gap / left * step);
  Transform* turned = _me.get();
  if (!turned) return;
  if (const Transform* look = TruckLook.get()) {
    const Quat wanted = lookRotation(look->position() - turned->position());
    // The clamp makes any frame longer than 1/9 s turn fully instead of past the look.
    turned->setRotation(glm::slerp(turned->rotation(), wanted, clamp01(deltaTime() * kTurnRate)));
  }
  // The slerp can also pitch or roll; only the heading is kept.
  turned->setEulerAngles({0, turned->eulerAngles().y, 0});
}

void CameraAnimation::Target2Cam() {
  engine().log().debug("1");
  takePose(transform(), Target2);
  invoke(&CameraAnimation::Target3Cam, kThirdPoseDelay);
}

void CameraAnimation::Target3Cam() {
  engine().log().debug("2");
  takePose(transform(), Target3);
}

void CameraExitAnim::CamPos2() {
  if (GameObject* cam = CamAnimExit.get()) takePose(cam->transform(), CamTarget2);
}

void WagonAnimCam::onEnable() {
  counter = 1;
  if (!_me) _me = &transform();
  invoke(&WagonAnimCam::StopCall, kLookTime);
}

void WagonAnimCam::onFrame() {
  if (counter != 1) return;
  Transform* me = _me.get();
  const Transform* look = Target1.get();
  if (me && look) me->lookAt(look->position());
}

}  // namespace rh
