#pragma once
// Engine and brake sounds of the train driven by the vehicle physics (tagged
// "RCCTrain"): the throttle button starts the engine sound, its release plays
// the brake sound once while still rolling, and the engine falls silent
// below 1 km/h.
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/physics/vehicle_controller.h"

namespace rh {

class TrainRCCSounds final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainRCCSounds";
  Ref<VehicleController> rccController;  // on the same object, taken at start; speed in km/h
  Ref<GameObject> trainStartSound;
  Ref<AudioSource> trainStartASource;
  Ref<GameObject> trainReverseBreakSound;  // prepared, never played
  Ref<AudioSource> trainReverseASource;
  Ref<GameObject> trainBreakSound;
  Ref<AudioSource> trainBreakASource;
  bool breakSoundBool = false;
  bool startSoundBool = false;

  void PlayEngineSound() {
    startSoundBool = true;
    breakSoundBool = false;
  }
  void StopEngineSound() {
    breakSoundBool = true;
    startSoundBool = false;
  }
  void Reverse() {}

  void onStart() override {
    rccController = getComponent<VehicleController>();
    auto take = [](const Ref<GameObject>& holder) {
      const GameObject* g = holder.get();
      return Ref<AudioSource>(g ? g->getComponent<AudioSource>() : nullptr);
    };
    trainStartASource = take(trainStartSound);
    trainReverseASource = take(trainReverseBreakSound);
    trainBreakASource = take(trainBreakSound);
    breakSoundBool = false;
    startSoundBool = false;
  }
  void onFrame() override {
    const VehicleController* v = rccController.get();
    const float speed = v ? v->speedKmh : 0.0f;
    AudioSource* start = trainStartASource.get();
    AudioSource* brake = trainBreakASource.get();
    if (breakSoundBool && speed > 0.5f) {
      if (start) start->stop();
      if (brake) brake->play();
      breakSoundBool = false;
    } else if (startSoundBool && start && !start->isPlaying()) {
      start->play();
      if (brake) brake->stop();
    }
    if (speed < 1 && start) start->stop();
  }

  static void bind(auto& b) {
    using T = TrainRCCSounds;
    b.field("rccController", &T::rccController)
        .field("trainStartSound", &T::trainStartSound)
        .field("trainStartASource", &T::trainStartASource)
        .field("trainReverseBreakSound", &T::trainReverseBreakSound)
        .field("trainReverseASource", &T::trainReverseASource)
        .field("trainBreakSound", &T::trainBreakSound)
        .field("trainBreakASource", &T::trainBreakASource)
        .field("breakSoundBool", &T::breakSoundBool)
        .field("startSoundBool", &T::startSoundBool);
    b.op("PlayEngineSound", &T::PlayEngineSound).op("StopEngineSound", &T::StopEngineSound).op("Reverse", &T::Reverse);
  }
};

}  // namespace rh
