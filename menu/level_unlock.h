#pragma once
// Lock marks of the level grids: the career grid's keeper, which follows the
// open-level rule every frame and can open a level from a button, the race
// grid's locks, and the race level buttons' glow.
#include <vector>

#include "platform/behaviour.h"
#include "platform/ui/graphic.h"

namespace rh {

class LevelUnlock final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelUnlock";
  static constexpr int kFirst = 2;   // the career levels with a lock mark
  static constexpr int kLast = 15;
  static inline RunStatic<Ref<LevelUnlock>> ins{Ref<LevelUnlock>()};
  // The lock mark on each career level button.
  Ref<GameObject> LockLevel2, LockLevel3, LockLevel4, LockLevel5, LockLevel6, LockLevel7, LockLevel8, LockLevel9,
      LockLevel10, LockLevel11, LockLevel12, LockLevel13, LockLevel14, LockLevel15;
  int leveltounlock = 0;  // the level Simple_Unlock_Level opens

  void onCreate() override;
  void onFrame() override;
  void Simple_Unlock_Level();
  void Unlocklevel_By_AD() {}

  // The lock mark of `level` (2..15), or nullptr.
  GameObject* lockOf(int level) const;

  static void bind(auto& b) {
    b.field("LockLevel2", &LevelUnlock::LockLevel2).field("LockLevel3", &LevelUnlock::LockLevel3);
    b.field("LockLevel4", &LevelUnlock::LockLevel4).field("LockLevel5", &LevelUnlock::LockLevel5);
    b.field("LockLevel6", &LevelUnlock::LockLevel6).field("LockLevel7", &LevelUnlock::LockLevel7);
    b.field("LockLevel8", &LevelUnlock::LockLevel8).field("LockLevel9", &LevelUnlock::LockLevel9);
    b.field("LockLevel10", &LevelUnlock::LockLevel10).field("LockLevel11", &LevelUnlock::LockLevel11);
    b.field("LockLevel12", &LevelUnlock::LockLevel12).field("LockLevel13", &LevelUnlock::LockLevel13);
    b.field("LockLevel14", &LevelUnlock::LockLevel14).field("LockLevel15", &LevelUnlock::LockLevel15);
    b.field("leveltounlock", &LevelUnlock::leveltounlock);
    b.op("Simple_Unlock_Level", &LevelUnlock::Simple_Unlock_Level).op("Unlocklevel_By_AD", &LevelUnlock::Unlocklevel_By_AD);
  }
};

// Opens the race grid's first "UnlockedRaceLevels" + 1 levels each time the
// grid is shown.
class UnlockRaceLevels final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "UnlockRaceLevels";
  std::vector<Ref<GameObject>> locks;  // index 0: the first race level

  void onEnable() override;
  static void bind(auto& b) { b.field("locks", &UnlockRaceLevels::locks); }
};

// A race level button: glows when it is the race level last chosen.
class LevelButton final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelButton";
  int Index = 0;  // the button's race level number
  Ref<Image> Lock;
  Ref<GameObject> glow;
  std::vector<Ref<GameObject>> locks;

  void onEnable() override;
  static void bind(auto& b) {
    b.field("Index", &LevelButton::Index).field("Lock", &LevelButton::Lock);
    b.field("glow", &LevelButton::glow).field("locks", &LevelButton::locks);
  }
};

// A level button's data for scene files; the 2D grid keeps its own locks.
class LevelButtonsControl final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelButtonsControl";
  int Index = 0;
  Ref<Image> Lock;

  static void bind(auto& b) { b.field("Index", &LevelButtonsControl::Index).field("Lock", &LevelButtonsControl::Lock); }
};

}  // namespace rh
