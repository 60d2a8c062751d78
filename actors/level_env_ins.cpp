#include "actors/level_env_ins.h"

#include "platform/device/device.h"
#include "progress/keys.h"

namespace rh {

Routine LevelEnvIns::showSpinner() {
  if (engine().hasDevice()) engine().device().setActivityIndicator(true, kLargeInverseStyle);
  co_await wait::nextFrame();
}

void LevelEnvIns::DelayCall() {
  if (GameObject* panel = LoadingPanel.get()) panel->setActive(false);
  if (engine().hasDevice()) engine().device().setActivityIndicator(false, 0);
  if (Keys::AchivementUnlocked.get() == 1) {
    if (GameObject* msg = AchievemntPanelMsG.get()) msg->setActive(true);
    Keys::AchivementUnlocked.set(0);
  }
}

}  // namespace rh
