#pragma once
// The desktop's sound out: the Mixer interface on an SDL audio device, mixed
// by our own MixCore on SDL's audio callback (SDL's own mixing cannot change
// pitch). Without a usable sound device it runs silent: voices are accepted
// and tracked, nothing is heard.
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "backends/desktop/mix_core.h"
#include "platform/audio/mixer.h"

namespace rh {

class SdlMixer final : public Mixer {
 public:
  SdlMixer() = default;
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  // Opens the default output device; false (silent from then on) with the
  // reason in `note` when there is none.
  bool open(std::string& note);
  bool audible() const { return device_ != 0; }
  int outputRate() const { return core_.outputRate(); }

  VoiceId start(const ClipHandle& clip, float volume, float pitch, bool loop) override;
  void stop(VoiceId voice, VoiceEnd why) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  void setPitch(VoiceId voice, float pitch) override;
  void setLoop(VoiceId voice, bool loop) override;
  // Everything holds (window minimised, game paused by the backend).
  void setAllPaused(bool paused);
  // Ends every voice (a new application run).
  void stopAll();
  size_t liveVoices() const;

 private:
  // The SDL audio thread and the main thread share the core: every access
  // from the main thread holds the device lock.
  class Lock {
   public:
    explicit Lock(SDL_AudioDeviceID d) : d_(d) {
      if (d_) SDL_LockAudioDevice(d_);
    }
    ~Lock() {
      if (d_) SDL_UnlockAudioDevice(d_);
    }

   private:
    SDL_AudioDeviceID d_;
  };
  static void callback(void* self, Uint8* stream, int length);
  template <class Fn>
  void change(VoiceId voice, Fn&& fn);

  MixCore core_;
  SDL_AudioDeviceID device_ = 0;
  bool ownsAudio_ = false;
  // Our ids to the core's: the game's id stays valid after the core drops a
  // finished voice, and every call on it is then a no-op.
  std::unordered_map<VoiceId, MixCore::VoiceId> voices_;
  std::unordered_map<VoiceId, VoiceParams> params_;
  VoiceId nextId_ = 1;
};

}  // namespace rh
