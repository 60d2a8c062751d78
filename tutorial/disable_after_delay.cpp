#include "tutorial/disable_after_delay.h"

namespace rh {

void DisableAfterDelay::onStart() {
  if (GameObject* b = playButton.get()) b->setActive(false);
  startRoutine(offerPlay());
  engine().clock().setTimeScale(0);
}

// Real time: the game's own clock stands still behind this screen.
Routine DisableAfterDelay::offerPlay() {
  co_await wait::realSeconds(kPlayDelay);
  if (GameObject* b = playButton.get()) b->setActive(true);
}

void DisableAfterDelay::StartGame() {
  engine().clock().setTimeScale(1);
  if (GameObject* cam = animationCamera.get()) cam->setActive(true);
  gameObject().setActive(false);
}

}  // namespace rh
