// The behaviours of this folder, one line each.
#include "driving/train_collision_script.h"
#include "level/game_master.h"
#include "level/level_failed.h"
#include "platform/data/binding.h"

namespace rh {

void registerLevelTypes(Registry& r) {
  registerType<GameMaster>(r);
  registerType<LevelFailed>(r);
}

}  // namespace rh
