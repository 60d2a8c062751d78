#include "menu/level_unlock.h"

#include <iterator>
#include <string>

#include "menu/level_rules.h"
#include "progress/keys.h"

namespace rh {

namespace {

// Writes the unlock of `level` as the grid's own unlock button does; false for
// a level it does not open (16 has no lock mark, others are not career levels).
bool writeUnlock(int level) {
  if (level >= 2 && level <= 11) {
    Keys::UnlockedLevel.set(level, 1);
    Keys::Completed.set(level - 1, 1);
    return true;
  }
  if (level >= 12 && level <= 14) {
    Keys::UnlockedLevel.set(level, 1);
    return true;
  }
  if (level == 15) {
    Keys::UnlockedLevel.set(15, 1);
    Keys::AchivementUnlocked.set(1);
    return true;
  }
  if (level == 16) Keys::AchivementUnlocked.set(1);
  return false;
}

}  // namespace

void LevelUnlock::onCreate() {
  ins = Ref<LevelUnlock>(this);
  Keys::UnlockedLevel.set(16, 1);
}

GameObject* LevelUnlock::lockOf(int level) const {
  static constexpr Ref<GameObject> LevelUnlock::* kLocks[] = {
      &LevelUnlock::LockLevel2,  &LevelUnlock::LockLevel3,  &LevelUnlock::LockLevel4,  &LevelUnlock::LockLevel5,
      &LevelUnlock::LockLevel6,  &LevelUnlock::LockLevel7,  &LevelUnlock::LockLevel8,  &LevelUnlock::LockLevel9,
      &LevelUnlock::LockLevel10, &LevelUnlock::LockLevel11, &LevelUnlock::LockLevel12, &LevelUnlock::LockLevel13,
      &LevelUnlock::LockLevel14, &LevelUnlock::LockLevel15};
  static_assert(std::size(kLocks) == kLast - kFirst + 1);
  if (level < kFirst || level > kLast) return nullptr;
  return (this->*kLocks[level - kFirst]).get();
}

void LevelUnlock::onFrame() {
  for (int level = kFirst; level <= kLast; ++level)
    if (GameObject* lock = lockOf(level)) lock->setActive(!IsOpen(level));
}

void LevelUnlock::Simple_Unlock_Level() {
  if (!writeUnlock(leveltounlock)) return;
  if (GameObject* lock = lockOf(leveltounlock)) lock->setActive(false);
}

void UnlockRaceLevels::onEnable() {
  const int u = Keys::UnlockedRaceLevels.get();
  engine().log().error(std::string(Keys::UnlockedRaceLevels.name) + " = " + std::to_string(u));
  // A stored count past the grid opens every level; the rest has no lock to hide.
  for (int i = 0; i <= u && i < static_cast<int>(locks.size()); ++i)
    if (GameObject* lock = locks[static_cast<size_t>(i)].get()) lock->setActive(false);
}

void LevelButton::onEnable() {
  if (GameObject* g = glow.get()) g->setActive(Index == Keys::SelectedRaceLevel.get());
}

}  // namespace rh
