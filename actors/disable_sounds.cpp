/*
 * Runs one table of member-pointer pairs in two passes: the first fills the sources from their
 * objects, the second stops them. The first pass happens once per instance, the second at every
 * enabling.
 */
#include "actors/disable_sounds.h"

namespace rh {

// Horns, then brakes: the order in which they are stopped.
const std::array<DisableSounds::Pair, 16> DisableSounds::kPairs = {{
      {&DisableSounds::hornSounds1, &DisableSounds::hornSound1},
      {&DisableSounds::hornSounds2, &DisableSounds::hornSound2},
      {&DisableSounds::hornSounds3, &DisableSounds::hornSound3},
      {&DisableSounds::hornSounds4, &DisableSounds::hornSound4},
      {&DisableSounds::hornSounds5, &DisableSounds::hornSound5},
      {&DisableSounds::hornSounds6, &DisableSounds::hornSound6},
      {&DisableSounds::hornSounds7, &DisableSounds::hornSound7},
      {&DisableSounds::hornSounds8, &DisableSounds::hornSound8},
      {&DisableSounds::brakeSounds, &DisableSounds::brakeSound},
      {&DisableSounds::brakeSounds2, &DisableSounds::brakeSound2},
      {&DisableSounds::brakeSounds3, &DisableSounds::brakeSound3},
      {&DisableSounds::brakeSounds4, &DisableSounds::brakeSound4},
      {&DisableSounds::brakeSounds5, &DisableSounds::brakeSound5},
      {&DisableSounds::brakeSounds6, &DisableSounds::brakeSound6},
      {&DisableSounds::brakeSounds7, &DisableSounds::brakeSound7},
      {&DisableSounds::brakeSounds8, &DisableSounds::brakeSound8}
}};

void DisableSounds::onEnable() {
  // The flag is never cleared, so an object assigned after the first enabling does not have its
  // source looked up.
  if (!*lookedUp_) {
    *lookedUp_ = true;
    // An empty object reference leaves its source as the scene data set it, and the loop below
    // still stops that source.
    for (const Pair& p : kPairs)
      if (GameObject* o = (this->*p.object).get()) this->*p.source = o->getComponent<AudioSource>();
  }
  for (const Pair& p : kPairs)
    if (AudioSource* s = (this->*p.source).get()) s->stop();
}

}  // namespace rh
