#include "cameras/garage_camera.h"

#include "cameras/follow_step.h"
#include "progress/keys.h"

namespace rh {

void SmoothFollow_trainSelection_new::onEnable() { train_no = Keys::storedTruckSelected(); }

void SmoothFollow_trainSelection_new::onPhysicsStep() {
  if (train_no < 0 || train_no >= int(target.size())) return;
  const Transform* model = target[size_t(train_no)].get();
  if (!model) return;
  const float dt = deltaTime();
  const Vec3 goal = model->position();
  Transform& cam = transform();
  const float heading = lerpAngle(cam.eulerAngles().y, camera_rotaion, rotationDamping * dt);
  const float y = lerpClamped(cam.position().y, goal.y + height, heightDamping * dt);
  // Pulled toward the model by the step's fraction, then set back by the full
  // distance every step: the camera rests distance / step time behind it.
  const Vec3 toward = glm::mix(cam.position(), goal, clamp01(dt));
  Vec3 pos = toward - headingRotation(heading) * kForward * distance;
  pos.y = y;
  cam.setPosition(pos);
  cam.lookAt(goal);
}

void SmoothFollow_trainSelection_new::next_train() {
  if (train_no > kLastTrain - 1) return;
  camera_rotaion = 40;
  if (++train_no == kLastTrain) camera_rotaion = -30;
}

void SmoothFollow_trainSelection_new::pre_Train() {
  if (train_no < 1) return;
  camera_rotaion = -30;
  if (--train_no == 0) camera_rotaion = 40;
}

}  // namespace rh
