/*
 * Sets the rival's speed on all its spline controllers each frame, as the shared counter directs.
 */
#include "modes/race/ai_race_train.h"

namespace rh {

float AiRaceTrain::speedFor(float playerSpeed) const {
  if (playerSpeed > kSlowAbove && playerSpeed <= kCopyUpTo) return playerSpeed;
  // A player at 12 gives 12 and at 19 gives 18; both 5 and 21 fall through to TrainSlowSpeed.
  if (playerSpeed > kCopyUpTo && playerSpeed <= kCapUpTo) {
    engine().log().debug("Max Speed Player");
    return kCopyUpTo;
  }
  return TrainSlowSpeed;
}

void AiRaceTrain::onStart() {
  counter = 0;
  setSpeeds(0);
}

void AiRaceTrain::onFrame() {
  if (counter == 1)
    setSpeeds(speedFor(Speed));
  else if (counter == 2)
    setSpeeds(0);
}

void AiRaceTrain::setSpeeds(float speed) {
  for (const Ref<SplineController>& c : splineController)
    if (SplineController* s = c.get()) s->Speed = speed;
}

}  // namespace rh
