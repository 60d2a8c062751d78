#pragma once
// A sound source on a scene object: its clip and how it is played. Playing
// goes through the run's AudioSystem; a source that is disabled, or whose
// object becomes inactive or is destroyed, stops everything it plays.
#include <string>
#include <string_view>

#include "platform/core/per_instance.h"
#include "platform/audio/mixer.h"
#include "platform/data/binding.h"

namespace rh {

class AudioSource final : public Behaviour {
 public:
  static constexpr float kMaxPitch = 3;

  ClipId clip;              // what play() plays
  float volume = 1;         // 0..1
  float pitch = 1;          // playback speed, 0..3; 0 holds the sound where it is
  bool loop = false;        // the clip restarts at its end until stopped
  bool playOnAwake = true;  // play() whenever the source becomes enabled and active
  bool mute = false;        // keeps playing, silently

  // Plays `clip` from its start, replacing what play() started before.
  void play();
  // Stops the clip and every one-shot of this source.
  void stop();
  // Holds the clip and the one-shots where they are; unPause() goes on from there.
  void pause();
  void unPause();
  // Plays `clipId` once at volume × volumeScale beside the clip, which is not replaced.
  void playOneShot(const ClipId& clipId, float volumeScale = 1);
  void playOneShot(std::string_view clipId, float volumeScale = 1);

  // The clip started by play() is sounding (not paused by this source, not
  // ended). A global pause does not change it: the sound resumes later.
  bool isPlaying() const;
  // Seconds of the clip played so far (0 when nothing plays).
  double time() const;

  void onEnable() override;
  void onDisable() override;

  static void bind(Binder<AudioSource>& b);

 private:
  // What plays is not part of a copy.
  struct Voice {
    VoiceId id = 0;
  };
  void playOneShotOp(std::string clipId) { playOneShot(std::string_view(clipId)); }
  PerInstance<Voice> main_;
};

}  // namespace rh
