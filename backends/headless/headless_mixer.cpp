/*
 * Keeps two records in step: one entry per voice holding its latest state, and a log of events in
 * call order. Starting a voice hands out its id, and each later call looks the voice up by that
 * id, changes its entry and then logs the event. Calls for an unknown or ended voice change
 * nothing and log nothing.
 */
#include "backends/headless/headless_mixer.h"

#include <sstream>

#include "platform/core/clock.h"

namespace rh {

const char* mixerEventKindName(MixerEvent::Kind kind) {
  switch (kind) {
    case MixerEvent::Kind::Start: return "start";
    case MixerEvent::Kind::Stop: return "stop";
    case MixerEvent::Kind::Finish: return "finish";
    case MixerEvent::Kind::Pause: return "pause";
    case MixerEvent::Kind::Resume: return "resume";
    case MixerEvent::Kind::Volume: return "volume";
    case MixerEvent::Kind::Pitch: return "pitch";
    case MixerEvent::Kind::Loop: return "loop";
  }
  return "?";
}

// Only volume, pitch and loop events print their value, as in "volume horn v1 0.5 t=1.25"; the
// time is the unscaled one.
std::string MixerEvent::text() const {
  std::ostringstream s;
  s << mixerEventKindName(kind) << ' ' << clip << " v" << voice;
  if (kind == Kind::Volume || kind == Kind::Pitch || kind == Kind::Loop) s << ' ' << value;
  s << " t=" << time;
  return s.str();
}

VoiceRecord* HeadlessMixer::find(VoiceId id) {
  // Ids are handed out in order, so the record is sorted by id.
  if (id == 0 || voices_.empty() || id < voices_.front().id) return nullptr;
  // Ids have no gaps, so the distance from the first id is the index: with ids 4, 5 and 6 held, id
  // 5 gives index 1 and id 7 gives 3, which is out of range.
  const size_t i = id - voices_.front().id;
  return i < voices_.size() && voices_[i].id == id ? &voices_[i] : nullptr;
}

const VoiceRecord* HeadlessMixer::voice(VoiceId id) const { return const_cast<HeadlessMixer*>(this)->find(id); }

void HeadlessMixer::record(MixerEvent::Kind kind, VoiceId voice, float value) {
  MixerEvent e;
  e.kind = kind;
  e.voice = voice;
  if (const VoiceRecord* v = find(voice)) e.clip = v->clip;
  if (clock_) {
    e.time = clock_->unscaledTime();
    e.scaledTime = clock_->time();
    e.frame = clock_->frameCount();
  }
  e.value = value;
  events_.push_back(std::move(e));
}

VoiceId HeadlessMixer::start(const ClipHandle& clip, float volume, float pitch, bool loop) {
  // A null clip uses up no id and leaves no trace; 0 is never a voice's id.
  if (!clip) return 0;
  VoiceRecord v;
  v.id = ++last_;
  v.clip = clip->id;
  v.volume = volume;
  v.pitch = pitch;
  v.loop = loop;
  if (clock_) {
    v.startTime = clock_->unscaledTime();
    v.startScaledTime = clock_->time();
    v.startFrame = clock_->frameCount();
  }
  voices_.push_back(std::move(v));
  // The voice must already be stored, because record() looks it up to copy the clip name.
  record(MixerEvent::Kind::Start, last_);
  return last_;
}

void HeadlessMixer::stop(VoiceId voice, VoiceEnd why) {
  VoiceRecord* v = find(voice);
  if (!v || !v->live()) return;
  // Set even without a clock, since having an end time is what makes a voice no longer live; a
  // second stop therefore keeps the first end.
  v->endTime = clock_ ? clock_->unscaledTime() : 0.0;
  v->finished = why == VoiceEnd::Finished;
  record(v->finished ? MixerEvent::Kind::Finish : MixerEvent::Kind::Stop, voice);
}

void HeadlessMixer::pause(VoiceId voice) {
  if (VoiceRecord* v = find(voice); v && v->live() && !v->paused) {
    v->paused = true;
    record(MixerEvent::Kind::Pause, voice);
  }
}

void HeadlessMixer::resume(VoiceId voice) {
  if (VoiceRecord* v = find(voice); v && v->live() && v->paused) {
    v->paused = false;
    record(MixerEvent::Kind::Resume, voice);
  }
}

void HeadlessMixer::setVolume(VoiceId voice, float volume) {
  // Paused voices accept changes too, and setting the same value again still logs an event.
  if (VoiceRecord* v = find(voice); v && v->live()) {
    v->volume = volume;
    record(MixerEvent::Kind::Volume, voice, volume);
  }
}

void HeadlessMixer::setPitch(VoiceId voice, float pitch) {
  if (VoiceRecord* v = find(voice); v && v->live()) {
    v->pitch = pitch;
    record(MixerEvent::Kind::Pitch, voice, pitch);
  }
}

void HeadlessMixer::setLoop(VoiceId voice, bool loop) {
  if (VoiceRecord* v = find(voice); v && v->live()) {
    v->loop = loop;
    record(MixerEvent::Kind::Loop, voice, loop ? 1.0f : 0.0f);
  }
}

// The pointers lead into voices_, so a later start() or clear() can invalidate them.
std::vector<const VoiceRecord*> HeadlessMixer::voicesOf(std::string_view clip) const {
  std::vector<const VoiceRecord*> out;
  for (const VoiceRecord& v : voices_)
    if (v.clip == clip) out.push_back(&v);
  return out;
}

std::vector<const VoiceRecord*> HeadlessMixer::audible() const {
  std::vector<const VoiceRecord*> out;
  for (const VoiceRecord& v : voices_)
    if (v.live() && !v.paused) out.push_back(&v);
  return out;
}

// last_ stays, so ids from before fall below the next first id and find() rejects them.
void HeadlessMixer::clear() {
  voices_.clear();
  events_.clear();
}

}  // namespace rh
