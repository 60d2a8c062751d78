/*
 * Paints the level grid once at start from two stored keys: the unlocked count decides the locks,
 * the selected level decides the one glow left on.
 */
#include "modes/stunt/stunt_mode_level_selection.h"

#include "modes/stunt/stunt_index.h"
#include "progress/keys.h"

namespace rh {

void StuntModeLevelSelection::onStart() {
  current = Keys::StuntLevelsUnlocked.get();
  currentLevelNum = stunt::checkedIndex(engine().log(), "StuntModeLevelSelection", "StuntSelectedLevel",
                                        Keys::StuntSelectedLevel.get(), glows.size());
  // The frontier level itself is open: with current 2, locks 0 to 2 hide and 3 onward show.
  for (size_t i = 0; i < locks.size(); ++i)
    if (GameObject* lock = locks[i].get()) lock->setActive(int(i) > current);
  for (const Ref<GameObject>& g : glows)
    if (GameObject* glow = g.get()) glow->setActive(false);
  if (!glows.empty())
    if (GameObject* glow = glows[size_t(currentLevelNum)].get()) glow->setActive(true);
}

// current is not raised, so a second call stores the same number.
void StuntModeLevelSelection::Unlock_Stunt_Level() { Keys::StuntLevelsUnlocked.set(current + 1); }

}  // namespace rh
