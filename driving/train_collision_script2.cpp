/*
 * Answers tagged triggers for the second collision behaviour, using its own flags and counter.
 * Entering a trigger shows a message, starts actors or begins the rival crash, which continues
 * through DelayTrainActive to LevelFailDelay. Resting in "StopPoint" at zero speed records the
 * completed stop.
 */
#include "driving/train_collision_script2.h"

#include <string>

#include "driving/contact.h"
#include "driving/crash_effects.h"
#include "driving/driving_settings.h"
#include "platform/device/device.h"

namespace rh {

using driving::show;

void TrainCollisionScript2::onFrame() { engine().log().debug("i Val:" + std::to_string(i)); }

void TrainCollisionScript2::onTriggerStay(Collider& other) {
  const SplineController* c = TrainsplineController.get();
  // Without a controller the train does not count as standing, so no stop is recorded.
  if (c && c->Speed == 0 && driving::objectOf(other).compareTag("StopPoint")) {
    TrainStopBool = true;
    MissionCompleteBool = true;
  }
}

void TrainCollisionScript2::onTriggerEnter(Collider& other) {
  const GameObject& o = driving::objectOf(other);
  if (o.compareTag("MissionFailed")) {
    show(StationCrossUI, true);
    invoke(&TrainCollisionScript2::LevelFailDelay, 6.5f);
  } else if (o.compareTag("SpeedLimit")) {
    show(SpeedLimitUI, true);
  } else if (o.compareTag("TrackBusy")) {
    show(TrackBusyUI, true);
  } else if (o.compareTag("Deer")) {
    for (const Ref<DeerRun>& deer : DeerRunArray)
      if (DeerRun* d = deer.get()) d->setEnabled(true);
  } else if (o.compareTag("AiTrain")) {
    if (TrainAiControllerzz* rival = TrainAiControllerzzScript.get()) {
      // The rival's behaviour is enabled as well as flagged, whereas TrainCollisionScript sets
      // just the flag.
      rival->setEnabled(true);
      rival->AiTrainStartBool = true;
    }
  } else if (o.compareTag("TrackChange")) {
    show(TrackChangeRightButton, true);
  } else if (o.compareTag("TrackChnage1")) {
    engine().log().debug("Yess");
    if (i >= 0 && size_t(i) < TrackChangeButtons.size()) show(TrackChangeButtons[size_t(i)], true);
    // The count rises even when no button exists for it: with two buttons, a third trigger shows
    // nothing and leaves i at 3.
    ++i;
  } else if (o.compareTag("AiTrainCol")) {
    if (driving::vibrationOn()) engine().device().vibrate();
    driving::sparkAt(world(), Metal_effectTemplate, MetalEffectPos);
    driving::playOnce(*this, MetalSound, 0.5f);
    // Failure comes 7 s after the trigger: 0.5 s to the swap, then 6.5 s.
    invoke(&TrainCollisionScript2::DelayTrainActive, 0.5f);
  } else if (o.compareTag("trafficCar")) {
    show(TrackBusyUI, true);
    for (const Ref<AICarScript>& car : AICarScriptArray)
      if (AICarScript* a = car.get()) a->setEnabled(true);
  }
}

void TrainCollisionScript2::DelayTrainActive() {
  driving::releaseWreck(DupPlayerTrainPos);
  driving::releaseWreck(DupAITrainPos);
  show(AiTrainManager, false);
  show(TrainManager, false);
  invoke(&TrainCollisionScript2::LevelFailDelay, 6.5f);
}

// Swaps the player's train alone and leaves the rival untouched. No trigger here schedules it;
// bind also offers it by name.
void TrainCollisionScript2::DelayTrafficAccident() {
  driving::sparkAt(world(), Metal_effectTemplate, MetalEffectPos);
  driving::playOnce(*this, MetalSound, 0.5f);
  driving::releaseWreck(DupPlayerTrainPos);
  show(TrainManager, false);
  if (driving::vibrationOn()) engine().device().vibrate();
  invoke(&TrainCollisionScript2::LevelFailDelay, 6.5f);
}

}  // namespace rh
