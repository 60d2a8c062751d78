// The behaviours of this folder, one line each.
#include "cameras/camera_animation.h"
#include "cameras/camera_controller_script.h"
#include "cameras/camera_orbit.h"
#include "cameras/camera_switching_script.h"
#include "cameras/full_screen_map_show.h"
#include "cameras/garage_camera.h"
#include "cameras/map_cameras.h"
#include "cameras/rig_companions.h"
#include "cameras/smooth_follow.h"
#include "level/game_master.h"  // completes the rig's Ref<GameMaster> for its binding
#include "platform/data/binding.h"

namespace rh {

// A new behaviour of this folder needs its header included above and a line here, where its class
// must be complete. Classes such as CameraOrbit supply a static kTypeName and a bind that names
// their fields; some, like SmoothFollow, also name methods there as ops.
void registerCamerasTypes(Registry& r) {
  registerType<CameraControllerScript>(r);
  registerType<CameraAnimation>(r);
  registerType<CameraExitAnim>(r);
  registerType<TrainEngFalseOncabinCam>(r);
  registerType<WagonAnimCam>(r);
  registerType<DisablePanelActiveCam>(r);
  registerType<FullScreenMapShow>(r);
  registerType<cameraSwitchingScript>(r);
  registerType<SmoothFollow>(r);
  registerType<SmoothFollowScript>(r);
  registerType<SmoothFollow_trainSelection_new>(r);
  registerType<CameraOrbit>(r);
  registerType<CameraPinchZoom>(r);
  registerType<CameraZoom>(r);
}

}  // namespace rh
