// The behaviours of this folder, one line each.
#include "actors/ai_car_script.h"
#include "actors/ai_wheel_script.h"
#include "actors/deer_run.h"
#include "actors/follow_nav.h"
#include "actors/followers.h"
#include "actors/jeep_push.h"
#include "actors/lamp_blinker.h"
#include "platform/data/binding.h"

namespace rh {

void registerActorsTypes(Registry& r) {
  registerType<LampBlinker>(r);
  registerType<AICarScript>(r);
  registerType<DeerRun>(r);
  registerType<JeepPush>(r);
  registerType<FollowScript, AICarScript>(r);
  registerType<AIWheelScript>(r);
  registerType<JeepPushCharacter>(r);
  registerType<FollowNav>(r);
  registerType<AiWayPointIncrement>(r);
  registerType<PassangerBuggy1Move>(r);
  registerType<HeliFollow>(r);
  registerType<BuggyFollow>(r);
}

}  // namespace rh
