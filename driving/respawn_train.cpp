/*
 * Stores the pose of the last checkpoint trigger and, on a reset, moves the train there and holds
 * its body kinematic until the delayed TurnOffKinematic.
 */
#include "driving/respawn_train.h"

#include "driving/contact.h"

namespace rh {

void RespawnTrain::onTriggerEnter(Collider& other) {
  const GameObject& o = driving::objectOf(other);
  if (o.compareTag("startingpoint")) {
    // The pose is the trigger object's, not the train's, so the marker's placement and facing
    // decide how the train returns.
    newPos = o.transform().position();
    newRotation = o.transform().rotation();
  } else if (o.compareTag("GameOver")) {
    invoke(&RespawnTrain::ReturnAfterFirstFall, 0);
  }
}

void RespawnTrain::OnReset() {
  transform().setPositionAndRotation(newPos, newRotation);
  if (Rigidbody* body = getComponent<Rigidbody>()) body->makeKinematic(true);
  invoke(&RespawnTrain::TurnOffKinematic, 0.001f);
}

}  // namespace rh
