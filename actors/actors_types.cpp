// The behaviours of this folder, one line each.
#include "actors/ai_car_script.h"
#include "actors/ai_wheel_script.h"
#include "actors/background_music.h"
#include "actors/car_buggy_tex_change.h"
#include "actors/caustics_light.h"
#include "actors/deer_run.h"
#include "actors/disable_sounds.h"
#include "actors/fish_movement.h"
#include "actors/follow_nav.h"
#include "actors/followers.h"
#include "actors/jeep_push.h"
#include "actors/lamp_blinker.h"
#include "actors/level_env_ins.h"
#include "actors/parking_spot_offset.h"
#include "actors/radio_sound.h"
#include "actors/rotation.h"
#include "actors/wagon_anim.h"
#include "actors/water_fall_move.h"
#include "platform/data/binding.h"

namespace rh {

// Each type listed here must be complete at this point, so the headers that define them are
// included above. A behaviour added to the folder needs both its include and a line here.
void registerActorsTypes(Registry& r) {
  registerType<LampBlinker>(r);
  registerType<AICarScript>(r);
  registerType<DeerRun>(r);
  registerType<JeepPush>(r);
  // The second argument names the base. FollowScript::bind lists only the two horn fields and
  // HornPlayAgain, while topSpeed, the wheels and the rest are bound in AICarScript::bind.
  registerType<FollowScript, AICarScript>(r);
  registerType<AIWheelScript>(r);
  registerType<JeepPushCharacter>(r);
  registerType<FollowNav>(r);
  registerType<AiWayPointIncrement>(r);
  registerType<PassangerBuggy1Move>(r);
  registerType<HeliFollow>(r);
  registerType<BuggyFollow>(r);
  registerType<Rotation>(r);
  registerType<Rotation2>(r);
  registerType<Rotation3>(r);
  registerType<Rotation4>(r);
  registerType<WaterFallmOVE>(r);
  registerType<BackgroundMusic>(r);
  registerType<RadioSound>(r);
  registerType<WagonAnim>(r);
  registerType<CarBuggyTexChange>(r);
  // This and EnemyMovement are aliases of one template, Wanderer, told apart by the name array.
  // They are separate types, so each takes its own line.
  registerType<fishMovement>(r);
  registerType<EnemyMovement>(r);
  registerType<ParkingSpotOffset>(r);
  registerType<CausticsLight>(r);
  registerType<LevelEnvIns>(r);
  registerType<DisableSounds>(r);
}

}  // namespace rh
