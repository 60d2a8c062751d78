/*
 * Moves the menu train straight to its target, then keeps turning it toward its look point while
 * it stands. The second behaviour ends this with a delayed call that disables the first.
 */
#include "menu/train_move_menu.h"

#include "cameras/follow_step.h"

namespace rh {

namespace {
// Compared with a squared distance, which saves a root: arrival means closer than 0.00001 units.
constexpr float kArrivedSquared = 1e-10f;
}

void TrainMoveMenu::onStart() {
  counter = 1;
  if (!_me) _me = Ref<Transform>(&transform());
}

void TrainMoveMenu::onFrame() {
  const Transform* target = Target1.get();
  Transform* turned = _me.get();
  if (counter == 1 && target) {
    const Vec3 pos = transform().position();
    const Vec3 gap = target->position() - pos;
    const float length = glm::length(gap);
    const float stepLength = speed * deltaTime();
    // A step longer than the gap lands exactly on the target: at speed 10 a 0.02 s frame covers
    // 0.2, so a gap of 0.15 is closed without overshoot.
    transform().setPosition(length <= stepLength || length == 0 ? target->position() : pos + gap * (stepLength / length));
    if (turned) {
      turnToLook(*turned);
      // Keeps only the yaw, since the look rotation may also pitch the train.
      turned->setEulerAngles({0, turned->eulerAngles().y, 0});
    }
  }
  // Measured after the move, so the arriving frame already counts as 2 and turns the train a
  // second time below.
  if (target) {
    const Vec3 gap = transform().position() - target->position();
    if (glm::dot(gap, gap) < kArrivedSquared) counter = 2;
  }
  if (counter == 2 && turned) turnToLook(*turned);
}

void TrainMoveMenu::turnToLook(Transform& turned) {
  const Transform* look = TruckLook.get();
  if (!look) return;
  const Quat wanted = lookRotation(look->position() - turned.position());
  // A 0.02 s frame turns 0.18 of the remaining way; the clamp stops frames over 1/9 s from turning
  // past the goal.
  turned.setRotation(glm::slerp(turned.rotation(), wanted, clamp01(deltaTime() * kTurnRate)));
}

// Our delayed calls queue one call per invoke, so scheduling every frame would
// pile up a call a frame; one pending call gives the same first stop.
void TrainScriptFalseMenu::onFrame() {
  if (!isInvoking(&TrainScriptFalseMenu::UIDisable)) invoke(&TrainScriptFalseMenu::UIDisable, kStopDelay);
}

void TrainScriptFalseMenu::UIDisable() {
  if (TrainMoveMenu* m = TrainMoveMenuScript.get()) m->setEnabled(false);
}

}  // namespace rh
