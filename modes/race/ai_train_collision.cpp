/*
 * Starts the rival through AiRaceTrain's static counter, so no reference to that train is needed,
 * and switches the lamps.
 */
#include "modes/race/ai_train_collision.h"

#include "driving/contact.h"
#include "modes/race/ai_race_train.h"

namespace rh {

void AiTrainCollision::onTriggerEnter(Collider& other) {
  if (!driving::objectOf(other).compareTag("TrackBusy")) return;
  AiRaceTrain::counter = 1;
  if (GameObject* red = RedLight.get()) red->setActive(false);
  if (GameObject* green = GreenLight.get()) green->setActive(true);
}

}  // namespace rh
