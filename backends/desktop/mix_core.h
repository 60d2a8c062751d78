#pragma once
// The software mixer behind desktop audio: voices playing shared mono clips
// into interleaved stereo float frames, with volume, pitch by resampling
// (linear interpolation), looping and a global pause. Not synchronised: the
// SDL mixer calls it under the audio device lock.
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace rh {

struct VoiceParams {
  float volume = 1;   // 0..1 (values outside are clamped)
  float pitch = 1;    // playback rate; 2 = an octave up and half as long. <= 0 holds the voice silent
  bool loop = false;
  bool paused = false;  // this voice only
};

class MixCore {
 public:
  using VoiceId = uint32_t;  // 0 is never a voice

  explicit MixCore(int outputRate = 48000);
  int outputRate() const { return outputRate_; }

  // Starts `clip` from its beginning; 0 for a null or empty clip.
  VoiceId play(ClipHandle clip, const VoiceParams& params);
  // False for a voice that ended or never existed.
  bool set(VoiceId id, const VoiceParams& params);
  void stop(VoiceId id);
  void stopAll();
  bool playing(VoiceId id) const;
  // Position in the clip in seconds (0 for ended voices).
  double position(VoiceId id) const;
  bool seek(VoiceId id, double seconds);

  // Every voice holds while paused (the game's global audio pause).
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  void setMasterVolume(float v);

  // Audio thread: writes `frames` stereo frames (2 floats each) into `out`,
  // replacing what is there; finished voices are dropped.
  void mix(float* out, int frames);
  size_t voiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    VoiceId id = 0;
    ClipHandle clip;
    VoiceParams params;
    double position = 0;  // in clip samples
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;

  int outputRate_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  bool paused_ = false;
  float master_ = 1;
};

}  // namespace rh
