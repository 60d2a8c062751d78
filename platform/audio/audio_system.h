#pragma once
// The run's sound timeline: every voice that audio sources start, how far it
// has played (in unscaled time, so sound goes on at time scale 0), the global
// pause, and the mixer that makes the voices heard. Installs itself as the
// engine service AudioSystem and as an engine system: at the input stage of
// each frame voices advance and ended ones stop; at the render stage volume,
// pitch and loop changes on the sources reach the mixer.
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/core/engine.h"

namespace rh {

class AudioSource;
class ClipLibrary;

class AudioSystem final : public EngineSystem {
 public:
  // `mixer` may be null (nothing is heard); neither it nor `clips` is owned.
  // A Mixer service installed on the engine (a desktop sound device) takes
  // precedence, so a backend attached after the layers is heard.
  AudioSystem(Engine& engine, ClipLibrary& clips, Mixer* mixer = nullptr);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The audio system of the current engine, or nullptr.
  static AudioSystem* current();

  // The global pause: what plays is held where it is and resumes from there;
  // sounds started meanwhile wait too.
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  void stopAll();

  ClipLibrary& clips() const { return clips_; }
  Mixer& mixer() const {
    Mixer* m = engine_.service<Mixer>();
    return m ? *m : *mixer_;
  }
  size_t voiceCount() const { return voices_.size(); }

  // ---- for AudioSource ----
  VoiceId start(AudioSource& owner, const ClipHandle& clip, float volumeScale, bool oneShot);
  void stop(VoiceId voice);
  void stopAllOf(const AudioSource& owner);
  void setPausedBySource(const AudioSource& owner, bool paused);
  bool isSounding(VoiceId voice) const;  // live and not paused by its source
  double position(VoiceId voice) const;

  void input(Engine&) override;
  void render(Engine&) override;

 private:
  struct Voice {
    VoiceId id = 0;
    Ref<AudioSource> owner;
    ClipHandle clip;
    double position = 0;   // seconds into the clip
    uint64_t startFrame = 0;
    float volumeScale = 1;
    bool oneShot = false;
    bool pausedBySource = false;
    float sentVolume = 0, sentPitch = 1;
    bool sentLoop = false;
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  void end(size_t index, VoiceEnd why);
  float volumeFor(const AudioSource& s, const Voice& v) const;

  Engine& engine_;
  ClipLibrary& clips_;
  NullMixer nullMixer_;
  Mixer* mixer_;
  std::vector<Voice> voices_;
  bool paused_ = false;
};

}  // namespace rh
