// The behaviours of this folder, one line each.
#include "modes/stunt/follow_camera_stunt_mode.h"
#include "modes/stunt/levels_stunt.h"
#include "modes/stunt/stunt_mode_controller.h"
#include "modes/stunt/stunt_mode_level_selection.h"
#include "modes/stunt/vehicle_hold_controls.h"
#include "platform/data/binding.h"

namespace rh {

// Hands this folder's behaviours to the registry one by one. Nothing here discovers types, so a
// new behaviour needs both its include and its own line.
void registerStuntTypes(Registry& r) {
  registerType<StuntModeController>(r);
  registerType<LevelsStunt>(r);
  registerType<StuntModeLevelSelection>(r);
  registerType<FollowCameraStuntMode>(r);
  registerType<VehicleHoldControls>(r);
}

}  // namespace rh
