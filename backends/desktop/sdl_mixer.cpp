/*
 * Hands the game's voice ids over to MixCore voices and lets SDL's audio callback pull the mix
 * from that core. start() gives out an id, and later calls look it up in voices_ and change the
 * settings remembered in params_. The callback touches only the core, so the two maps need no
 * lock.
 */
#include "backends/desktop/sdl_mixer.h"

namespace rh {

SdlMixer::~SdlMixer() {
  // Closing the device ends the callback before core_ is destroyed, and has to come before SDL's
  // audio is shut down.
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::open(std::string& note) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    note = std::string("no sound: SDL audio did not start (") + SDL_GetError() + "); the game runs silent";
    return false;
  }
  // Set before the device checks, so the destructor balances the init even when no device opens.
  ownsAudio_ = true;
  // Opening the default device on a machine without one makes some drivers
  // print pages of errors; a count of 0 (not -1, "unknown") says so quietly.
  if (SDL_GetNumAudioDevices(0) == 0) {
    note = std::string("no sound: SDL's '") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
           "' driver lists no output device; the game runs silent";
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlMixer::callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // Only the rate may differ from the request; SDL converts the rest, so the callback can count on
  // stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    note = std::string("no sound: no audio output device (") + SDL_GetError() + "); the game runs silent";
    return false;
  }
  // A newly opened device is paused, so the core can be replaced without the lock. It must happen
  // before the unpause below.
  core_ = MixCore(got.freq);
  SDL_PauseAudioDevice(device_, 0);
  note = std::string("sound out through SDL '") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
         "' at " + std::to_string(got.freq) + " Hz";
  return true;
}

void SdlMixer::callback(void* self, Uint8* stream, int length) {
  auto* m = static_cast<SdlMixer*>(self);
  // SDL counts bytes, the core stereo frames: 8192 bytes / 8 = 1024 frames.
  m->core_.mix(reinterpret_cast<float*>(stream), length / int(2 * sizeof(float)));
}

VoiceId SdlMixer::start(const ClipHandle& clip, float volume, float pitch, bool loop) {
  if (!clip || clip->samples.empty()) return 0;
  VoiceParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.loop = loop;
  MixCore::VoiceId inner = 0;
  {
    Lock lock(device_);
    inner = core_.play(clip, p);
  }
  if (!inner) return 0;
  const VoiceId id = nextId_++;
  // 0 is what start() returns on failure, so a wrapped counter skips it.
  if (nextId_ == 0) nextId_ = 1;
  voices_[id] = inner;
  params_[id] = p;
  return id;
}

// Edits the remembered settings and sends the whole set, so resuming a voice keeps a volume that
// was set while it was paused.
template <class Fn>
void SdlMixer::change(VoiceId voice, Fn&& fn) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  VoiceParams& p = params_[voice];
  fn(p);
  Lock lock(device_);
  core_.set(it->second, p);
}

void SdlMixer::stop(VoiceId voice, VoiceEnd) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  {
    Lock lock(device_);
    core_.stop(it->second);
  }
  voices_.erase(it);
  params_.erase(voice);
}

void SdlMixer::pause(VoiceId voice) { change(voice, [](VoiceParams& p) { p.paused = true; }); }
void SdlMixer::resume(VoiceId voice) { change(voice, [](VoiceParams& p) { p.paused = false; }); }
void SdlMixer::setVolume(VoiceId voice, float volume) { change(voice, [&](VoiceParams& p) { p.volume = volume; }); }
void SdlMixer::setPitch(VoiceId voice, float pitch) { change(voice, [&](VoiceParams& p) { p.pitch = pitch; }); }
void SdlMixer::setLoop(VoiceId voice, bool loop) { change(voice, [&](VoiceParams& p) { p.loop = loop; }); }

// Leaves params_ alone: a voice paused on its own keeps its own flag.
void SdlMixer::setAllPaused(bool paused) {
  Lock lock(device_);
  core_.setPaused(paused);
}

void SdlMixer::stopAll() {
  {
    Lock lock(device_);
    core_.stopAll();
  }
  voices_.clear();
  params_.clear();
}

// Asks the core, since voices_ still lists voices that have finished playing.
size_t SdlMixer::liveVoices() const {
  Lock lock(device_);
  return core_.voiceCount();
}

}  // namespace rh
