// The behaviours of this folder, one line each.
#include "modes/race/ai_race_train.h"
#include "modes/race/ai_train_collision.h"
#include "modes/race/match_making.h"
#include "modes/race/profile_management.h"
#include "modes/race/race_manager.h"
#include "modes/race/race_rank_show.h"
#include "modes/race/race_train_col.h"
#include "modes/race/train_ai_controllerzz.h"
#include "platform/data/binding.h"
#include "platform/data/static_registry.h"

namespace rh {

// A new behaviour in this folder needs its own registerType line here, along with its header
// above.
void registerRaceTypes(Registry& r) {
  registerType<AiRaceTrain>(r);
  registerType<AiTrainCollision>(r);
  registerType<KVX::MatchMaking>(r);
  registerType<KVX::ProfileManagement>(r);
  registerType<RaceManager>(r);
  registerType<RaceRankShow>(r);
  registerType<RaceTrainCol>(r);
  registerType<TrainAiControllerzz>(r);
  // A static has no member pointer for bind to list, so it is registered here by name. The string
  // is not tied to the member: renaming one does not change the other.
  registerStatic("RaceManager.FromRaceMode", RaceManager::FromRaceMode);
  registerStatic("MatchMaking.current_Race_lvl_index", KVX::MatchMaking::current_Race_lvl_index);
}

}  // namespace rh
