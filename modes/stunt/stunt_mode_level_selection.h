#pragma once
// The menu's stunt level grid: a lock on every level past the unlocked
// frontier and the highlight on the level chosen last.
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class StuntModeLevelSelection final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "StuntModeLevelSelection";
  std::vector<Ref<GameObject>> locks;  // one per level
  std::vector<Ref<GameObject>> glows;  // one per level
  int current = 0;                     // "StuntLevelsUnlocked" when the grid started
  int currentLevelNum = 0;             // "StuntSelectedLevel" when the grid started
  static inline RunStatic<int> level{0};  // not used

  void onStart() override;
  // Stores one more unlocked level; the locks change when the grid starts again.
  void Unlock_Stunt_Level();

  static void bind(auto& b) {
    using T = StuntModeLevelSelection;
    b.field("locks", &T::locks).field("glows", &T::glows).field("current", &T::current).field(
        "currentLevelNum", &T::currentLevelNum);
    b.op("Unlock_Stunt_Level", &T::Unlock_Stunt_Level);
  }
};

}  // namespace rh
