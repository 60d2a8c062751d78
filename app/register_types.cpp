#include "app/register_types.h"

#include "app/timer_probe.h"

#include "platform/anim/anim_types.h"
#include "platform/audio/audio_types.h"
#include "platform/data/binding.h"
#include "platform/nav/nav_mesh.h"
#include "platform/path/path_package.h"
#include "platform/physics/physics.h"
#include "platform/render/render_types.h"
#include "platform/tween/tween.h"
#include "platform/ui/register_ui_types.h"

namespace rh {

// Generated from the game folders' type lists (cmake/game.cmake).
void registerGameTypes(Registry& r);

void registerAllTypes() {
  Registry& r = Registry::instance();
  registerCoreTypes(r);
  registerPathTypes(r);
  registerPhysicsTypes(r);
  registerNavTypes(r);
  registerAudioTypes(r);
  registerAnimTypes(r);
  registerRenderTypes(r);
  registerTweenTypes(r);
  registerUiTypes(r);
  registerGameTypes(r);
  // Scripted timing checks need a delayed call the executable knows.
  registerType<TimerProbe>(r);
}

}  // namespace rh
