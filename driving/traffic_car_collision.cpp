/*
 * Turns contact with an object tagged "Player", as trigger or solid hit, into a timed crash. Both
 * callbacks meet in hitPlayer, which schedules DelayTrafficAccident, and that in turn schedules
 * the failure flag.
 */
#include "driving/traffic_car_collision.h"

#include "driving/contact.h"
#include "driving/crash_effects.h"
#include "platform/physics/rigidbody.h"

namespace rh {

void TrafficCarCollision::onTriggerEnter(Collider& other) {
  if (driving::tagged(other, "Player")) hitPlayer();
}

void TrafficCarCollision::onCollisionEnter(const Collision& c) {
  if (driving::tagged(c, "Player")) hitPlayer();
}

void TrafficCarCollision::hitPlayer() {
  for (const Ref<AICarScript>& car : AICarScriptArray) {
    if (AICarScript* a = car.get()) a->setEnabled(false);
    driving::show(Radio, false);
    driving::show(pauseBtn, false);
    engine().log().debug("radio is inactive");
  }
  invoke(&TrafficCarCollision::DelayTrafficAccident, 0.2f);
}

void TrafficCarCollision::DelayTrafficAccident() {
  if (Rigidbody* body = getComponent<Rigidbody>()) body->addForce(Vec3{0, 1000, 1000});
  driving::sparkAt(world(), Metal_effectTemplate, MetalEffectPos);
  driving::playOnce(*this, MetalSound, 0.5f);
  driving::releaseWreck(DupPlayerTrain);
  driving::show(TrainManager, false);
  // The delay counts from the wreck, so the flag rises about 6.7 s after the touch (0.2 + 6.5).
  invoke(&TrafficCarCollision::LevelFailDelay, 6.5f);
}

}  // namespace rh
