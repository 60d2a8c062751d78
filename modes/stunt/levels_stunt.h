#pragma once
// One stunt level's opening: the intro camera for mainCamActiveDelay
// seconds, then the 3-2-1-go countdown through three side cameras one second
// apart, then the follow camera and the driving controls. One second after
// the level shows, the vehicle is put on PlayerStart.
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"

namespace rh {

class LevelsStunt final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelsStunt";
  Ref<Transform> PlayerStart;
  Ref<GameObject> mainCam;  // carries the follow camera
  Ref<GameObject> animCam;
  Ref<GameObject> sideCam1, sideCam2, sideCam3;
  float mainCamActiveDelay = 3;  // s of intro before the countdown
  Ref<GameObject> rccCanvas;     // the driving controls
  Ref<GameObject> _canvas;       // the level's other UI
  Ref<GameObject> timerSoundAudioSource;
  Ref<AudioSource> timerSound;  // found at start
  std::array<Ref<GameObject>, 4> timer;  // 3, 2, 1, go
  Ref<GameObject> timerCanvas;

  void onEnable() override { invoke(&LevelsStunt::PlayerBusEnable, 1); }
  void onStart() override;
  void PlayerBusEnable();
  Routine DelayMainCam(float delay);

  static void bind(auto& b) {
    using T = LevelsStunt;
    b.field("PlayerStart", &T::PlayerStart)
        .field("mainCam", &T::mainCam)
        .field("animCam", &T::animCam)
        .field("sideCam1", &T::sideCam1)
        .field("sideCam2", &T::sideCam2)
        .field("sideCam3", &T::sideCam3)
        .field("mainCamActiveDelay", &T::mainCamActiveDelay, checkNonNegative)
        .field("rccCanvas", &T::rccCanvas)
        .field("_canvas", &T::_canvas)
        .field("timerSoundAudioSource", &T::timerSoundAudioSource)
        .field("timerSound", &T::timerSound)
        .field("timer", &T::timer)
        .field("timerCanvas", &T::timerCanvas);
    b.op("PlayerBusEnable", &T::PlayerBusEnable);
  }

 private:
  void setMainCamera(bool on);
};

}  // namespace rh
