/*
 * Decides whether a level is open from its number and, for 2 to 15 and 17 to 20, from keys read at
 * call time.
 */
#include "menu/level_rules.h"

#include "progress/keys.h"

namespace rh {

bool IsOpen(int level) {
  if (level == 1 || level == 16) return true;
  if (level >= 2 && level <= 15) {
    const int kind = Keys::TrainDB.get();
    return (kind == 0 && Keys::UnlockedLevel.get(level) == 1) || (kind == 1 && Keys::CUnlockedLevel.get(level) == 1);
  }
  if (level >= 17 && level <= 20) return Keys::UnlockedLevel.get(level) == 1;
  return false;
}

}  // namespace rh
