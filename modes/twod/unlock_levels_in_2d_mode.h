#pragma once
// The locks of the menu's 2D level grid. Lock i covers the button of level
// i + 2 (index i + 1), so the first level is always open; a lock is hidden
// once that many levels have been won in order.
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "progress/keys.h"

namespace rh {

class UnlockLevelsIn2DMode final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "UnlockLevelsIn2DMode";
  std::vector<Ref<GameObject>> locks;
  int levelsIndex = 0;  // the stored count of 2D levels won, when last shown

  void onEnable() override {
    levelsIndex = Keys::UnlockedTrainManagerLevels.get();
    if (levelsIndex < 0 || levelsIndex > int(locks.size()) + 1) {
      engine().log().error(path() + ": UnlockLevelsIn2DMode: stored UnlockedTrainManagerLevels " +
                           std::to_string(levelsIndex) + " is out of range; showing it as 0");
      levelsIndex = 0;
    }
    for (int i = 0; i < int(locks.size()); ++i) {
      const bool open = i < levelsIndex;
      if (GameObject* lock = locks[i].get()) lock->setActive(!open);
      engine().log().debug((open ? "2dLevels_false_" : "2dLevels_Unlocked_true_") + std::to_string(levelsIndex));
    }
  }
  static void bind(auto& b) {
    b.field("locks", &UnlockLevelsIn2DMode::locks).field("levelsIndex", &UnlockLevelsIn2DMode::levelsIndex);
  }
};

}  // namespace rh
