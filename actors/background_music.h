#pragma once
// A level's music: one of two tracks, drawn once when the object is made (so
// once per scene load), played on A1 when it starts. Silent unless
// "Sound Status" is "True"; the track is still put on A1 so a later play()
// plays the one drawn.
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "progress/keys.h"

namespace rh {

class BackgroundMusic final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BackgroundMusic";
  ClipId otherClip1;  // Counter 0
  ClipId otherClip2;  // Counter 1
  Ref<AudioSource> A1;
  int Counter = 0;    // drawn on creation: 0 or 1

  void onCreate() override { Counter = engine().random().range(0, 2); }
  void onStart() override {
    AudioSource* source = A1.get();
    if (!source) return;
    source->clip = Counter == 0 ? otherClip1 : otherClip2;
    if (Keys::SoundStatus.get() == "True") source->play();
  }

  static void bind(auto& b) {
    b.field("otherClip1", &BackgroundMusic::otherClip1)
        .field("otherClip2", &BackgroundMusic::otherClip2)
        .field("A1", &BackgroundMusic::A1)
        .field("Counter", &BackgroundMusic::Counter);
  }
};

}  // namespace rh
