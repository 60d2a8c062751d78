/*
 * Drives the player train's speed from a lever and a brake. Each frame onFrame passes every spline
 * controller's current speed to the train manager, the rival and the sounds, and then lets
 * controlSpeed move it one ramp step towards the lever's target. A stop flag in
 * TrainCollisionScript or LimitCrossBool suspends that last step. The speed lives in the
 * controllers; speedDelay sets how fast it may change.
 */
#include "driving/train_move.h"

#include <string>

#include "driving/crash_effects.h"
#include "driving/driving_settings.h"
#include "driving/train_collision_script.h"
#include "modes/race/ai_race_train.h"
#include "modes/race/race_manager.h"

namespace rh {

namespace {

// The lever bands. Bands 1 to 4 compare the lever widened to double with
// double bounds, so a lever stored as 0.2f (a little above the double 0.2)
// lands in band 2; their lower bounds and the top band's upper bound stay
// single precision.
struct Band {
  float fill;     // gauge fill amount
  double factor;  // target = Max_Speed widened × factor
};
// With Max_Speed 50, a lever at 0.3 falls in the second band: the gauge shows 0.4 and the target
// speed is 20.
constexpr Band kBands[] = {{0.2f, 0.2}, {0.4f, 0.4}, {0.6f, 0.6}, {0.8f, 0.8}};
constexpr float kBandLow[] = {0.0f, 0.2f, 0.4f, 0.6f};

}  // namespace

void TrainMove::onStart() {
  driving::requireRef(*this, !splineController.empty(), "splineController");
  driving::requireRef(*this, bool(ScrollbarSize), "ScrollbarSize");
  driving::requireRef(*this, bool(speedbar), "speedbar");
  // A race train has no collision behaviour: no stop flag is ever set.
  driving::requireRef(*this, TrainCollisionScriptScript || RaceManager::_instance.get(), "TrainCollisionScriptScript");
  const int index = driving::selectedTrain();
  for (auto* bodies : {&trainBody, &trainBody2}) {
    // An empty list is accepted silently; a filled list without the selected index is logged as an
    // error.
    if (bodies->empty()) continue;
    if (index < 0 || size_t(index) >= bodies->size()) {
      engine().log().error(path() + ": TrainMove." + (bodies == &trainBody ? "trainBody" : "trainBody2") +
                           ": no body for the selected train " + std::to_string(index));
      continue;
    }
    show((*bodies)[size_t(index)], true);
  }
  for (const Ref<SplineController>& ref : splineController) {
    SplineController* c = ref.get();
    if (!c) continue;
    c->Speed = 0;
    if (TrainManager* m = TrainManagerScript.get()) m->Speed = c->Speed;
  }
}

void TrainMove::onFrame() {
  // Restores the normal ramp after ResetBrake (0) or an intermediate stop (0.2) has changed it.
  if (Scrollbar* bar = speedbar.get(); bar && bar->value() > 0.15f) speedDelay = 1;
  for (const Ref<SplineController>& ref : splineController) {
    SplineController* c = ref.get();
    if (!c) continue;
    // The speed is handed on before controlSpeed changes it, so manager, rival and sound follow
    // one frame behind.
    if (TrainManager* m = TrainManagerScript.get()) m->Speed = c->Speed;
    if (AiRaceTrain* rival = AiRaceTrainScript.get()) rival->Speed = c->Speed;
    soundByMotion(c->Speed);
    if (!LimitCrossBool && !standingAtStation()) controlSpeed(*c);
    if (c->Speed > 0) spinWheels();
  }
}

// Without a collision behaviour the answer is false, which keeps a race train under lever control.
bool TrainMove::standingAtStation() const {
  const TrainCollisionScript* t = TrainCollisionScriptScript.get();
  return t && (t->TrainStopBool || t->TrainStopBoolMulti);
}

void TrainMove::soundByMotion(float speed) {
  if (speed > 0) {
    // Runs once, at the first movement after RaceTrainGo was set, because the flag is cleared
    // here.
    if (RaceTrainGo) {
      AiRaceTrain::counter = 1;
      RaceTrainGo = false;
    }
    if (AudioSource* s = TrainSound.get()) s->setEnabled(true);
    show(TrainIdleSound, false);
    // The engine pitch follows the share of top speed: 25 out of 50 gives 0.5.
    pitch = speed / Max_Speed;
    if (AudioSource* own = getComponent<AudioSource>()) own->pitch = pitch;
  } else {
    if (AudioSource* s = TrainSound.get()) s->setEnabled(false);
    // The idle sound waits until the lever has been above 0 once, which is what sets this flag.
    if (TrainIdleSoundBool) show(TrainIdleSound, true);
  }
}

// speedDelay is the number of seconds per unit of speed. A 0.02 s frame gives a step of 0.02 at
// delay 1 and of 0.1 at delay 0.2.
float TrainMove::rampStep() const {
  // A ramp time of 0 (ResetBrake) holds the speed where it is rather than
  // dividing by zero; the lever above 0.15 brings the normal ramp back.
  return speedDelay > 0 ? deltaTime() / speedDelay : 0.0f;
}

void TrainMove::accelerate(SplineController& c) {
  show(BrakeOff, true);
  show(BrakeON, false);
  c.Speed += rampStep();
}

void TrainMove::decelerate(SplineController& c) { c.Speed -= rampStep(); }

void TrainMove::controlSpeed(SplineController& c) {
  // The brake outranks the lever: this branch returns before the lever is read.
  if (ApplyBrakesBool) {
    if (c.Speed > 0) {
      c.Speed -= rampStep();
      show(TrainBrakeSound, true);
    } else {
      // The last step can take the speed slightly below zero, so the next frame sets it to exactly
      // 0. The station check in TrainCollisionScript compares with that value.
      c.Speed = 0;
      show(TrainBrakeSound, false);
    }
    return;
  }
  show(TrainBrakeSound, false);
  const Scrollbar* lever = ScrollbarSize.get();
  if (!lever) return;
  const float v = lever->value();
  if (v > 0) TrainIdleSoundBool = true;
  auto fill = [this](float amount) {
    if (Image* gauge = ImagFill.get()) gauge->setFillAmount(amount);
  };
  if (v <= 0) {
    fill(0);
    if (c.Speed > 0) {
      decelerate(c);
    } else {
      show(BrakeOff, true);
      show(BrakeON, false);
      c.Speed = 0;
    }
    return;
  }
  for (size_t i = 0; i < std::size(kBands); ++i) {
    // The first matching band wins, so a value on a shared border is settled by the order of the
    // table.
    if (v >= kBandLow[i] && double(v) <= kBands[i].factor) {
      fill(kBands[i].fill);
      // Also accelerating at the target: the speed settles one step either side of it.
      if (double(c.Speed) <= double(Max_Speed) * kBands[i].factor) accelerate(c);
      else decelerate(c);
      return;
    }
  }
  // At exactly Max_Speed neither branch runs and the speed holds; a step beyond it is taken back
  // on a later frame.
  if (double(v) >= 0.8 && v <= 1.0f) {
    fill(1);
    if (c.Speed < Max_Speed) accelerate(c);
    else if (c.Speed > Max_Speed) decelerate(c);
  }
}

void TrainMove::spinWheels() {
  // The turning rate is fixed at 500 per second and does not follow the train's speed; deltaTime
  // evens out the frame rate.
  const Vec3 turn{deltaTime() * 500.0f, 0, 0};
  for (const Ref<GameObject>& w : Wheels)
    if (GameObject* wheel = w.get()) wheel->transform().rotate(turn);
}

// Does not set ApplyBrakesBool. It moves the speed bar to 0 and restarts time, which also ends the
// freeze of the brake hint.
void TrainMove::BrakesApply_Click() {
  if (Scrollbar* bar = speedbar.get()) bar->setValue(0);
  engine().clock().setTimeScale(1);
  show(BrakeOff, false);
  show(BrakeON, true);
}

void TrainMove::ResetBrake() {
  speedDelay = 0;
  show(BrakeOff, true);
  show(BrakeON, false);
}

void TrainMove::MakeDecision(JunctionControl* Active, JunctionControl* Left, JunctionControl* Right) {
  const RaceManager* race = RaceManager::_instance.get().get();
  if (!race || !Active) return;
  // -1 picks the right junction and 1 the left; other values leave UseJunction unchanged. Active
  // was checked for null above, so two null pointers cannot match here.
  if (race->Left_Right == -1 && Active == Right) Active->UseJunction = true;
  else if (race->Left_Right == 1 && Active == Left) Active->UseJunction = true;
}

// Set 0 means trainBody and any other number trainBody2. An index outside the list gives null, so
// callers must check the result.
GameObject* TrainMove::trainBodyAt(int set, int index) const {
  const std::vector<Ref<GameObject>>& bodies = set == 0 ? trainBody : trainBody2;
  return index >= 0 && size_t(index) < bodies.size() ? bodies[size_t(index)].get() : nullptr;
}

}  // namespace rh
