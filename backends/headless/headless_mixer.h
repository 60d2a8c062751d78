#pragma once
// The mixer of headless runs: plays nothing and records every voice (clip,
// volume, pitch, loop, when it started, paused and ended, at engine time) for
// tests and automation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/mixer.h"

namespace rh {

class Clock;

// One call the audio system made, in order. `value` is the new volume, pitch
// or loop flag (1/0) for those kinds, else 0.
struct MixerEvent {
  enum class Kind { Start, Stop, Finish, Pause, Resume, Volume, Pitch, Loop };
  Kind kind = Kind::Start;
  VoiceId voice = 0;
  std::string clip;
  double time = 0;        // unscaled engine time
  double scaledTime = 0;  // scaled engine time
  uint64_t frame = 0;
  float value = 0;
  // "start horn v1 vol=0.5 pitch=1 loop=0 t=1.25"
  std::string text() const;
};

const char* mixerEventKindName(MixerEvent::Kind kind);

// A voice's life, summed up.
struct VoiceRecord {
  VoiceId id = 0;
  std::string clip;
  float volume = 0;  // last value given
  float pitch = 1;   // last value given
  bool loop = false;
  bool paused = false;
  double startTime = 0;  // unscaled engine time
  double startScaledTime = 0;
  uint64_t startFrame = 0;
  std::optional<double> endTime;  // unscaled engine time it stopped or finished
  bool finished = false;          // reached the clip's end rather than stopped
  bool live() const { return !endTime.has_value(); }
};

class HeadlessMixer final : public Mixer {
 public:
  // Times come from `clock` (the engine's); without one they read 0.
  explicit HeadlessMixer(const Clock* clock = nullptr) : clock_(clock) {}
  void setClock(const Clock* clock) { clock_ = clock; }

  VoiceId start(const ClipHandle& clip, float volume, float pitch, bool loop) override;
  void stop(VoiceId voice, VoiceEnd why) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  void setPitch(VoiceId voice, float pitch) override;
  void setLoop(VoiceId voice, bool loop) override;
  bool hearsSamples() const override { return false; }

  // ---- the record ----
  const std::vector<MixerEvent>& events() const { return events_; }
  const std::vector<VoiceRecord>& voices() const { return voices_; }
  const VoiceRecord* voice(VoiceId id) const;
  // Voices started with this clip, oldest first.
  std::vector<const VoiceRecord*> voicesOf(std::string_view clip) const;
  // Live voices that are not paused.
  std::vector<const VoiceRecord*> audible() const;
  // Forgets the record; ids keep counting so old ones are never reused.
  void clear();

 private:
  VoiceRecord* find(VoiceId id);
  void record(MixerEvent::Kind kind, VoiceId voice, float value = 0);

  const Clock* clock_ = nullptr;
  VoiceId last_ = 0;
  std::vector<VoiceRecord> voices_;
  std::vector<MixerEvent> events_;
};

}  // namespace rh
