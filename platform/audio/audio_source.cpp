/*
 * Turns calls on a scene object's sound source into voices of the engine's AudioSystem, which is
 * looked up again on each call. The source remembers one voice id, for the sound begun by play();
 * one-shots keep no id here and are reached again through their owner in stop(), pause() and
 * unPause(). Disabling stops all of them, so enabling again with playOnAwake starts the clip anew
 * instead of resuming it.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"

namespace rh {

namespace {

AudioSystem* systemFor(const AudioSource& s, const char* what) {
  AudioSystem* sys = s.engine().service<AudioSystem>();
  if (!sys) s.engine().log().warning(std::string("AudioSource on '") + s.path() + "': " + what + " without an audio system");
  return sys;
}

// Asking a disabled source to play is almost always a slip in the caller: say so.
bool canPlay(const AudioSource& s) {
  if (s.isRunning()) return true;
  s.engine().log().warning("AudioSource on '" + s.path() + "' is disabled or its object is inactive; it cannot play");
  return false;
}

}  // namespace

void AudioSource::play() {
  if (!canPlay(*this) || clip.empty()) return;
  AudioSystem* sys = systemFor(*this, "play");
  if (!sys) return;
  // Reported but not fatal: the system plays a non-finite pitch as 1 and a non-finite volume as 0.
  if (!std::isfinite(pitch) || !std::isfinite(volume))
    engine().log().error("AudioSource on '" + path() + "': volume or pitch is not a number");
  // A call refused above leaves the earlier sound running; from here it is gone, even if the new
  // clip turns out to be unknown, and the id stays 0.
  sys->stop(main_->id);
  main_->id = 0;
  if (ClipHandle c = sys->clips().get(clip.id, sys->mixer().hearsSamples())) main_->id = sys->start(*this, c, 1, false);
}

void AudioSource::playOneShot(std::string_view clipId, float volumeScale) {
  if (!canPlay(*this) || clipId.empty()) return;
  AudioSystem* sys = systemFor(*this, "playOneShot");
  if (!sys) return;
  // The new voice's id is dropped, so one-shots do not show up in isPlaying() or time().
  if (ClipHandle c = sys->clips().get(clipId, sys->mixer().hearsSamples())) sys->start(*this, c, volumeScale, true);
}

void AudioSource::playOneShot(const ClipId& clipId, float volumeScale) { playOneShot(std::string_view(clipId.id), volumeScale); }

void AudioSource::stop() {
  main_->id = 0;
  if (AudioSystem* sys = engine().service<AudioSystem>()) sys->stopAllOf(*this);
}

void AudioSource::pause() {
  if (AudioSystem* sys = engine().service<AudioSystem>()) sys->setPausedBySource(*this, true);
}

void AudioSource::unPause() {
  if (AudioSystem* sys = engine().service<AudioSystem>()) sys->setPausedBySource(*this, false);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* sys = engine().service<AudioSystem>();
  // The id may belong to a voice that has since finished; the system no longer finds it and
  // answers false, as for 0.
  return sys && sys->isSounding(main_->id);
}

double AudioSource::time() const {
  const AudioSystem* sys = engine().service<AudioSystem>();
  return sys ? sys->position(main_->id) : 0.0;
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::bind(Binder<AudioSource>& b) {
  b.field("clip", &AudioSource::clip).field("volume", &AudioSource::volume).field("pitch", &AudioSource::pitch);
  b.field("loop", &AudioSource::loop).field("playOnAwake", &AudioSource::playOnAwake).field("mute", &AudioSource::mute);
  b.op("play", &AudioSource::play).op("stop", &AudioSource::stop).op("pause", &AudioSource::pause);
  b.op("unPause", &AudioSource::unPause).op("playOneShot", &AudioSource::playOneShotOp);
}

}  // namespace rh
