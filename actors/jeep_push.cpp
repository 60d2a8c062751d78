#include "actors/jeep_push.h"

#include "actors/mover_steps.h"
#include "platform/physics/collider.h"

namespace rh {
namespace {

constexpr float kTurnRate = 9;  // slerp factor per second of frame time

void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}

}  // namespace

void JeepPush::onStart() {
  counter = kMoving;
  anim = getComponent<Animator>();
  if (!_me) _me = &transform();
}

void JeepPush::onFrame() {
  if (counter != kMoving) return;
  const Transform* target = Target1.get();
  if (!target) return;
  Transform& self = transform();
  const Vec3 to = target->position() - self.position();
  const float step = speed * deltaTime();
  const float left = glm::length(to);
  self.setPosition(left <= step || left == 0 ? target->position() : self.position() + to / left * step);
  if (Transform* me = _me.get()) actors::turnHeadingToward(*me, target->position(), deltaTime() * kTurnRate);
}

void JeepPush::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Traffic")) return;
  counter = kStopped;
  show(RedLight, false);
  show(GreenLight, true);
}

void JeepPushCharacter::onStart() {
  anim = getComponent<Animator>();
  if (!_me) _me = &transform();
}

void JeepPushCharacter::onFrame() {
  const JeepPush* jeep = JeepPushScript.get();
  if (jeep && jeep->counter == JeepPush::kStopped)
    if (Animator* a = anim.get()) a->setBool("IdleAnim", true);
}

}  // namespace rh
