// The behaviours of this folder, one line each.
#include "driving/train_collision_script.h"
#include "level/coin_collection_script.h"
#include "level/game_master.h"
#include "level/level_complete_trigger.h"
#include "level/level_failed.h"
#include "level/result_displays.h"
#include "level/success_fail.h"
#include "level/timer.h"
#include "platform/data/binding.h"
#include "platform/data/static_registry.h"

namespace rh {

// Adds the level behaviours to the registry the caller passes in, one template call per class,
// then registers a single GameMaster static under a dotted class and member name. A further
// behaviour needs its own call and its header above, since registerType takes the class as a
// template argument.
void registerLevelTypes(Registry& r) {
  registerType<GameMaster>(r);
  registerType<LevelFailed>(r);
  registerType<LevelCompleteTrigger>(r);
  registerType<CoinCollectionScript>(r);
  registerType<SuccessFail>(r);
  registerType<CheckStars>(r);
  registerType<AnimateStars>(r);
  registerType<StarsByLevels>(r);
  registerType<StarsSound>(r);
  registerType<Coins>(r);
  registerType<CurrentNoGet>(r);
  registerType<Timer>(r);
  registerStatic("GameMaster.ShowingLevelStartingAdbool", GameMaster::ShowingLevelStartingAdbool);
}

}  // namespace rh
