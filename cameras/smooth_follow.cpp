#include "cameras/smooth_follow.h"

#include "level/game_master.h"
#include "progress/keys.h"

namespace rh {

void SmoothFollow::onEnable() {
  // Career levels are levels 1 to 15; level N is at build index N + 1.
  const int level = engine().scenes().activeIndex() - 1;
  if (GameMaster::_instance.get() && level >= 1 && level <= 15) target = Target1;
  if (Keys::CareerModeSelect.get() == 1)
    if (GameObject* pose = camNewPos.get())
      transform().setPositionAndRotation(pose->transform().position(), pose->transform().rotation());
}

void SmoothFollow::onLateFrame() {
  if (Transform* t = target.get())
    followStep(transform(), *t, {distance, height, rotationDamping, heightDamping}, deltaTime());
}

}  // namespace rh
