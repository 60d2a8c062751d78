/*
 * Keeps the list of live voices and works on it twice a frame. input() moves positions on by
 * unscaled time and finishes voices at their clip's end; render() drops voices whose source is
 * gone or not running and passes changed settings to the mixer. The sent values record what the
 * mixer was last told, and input() advances by that pitch. The global pause and the per-source
 * pause are separate, and a held voice resumes only once neither applies.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"

namespace rh {

namespace {

// -2 gives 0, 5 gives 3, NaN gives 1. Replacing NaN also matters to render(): NaN differs from
// itself and would be sent again every frame.
float sanePitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.0f, AudioSource::kMaxPitch) : 1.0f; }
float saneVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// A voice that has reached its clip's end; the margin absorbs the rounding of
// summed frame times (60 frames of 1/60 s end a 1 s clip).
constexpr double kEndMargin = 1e-6;

}  // namespace

AudioSystem::AudioSystem(Engine& engine, ClipLibrary& clips, Mixer* mixer)
    : engine_(engine), clips_(clips), mixer_(mixer ? mixer : &nullMixer_) {
  engine_.setService<AudioSystem>(this);
  engine_.addSystem(this);
}

AudioSystem::~AudioSystem() {
  // Voices end while the system is still registered; the service is then cleared only if it still
  // names this system, so a successor stays installed.
  stopAll();
  engine_.removeSystem(this);
  if (engine_.service<AudioSystem>() == this) engine_.setService<AudioSystem>(nullptr);
}

AudioSystem* AudioSystem::current() {
  return Engine::hasCurrent() ? Engine::current().service<AudioSystem>() : nullptr;
}

float AudioSystem::volumeFor(const AudioSource& s, const Voice& v) const {
  // Source volume 0.5 with scale 0.5 gives 0.25. start() has already limited the scale to 1, so a
  // one-shot is never louder than its source's volume.
  return s.mute ? 0.0f : saneVolume(saneVolume(s.volume) * v.volumeScale);
}

AudioSystem::Voice* AudioSystem::find(VoiceId id) {
  if (id == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::find(VoiceId id) const { return const_cast<AudioSystem*>(this)->find(id); }

VoiceId AudioSystem::start(AudioSource& owner, const ClipHandle& clip, float volumeScale, bool oneShot) {
  if (!clip) return 0;
  Voice v;
  v.owner = &owner;
  v.clip = clip;
  v.startFrame = engine_.clock().frameCount();
  v.volumeScale = saneVolume(volumeScale);
  v.oneShot = oneShot;
  v.sentVolume = volumeFor(owner, v);
  v.sentPitch = sanePitch(owner.pitch);
  v.sentLoop = !oneShot && owner.loop;
  v.id = mixer().start(clip, v.sentVolume, v.sentPitch, v.sentLoop);
  // The mixer refused the clip: no voice is recorded, and the caller gets 0.
  if (v.id == 0) return 0;
  if (paused_) mixer().pause(v.id);
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioSystem::end(size_t index, VoiceEnd why) {
  // The id is read before the erase destroys the voice. Erasing shifts later voices down and
  // invalidates references to them, so loops that go on after end() run from the back.
  const VoiceId id = voices_[index].id;
  voices_.erase(voices_.begin() + std::ptrdiff_t(index));
  mixer().stop(id, why);
}

void AudioSystem::stop(VoiceId voice) {
  for (size_t i = 0; i < voices_.size(); ++i)
    if (voices_[i].id == voice) return end(i, VoiceEnd::Stopped);
}

void AudioSystem::stopAllOf(const AudioSource& owner) {
  for (size_t i = voices_.size(); i-- > 0;)
    if (voices_[i].owner.id() == owner.handle()) end(i, VoiceEnd::Stopped);
}

void AudioSystem::stopAll() {
  while (!voices_.empty()) end(voices_.size() - 1, VoiceEnd::Stopped);
}

void AudioSystem::setPausedBySource(const AudioSource& owner, bool paused) {
  for (Voice& v : voices_) {
    if (v.owner.id() != owner.handle() || v.pausedBySource == paused) continue;
    v.pausedBySource = paused;
    // Only the flag changes now; setPaused(false) later skips voices whose flag is set.
    if (paused_) continue;  // held by the global pause already
    if (paused) mixer().pause(v.id);
    else mixer().resume(v.id);
  }
}

void AudioSystem::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (const Voice& v : voices_) {
    if (v.pausedBySource) continue;
    if (paused) mixer().pause(v.id);
    else mixer().resume(v.id);
  }
}

bool AudioSystem::isSounding(VoiceId voice) const {
  const Voice* v = find(voice);
  return v && !v->pausedBySource;
}

double AudioSystem::position(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->position : 0.0;
}

void AudioSystem::input(Engine& engine) {
  if (paused_) return;
  const double dt = engine.clock().unscaledDeltaTime();
  const uint64_t frame = engine.clock().frameCount();
  for (size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    // A voice started earlier in this frame has not played for a whole frame yet.
    if (v.pausedBySource || v.startFrame == frame) continue;
    const double length = v.clip->length();
    // At pitch 0 the position stands still, so a voice short of its end stays alive.
    v.position += dt * v.sentPitch;
    if (v.sentLoop) {
      // The overshoot carries into the next round: 2.1 s into a 2 s loop becomes 0.1 s.
      if (length > 0 && v.position >= length) v.position = std::fmod(v.position, length);
    } else if (v.position + kEndMargin >= length) {
      end(i, VoiceEnd::Finished);
    }
  }
}

void AudioSystem::render(Engine&) {
  for (size_t i = voices_.size(); i-- > 0;) {
    Voice& v = voices_[i];
    const AudioSource* s = v.owner.get();
    // Catches sources that went away without calling stop(); `v` is dangling after end(), hence
    // the continue.
    if (!s || !s->isRunning()) {
      end(i, VoiceEnd::Stopped);
      continue;
    }
    const float volume = volumeFor(*s, v);
    const float pitch = sanePitch(s->pitch);
    const bool loop = !v.oneShot && s->loop;
    if (volume != v.sentVolume) mixer().setVolume(v.id, v.sentVolume = volume);
    if (pitch != v.sentPitch) mixer().setPitch(v.id, v.sentPitch = pitch);
    if (loop != v.sentLoop) mixer().setLoop(v.id, v.sentLoop = loop);
  }
}

}  // namespace rh
