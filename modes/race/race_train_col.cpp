/*
 * Sorts what the rival touches by tag into a stop order, a finish mark or a checkpoint count.
 */
#include "modes/race/race_train_col.h"

#include "driving/contact.h"

namespace rh {

void RaceTrainCol::onTriggerEnter(Collider& other) {
  GameObject& hit = driving::objectOf(other);
  if (hit.compareTag("RaceTrainStop")) {
    AiRaceTrain::counter = 2;
    // Stop and finish triggers are destroyed, so each acts once; a "points" trigger stays in
    // place.
    world().destroy(&hit);
  } else if (hit.compareTag("Racewin")) {
    AITraincounter = 1;
    engine().log().debug("AI Train Counter Click");
    world().destroy(&hit);
  } else if (hit.compareTag("points")) {
    ++AITrainpoints;
    engine().log().debug("Ai col");
  }
}

}  // namespace rh
