#pragma once
// The player's throttle: each frame the lever (a scrollbar, 0 to 1) picks one
// of five speed bands, fractions of Max_Speed, and the spline controllers'
// speed ramps toward it by frame time / speedDelay. It also shows the chosen
// train body, runs the engine, idle, brake and horn sounds, spins the wheels,
// mirrors the speed to the train manager and a race rival, and takes the race
// junction choice.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/path/junction_control.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/slider.h"
#include "services/service_seams.h"

namespace rh {

class AiRaceTrain;
class TrainCollisionScript;

class TrainMove final : public Behaviour, public TrainBodySource {
 public:
  static constexpr const char* kTypeName = "TrainMove";
  std::vector<Ref<SplineController>> splineController;  // every one follows the lever
  Ref<TrainManager> TrainManagerScript;                 // its Speed mirrors the controllers'
  std::vector<Ref<GameObject>> Wheels;
  Ref<Scrollbar> ScrollbarSize;  // the lever
  Ref<Image> ImagFill;           // lever gauge: the band's fill
  float speedDelay = 2;          // s: the speed moves by frame time / speedDelay a frame
  bool ApplyBrakesBool = false;  // brake hold; the game only ever clears it
  float pitch = 0;               // last engine pitch, speed / Max_Speed
  Ref<AudioSource> TrainSound;   // running engine, enabled while moving
  Ref<GameObject> BrakeOff;
  Ref<GameObject> BrakeON;
  Ref<GameObject> TrainIdleSound;
  bool TrainIdleSoundBool = false;  // the lever was above 0 once: idle sound at standstill
  Ref<GameObject> TrainBrakeSound;
  Ref<GameObject> TrainHornSound;
  bool RaceTrainGo = true;  // the rival has not been started yet
  Ref<AiRaceTrain> AiRaceTrainScript;
  bool LimitCrossBool = false;  // skips the speed control; never set by the game
  Ref<TrainCollisionScript> TrainCollisionScriptScript;
  std::vector<Ref<GameObject>> trainBody;
  std::vector<Ref<GameObject>> trainBody2;
  float Max_Speed = 20;     // world units per second
  Ref<Scrollbar> speedbar;  // the brake resets it; above 0.15 restores the normal ramp

  void BrakesApply_Click();
  void BrakesApplyOFF_Click() {
    speedDelay = 0.2f;
    ApplyBrakesBool = false;
  }
  void ResetBrake();
  void Horn_Click() { show(TrainHornSound, true); }
  void Horn_UnClick() { show(TrainHornSound, false); }
  // The race's junction choice: the chosen side's junction is to be used.
  void MakeDecision(JunctionControl* Active, JunctionControl* Left, JunctionControl* Right);

  GameObject* trainBodyAt(int set, int index) const override;

  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    b.field("splineController", &TrainMove::splineController)
        .field("TrainManagerScript", &TrainMove::TrainManagerScript)
        .field("Wheels", &TrainMove::Wheels)
        .field("ScrollbarSize", &TrainMove::ScrollbarSize)
        .field("ImagFill", &TrainMove::ImagFill)
        .field("speedDelay", &TrainMove::speedDelay, checkRange(0.0f, 1e6f))
        .field("ApplyBrakesBool", &TrainMove::ApplyBrakesBool)
        .field("pitch", &TrainMove::pitch)
        .field("TrainSound", &TrainMove::TrainSound)
        .field("BrakeOff", &TrainMove::BrakeOff)
        .field("BrakeON", &TrainMove::BrakeON)
        .field("TrainIdleSound", &TrainMove::TrainIdleSound)
        .field("TrainIdleSoundBool", &TrainMove::TrainIdleSoundBool)
        .field("TrainBrakeSound", &TrainMove::TrainBrakeSound)
        .field("TrainHornSound", &TrainMove::TrainHornSound)
        .field("RaceTrainGo", &TrainMove::RaceTrainGo)
        .field("AiRaceTrainScript", &TrainMove::AiRaceTrainScript)
        .field("LimitCrossBool", &TrainMove::LimitCrossBool)
        .field("TrainCollisionScriptScript", &TrainMove::TrainCollisionScriptScript)
        .field("trainBody", &TrainMove::trainBody)
        .field("trainBody2", &TrainMove::trainBody2)
        .field("Max_Speed", &TrainMove::Max_Speed, checkRange(1e-3f, 1e6f))
        .field("speedbar", &TrainMove::speedbar);
    b.op("BrakesApply_Click", &TrainMove::BrakesApply_Click)
        .op("BrakesApplyOFF_Click", &TrainMove::BrakesApplyOFF_Click)
        .op("ResetBrake", &TrainMove::ResetBrake)
        .op("Horn_Click", &TrainMove::Horn_Click)
        .op("Horn_UnClick", &TrainMove::Horn_UnClick);
  }

 private:
  static void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
  }
  bool standingAtStation() const;
  void soundByMotion(float speed);
  void controlSpeed(SplineController& c);
  void accelerate(SplineController& c);
  void decelerate(SplineController& c);
  void spinWheels();
  float rampStep() const;
};

}  // namespace rh
