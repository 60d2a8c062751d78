#include "cameras/smooth_follow.h"

#include "level/game_master.h"
#include "level/level_numbers.h"
#include "progress/keys.h"

namespace rh {

void SmoothFollow::onEnable() {
  // Career levels are levels 1 to 15 (by level number, not build index).
  if (GameMaster::_instance.get() && levels::inRange(levels::current(), 1, 15)) target = Target1;
  if (Keys::CareerModeSelect.get() == 1)
    if (GameObject* pose = camNewPos.get())
      transform().setPositionAndRotation(pose->transform().position(), pose->transform().rotation());
}

void SmoothFollow::onLateFrame() {
  if (Transform* t = target.get())
    followStep(transform(), *t, {distance, height, rotationDamping, heightDamping}, deltaTime());
}

}  // namespace rh
