// The behaviours of this folder, one line each.
#include "driving/bezier_follow.h"
#include "driving/bogy_bf.h"
#include "driving/bogy_controller.h"
#include "driving/boost_state.h"
#include "driving/junction_decision.h"
#include "driving/path_o.h"
#include "driving/respawn_train.h"
#include "driving/road_sign_indicators.h"
#include "driving/route.h"
#include "driving/track_messages.h"
#include "driving/traffic_car_collision.h"
#include "driving/train_collision_script.h"
#include "driving/train_collision_script2.h"
#include "driving/train_move.h"
#include "driving/train_rcc_sounds.h"
#include "driving/wreck_push.h"
#include "modes/race/ai_race_train.h"
#include "platform/data/binding.h"

namespace rh {

// Each call instantiates registerType for one class, which is why the headers with the full class
// definitions are included above. A new behaviour in this folder needs both its include and a line
// here.
void registerDrivingTypes(Registry& r) {
  registerType<TrainMove>(r);
  registerType<TrainRCCSounds>(r);
  // Has no fields to bind, but is listed because scenes carry it.
  registerType<BoostState>(r);
  registerType<TrainCollisionScript>(r);
  registerType<TrainCollisionScript2>(r);
  registerType<TrafficCarCollision>(r);
  registerType<JunctionDecision>(r);
  // This type and the next two share track_messages.h; registration goes by class, so each still
  // has its own line.
  registerType<TrainStopPoint>(r);
  registerType<SpeedLimitUIfALSE>(r);
  registerType<MsgPanels>(r);
  registerType<RoadSignIndicators>(r);
  registerType<TrainAfterCollision>(r);
  registerType<TrainAfterCollision2>(r);
  registerType<RespawnTrain>(r);
  registerType<BezierFollow>(r);
  // The three car positions are distinct classes made from one template, with the type names
  // bogyBF, bogyBF2 and bogyBF3, so registering one does not cover the others.
  registerType<bogyBF>(r);
  registerType<bogyBF2>(r);
  registerType<bogyBF3>(r);
  registerType<bogyController>(r);
  registerType<Route>(r);
  registerType<PathO>(r);
}

}  // namespace rh
