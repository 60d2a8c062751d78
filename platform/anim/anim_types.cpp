/*
 * Adds the three animation components to the given registry, each under the name spelled out in
 * its call.
 */
#include "platform/anim/anim_types.h"

#include "platform/anim/animator.h"
#include "platform/anim/animator_poses.h"
#include "platform/anim/clip_player.h"

namespace rh {

void registerAnimTypes(Registry& registry) {
  registerType<Animator>("Animator", registry);
  registerType<AnimatorPoses>("AnimatorPoses", registry);
  registerType<ClipPlayer>("ClipPlayer", registry);
}

}  // namespace rh
