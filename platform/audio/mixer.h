#pragma once
// What a backend provides to play sound: voices. The audio system decides
// what plays and for how long (its own clock, so game logic is the same with
// every backend); a mixer only makes it heard (desktop) or records it
// (headless).
#include <cstdint>

#include "platform/audio/audio_clip.h"

namespace rh {

using VoiceId = uint32_t;  // 0 = no voice

// Why a voice ended: stopped by game code (or its source went away), or the
// end of a clip that does not loop was reached.
enum class VoiceEnd { Stopped, Finished };

class Mixer {
 public:
  virtual ~Mixer() = default;
  // A new voice playing `clip` from its start; `volume` 0..1, `pitch` 0..3
  // (playback speed). Returns a fresh non-zero id, or 0 when it cannot play.
  virtual VoiceId start(const ClipHandle& clip, float volume, float pitch, bool loop) = 0;
  virtual void stop(VoiceId voice, VoiceEnd why) = 0;
  virtual void pause(VoiceId voice) = 0;
  virtual void resume(VoiceId voice) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  virtual void setPitch(VoiceId voice, float pitch) = 0;
  virtual void setLoop(VoiceId voice, bool loop) = 0;
  // False for a mixer that only keeps time (nothing is heard): its clips
  // need the right length, not rendered samples.
  virtual bool hearsSamples() const { return true; }
};

// Plays nothing: the audio system's mixer when no backend gave one.
class NullMixer final : public Mixer {
 public:
  VoiceId start(const ClipHandle&, float, float, bool) override { return ++last_; }
  void stop(VoiceId, VoiceEnd) override {}
  void pause(VoiceId) override {}
  void resume(VoiceId) override {}
  void setVolume(VoiceId, float) override {}
  void setPitch(VoiceId, float) override {}
  void setLoop(VoiceId, bool) override {}
  bool hearsSamples() const override { return false; }

 private:
  VoiceId last_ = 0;
};

}  // namespace rh
