/*
 * Maps tags to reactions: entering a trigger starts actors, messages, junction windows or crashes,
 * while resting in one at zero speed records a station stop. Crashes run as a chain of delayed
 * calls: sparks and sound first, then the swap to wreck copies, then LevelFailDelay, which raises
 * MissionFailedBool. The stop flags feed back into TrainMove, which leaves the speed alone while
 * either is set. The counters i and j remember how many junctions were entered and how many array
 * rivals were started, so later steps depend on the triggers being passed in track order.
 */
#include "driving/train_collision_script.h"

#include "driving/contact.h"
#include "driving/crash_effects.h"
#include "driving/driving_settings.h"
#include "driving/train_collision_script2.h"
#include "driving/train_move.h"
#include "menu/menu_statics.h"
#include "platform/device/device.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"

namespace rh {

namespace {

using driving::show;

// An unset reference is skipped, so callers can stop optional sounds without a check of their own.
void stop(const Ref<AudioSource>& s) {
  if (AudioSource* a = s.get()) a->stop();
}
void stopSourceOn(const Ref<GameObject>& holder) {
  if (const GameObject* g = holder.get())
    if (AudioSource* a = g->getComponent<AudioSource>()) a->stop();
}
void hideImage(const Ref<Image>& image) {
  if (Image* im = image.get()) im->gameObject().setActive(false);
}
void vibrate() { engine().device().vibrate(); }
void vibrateIfWanted() {
  if (driving::vibrationOn()) vibrate();
}
// Arrows tinted red while no junction window is open.
Image* arrowAt(World& world, std::string_view path) {
  GameObject* o = world.findPath(path);
  Image* im = o ? o->getComponent<Image>() : nullptr;
  if (im) im->color = Color{1, 0, 0, 1};
  return im;
}

}  // namespace

void TrainCollisionScript::onStart() {
  driving::requireRef(*this, bool(TrainsplineController), "TrainsplineController");
  // An unset holder leaves the source field as it was, so a source assigned directly survives.
  auto take = [](const Ref<GameObject>& holder, Ref<AudioSource>& source) {
    if (const GameObject* g = holder.get()) source = g->getComponent<AudioSource>();
  };
  take(hornSounds, hornSound);
  take(brakeSounds, brakeSound);
  take(backgroundMusic, bgMusic);
}

void TrainCollisionScript::onEnable() {
  // The field is overwritten only when the path yields an image; otherwise the earlier reference
  // stays.
  if (Image* right = arrowAt(world(), "Canvas/PanelRaceBtnsPanel/ArrowIndiators/RightArrow")) RightIndicator = right;
  if (Image* left = arrowAt(world(), "Canvas/PanelRaceBtnsPanel/ArrowIndiators/LeftArrow")) LeftIndicator = left;
  hideImage(point_image_left);
  hideImage(point_image_right);
}

void TrainCollisionScript::onDisable() {
  // Pending steps are dropped on disable, so a failure scheduled earlier does not arrive while the
  // behaviour is off.
  cancelInvoke(&TrainCollisionScript::LevelFailDelay);
  cancelInvoke(&TrainCollisionScript::DelayTrafficAccident);
  cancelInvoke(&TrainCollisionScript::DelayTrainActiveMulti);
  cancelInvoke(&TrainCollisionScript::RightBoolFalse_Delay);
  cancelInvoke(&TrainCollisionScript::LeftBoolFalse_Delay);
}

void TrainCollisionScript::onFrame() {
  const SplineController* c = TrainsplineController.get();
  if (c && c->Speed > 0) hideImage(point_image_play);
}

void TrainCollisionScript::onTriggerStay(Collider& other) {
  const SplineController* c = TrainsplineController.get();
  // The exact comparison with 0 works because TrainMove sets the speed to exactly 0 on the frame
  // after a braking step has taken it to zero or below.
  if (!c || c->Speed != 0) return;
  const GameObject& o = driving::objectOf(other);
  if (o.compareTag("StopPoint")) {
    engine().log().debug("Stay");
    // Besides moving the speed bar to 0, this call sets the time scale back to 1.
    if (TrainMove* move = gameObject().getComponentInParent<TrainMove>()) move->BrakesApply_Click();
    // From here TrainMove::standingAtStation returns true, so neither lever nor brake changes the
    // speed any more.
    TrainStopBool = true;
    stop(brakeSound);
    stop(hornSound);
    MissionCompleteBool = true;
    vibrate();
    show(otherBGSound, false);
    stop(ComingStationsVoiceoverAudioSource);
    stop(bgMusic);
    show(backgroundMusic, false);
  } else if (o.compareTag("StopPointMulti")) {
    stop(brakeSound);
    stop(hornSound);
    if (TrainMove* move = world().findFirst<TrainMove>()) {
      // With the brake released and a ramp time of 0.2, the speed would change by 5 units per
      // second instead of 1. TrainMove puts the ramp back to 1 once its speed bar is above 0.15.
      move->ApplyBrakesBool = false;
      move->speedDelay = 0.2f;
    }
    // Holds the train until the flag is cleared, since TrainMove skips its speed control
    // meanwhile.
    TrainStopBoolMulti = true;
    TrainStopCounter = 1;
  }
}

void TrainCollisionScript::onTriggerEnter(Collider& other) {
  GameObject& o = driving::objectOf(other);
  if (o.compareTag("ComingStationVoiceOver")) {
    if (AudioSource* a = ComingStationsVoiceoverAudioSource.get(); a && !ComingStationsVoiceover_Sounds.empty())
      a->playOneShot(ComingStationsVoiceover_Sounds, 0.5f);
  }
  if (o.compareTag("breaklevel2") && MenuStatics::lvl_Index == 2 && !MenuStatics::goBacktoCareerLevelSelection) {
    // Time stands still while the brake hint shows; TrainMove::BrakesApply_Click starts it again.
    engine().clock().setTimeScale(0);
    if (Image* im = point_image_brake.get()) im->gameObject().setActive(true);
  }
  if (o.compareTag("points")) {
    engine().log().debug("player col");
    ++PlayerTrainPoints;
  }
  if (o.compareTag("Racewin")) {
    PlayerTraincounter = 1;
    // Destroying the goal object keeps it from being entered a second time.
    world().destroy(&o);
  }
  if (o.compareTag("MissionFailed")) {
    stop(hornSound);
    show(otherBGSound, false);
    stopSourceOn(trainEngineSound);
    stopSourceOn(trainIdleSound);
    stop(ComingStationsVoiceoverAudioSource);
    show(hornSounds, false);
    show(pauseBtn, false);
    show(StationCrossUI, true);
    // No wreck is staged here, so the failure follows after 2 s, against 7 s for a rival crash
    // (0.5 + 6.5).
    invoke(&TrainCollisionScript::LevelFailDelay, 2);
    vibrate();
    show(backgroundMusic, false);
    stop(bgMusic);
  }
  if (o.compareTag("CollScript2"))
    if (TrainCollisionScript2* second = CollisionScript2.get()) second->setEnabled(true);
  if (o.compareTag("SpeedLimit")) show(SpeedLimitUI, true);
  if (o.compareTag("AiTrain"))
    if (TrainAiControllerzz* rival = TrainAiControllerzzScript.get()) rival->AiTrainStartBool = true;
  // j is the index of the next rival to start and moves on only after one was started. With two
  // rivals it goes 0, 1, 2, and further triggers then do nothing.
  if (o.compareTag("AiTrainMulti") && j >= 0 && size_t(j) < TrainAiControllerScriptMulti.size()) {
    if (TrainAiControllerzz* rival = TrainAiControllerScriptMulti[size_t(j)].get()) {
      rival->AiTrainStartBool = true;
      ++j;
    }
  }
  if (o.compareTag("TrackBusy")) show(TrackBusyUI, true);
  if (o.compareTag("TrackChangeRight")) junctionEntered(true);
  if (o.compareTag("TrackChangeLeft")) junctionEntered(false);
  if (o.compareTag("AiTrainCol")) {
    crashEffect();
    invoke(&TrainCollisionScript::DelayTrainActive, 0.5f);
  }
  if (o.compareTag("AiTrainColMulti")) {
    show(pauseBtn, false);
    crashEffect();
    // The delayed step finds the rival through j - 1, the one started last.
    invoke(&TrainCollisionScript::DelayTrainActiveMulti, 0.5f);
  }
  if (o.compareTag("trafficCar"))
    for (const Ref<AICarScript>& car : AICarScriptArray)
      if (AICarScript* c = car.get()) c->setEnabled(true);
  if (o.compareTag("Deer"))
    for (const Ref<DeerRun>& deer : DeerRunArray)
      if (DeerRun* d = deer.get()) d->setEnabled(true);
  if (o.compareTag("PBuggy2"))
    if (JeepPush* jeep = JeepPushScript.get()) jeep->setEnabled(true);
}

// Opens the window for one side and schedules its closing 4 s later. i counts junctions of both
// sides together, so it must go up exactly once per junction trigger.
void TrainCollisionScript::junctionEntered(bool right) {
  (right ? TrackChangeRightBool : TrackChangeLefttBool) = true;
  ++i;
  if (right) invoke(&TrainCollisionScript::RightBoolFalse_Delay, 4);
  else invoke(&TrainCollisionScript::LeftBoolFalse_Delay, 4);
  // The first career level teaches the junction: time stops until left or right is pressed.
  if (MenuStatics::newLevelNo <= 1 && !MenuStatics::goBacktoCareerLevelSelection) {
    if (Image* hint = (right ? point_image_right : point_image_left).get()) hint->gameObject().setActive(true);
    // The freeze is queued with zero delay instead of being called directly from the trigger
    // handling.
    invoke(&TrainCollisionScript::timeScale_0, 0);
  }
}

void TrainCollisionScript::onCollisionEnter(const Collision& c) {
  auto sparkAtContact = [&] {
    // contact(0) may be read only when there is at least one contact. The rotation turns the
    // effect's up axis onto the surface normal, so the sparks leave the surface.
    if (c.contactCount > 0)
      driving::spark(world(), Metal_effectTemplate, c.contact(0).point, driving::fromToRotation(kUp, c.contact(0).normal));
  };
  if (driving::tagged(c, "Traffic")) {
    // Only the music ends in this branch; it schedules no failure.
    stop(bgMusic);
    show(backgroundMusic, false);
  } else if (driving::tagged(c, "trafficCar")) {
    if (JeepPush* jeep = JeepPushScript.get()) jeep->setEnabled(false);
    // The body is null when the thing hit has no rigid body, and the push is then left out.
    if (Rigidbody* body = c.rigidbody) body->addForce(Vec3{0, 50, 0});
    sparkAtContact();
    // The train is not swapped for a wreck here, so the failure comes directly after 3.5 s.
    invoke(&TrainCollisionScript::LevelFailDelay, 3.5f);
    vibrateIfWanted();
    stop(bgMusic);
    show(backgroundMusic, false);
  } else if (driving::tagged(c, "trainCol")) {
    stop(bgMusic);
    show(otherBGSound, false);
    show(backgroundMusic, false);
    show(pauseBtn, false);
    sparkAtContact();
    vibrateIfWanted();
    // The failure follows 6.7 s after the hit (0.2 + 6.5). The crash sound plays now at volume 1
    // and again at 0.5 in the delayed step.
    invoke(&TrainCollisionScript::DelayTrafficAccident, 0.2f);
    driving::playOnce(*this, MetalSound, 1);
  }
}

void TrainCollisionScript::crashEffect() {
  vibrateIfWanted();
  driving::sparkAt(world(), Metal_effectTemplate, MetalEffectPos);
  driving::playOnce(*this, MetalSound, 0.5f);
}

// Second stage of a crash with the single rival: both wreck copies replace both running trains,
// then the failure is timed from this moment.
void TrainCollisionScript::DelayTrainActive() {
  driving::releaseWreck(DupPlayerTrainPos);
  driving::releaseWreck(DupAITrainPos);
  show(AiTrainManager, false);
  show(TrainManager, false);
  invoke(&TrainCollisionScript::LevelFailDelay, 6.5f);
}

void TrainCollisionScript::DelayTrainActiveMulti() {
  driving::releaseWreck(DupPlayerTrainPos);
  // j was already advanced when the rival started, so its entry is j - 1: after the second start j
  // is 2 and entry 1 is used. With j at 0 no rival is swapped, and only the player's train becomes
  // a wreck.
  if (j >= 1 && size_t(j - 1) < DupAITrainPosMulti.size()) driving::releaseWreck(DupAITrainPosMulti[size_t(j - 1)]);
  if (j >= 1 && size_t(j - 1) < AiTrainManagerMulti.size()) show(AiTrainManagerMulti[size_t(j - 1)], false);
  show(TrainManager, false);
  invoke(&TrainCollisionScript::LevelFailDelay, 6.5f);
}

void TrainCollisionScript::DelayTrafficAccident() {
  driving::sparkAt(world(), Metal_effectTemplate, MetalEffectPos);
  driving::playOnce(*this, MetalSound, 0.5f);
  driving::releaseWreck(DupPlayerTrainPos);
  show(TrainManager, false);
  stop(bgMusic);
  show(backgroundMusic, false);
  invoke(&TrainCollisionScript::LevelFailDelay, 6.5f);
}

// Common end of the failure paths. It repeats the clean-up because some paths skip parts of it;
// the "trafficCar" hit, for example, leaves the pause button showing until now.
void TrainCollisionScript::LevelFailDelay() {
  MissionFailedBool = true;
  stop(bgMusic);
  show(pauseBtn, false);
  stop(hornSound);
  show(backgroundMusic, false);
}

// The arrow's sprite and the flag change together, so the display matches whether switching is
// still allowed.
void TrainCollisionScript::RightBoolFalse_Delay() {
  if (Image* arrow = RightIndicator.get()) arrow->sprite = RightIndicator_red;
  TrackChangeRightBool = false;
}

void TrainCollisionScript::LeftBoolFalse_Delay() {
  if (Image* arrow = LeftIndicator.get()) arrow->sprite = LeftIndicator_red;
  TrackChangeLefttBool = false;
}

void TrainCollisionScript::timeScale_0() { engine().clock().setTimeScale(0); }

}  // namespace rh
