// The behaviours of this folder, one line each.
#include "driving/boost_state.h"
#include "driving/train_collision_script.h"
#include "driving/train_collision_script2.h"
#include "driving/train_move.h"
#include "driving/train_rcc_sounds.h"
#include "modes/race/ai_race_train.h"
#include "platform/data/binding.h"

namespace rh {

void registerDrivingTypes(Registry& r) {
  registerType<TrainMove>(r);
  registerType<TrainRCCSounds>(r);
  registerType<BoostState>(r);
  registerType<TrainCollisionScript>(r);
  registerType<TrainCollisionScript2>(r);
}

}  // namespace rh
