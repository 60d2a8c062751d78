/*
 * Mixes the playing voices into stereo floats. play adds a voice at position 0, and each mix call
 * steps every unpaused voice through its clip, adds it to both channels, then drops the voices
 * that ran out. A voice's id is looked up on each call, so one that has ended simply stops being
 * found.
 */
#include "backends/desktop/mix_core.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// std::clamp would let a NaN through and spoil the whole sum, so non-finite volumes become
// silence.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

MixCore::MixCore(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 48000) {}

MixCore::Voice* MixCore::find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const MixCore::Voice* MixCore::find(VoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

MixCore::VoiceId MixCore::play(ClipHandle clip, const VoiceParams& params) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
  Voice v;
  v.id = nextId_++;
  // When the counter wraps round it skips 0, which stands for no voice.
  if (nextId_ == 0) nextId_ = 1;
  v.clip = std::move(clip);
  v.params = params;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

bool MixCore::set(VoiceId id, const VoiceParams& params) {
  Voice* v = find(id);
  if (!v) return false;
  v->params = params;
  return true;
}

void MixCore::stop(VoiceId id) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                voices_.end());
}

void MixCore::stopAll() { voices_.clear(); }

bool MixCore::playing(VoiceId id) const { return find(id) != nullptr; }

double MixCore::position(VoiceId id) const {
  const Voice* v = find(id);
  return v ? v->position / double(v->clip->sampleRate) : 0.0;
}

bool MixCore::seek(VoiceId id, double seconds) {
  Voice* v = find(id);
  if (!v || !std::isfinite(seconds) || seconds < 0) return false;
  // Seeking past the end parks the voice at the end: the next mix that runs it drops it, or
  // restarts it if it loops.
  v->position = std::min(seconds * double(v->clip->sampleRate), double(v->clip->samples.size()));
  return true;
}

void MixCore::setMasterVolume(float v) { master_ = clampVolume(v); }

void MixCore::mix(float* out, int frames) {
  std::fill(out, out + size_t(std::max(frames, 0)) * 2, 0.0f);
  if (paused_ || frames <= 0) return;
  for (Voice& v : voices_) {
    const VoiceParams& p = v.params;
    const float gain = clampVolume(p.volume) * master_;
    if (p.paused || !std::isfinite(p.pitch) || p.pitch <= 0) continue;
    const std::vector<float>& s = v.clip->samples;
    const double size = double(s.size());
    // Clip samples per output frame: a 24000 Hz clip at pitch 2 into 48000 Hz output advances 1
    // sample per frame.
    const double step = double(p.pitch) * double(v.clip->sampleRate) / double(outputRate_);
    for (int f = 0; f < frames; ++f) {
      if (v.position >= size) {
        if (!p.loop) break;
        // The remainder keeps the overshoot, so 100.5 in a 100-sample loop continues at 0.5 and
        // the loop stays in time.
        v.position = std::fmod(v.position, size);
      }
      const size_t i = size_t(v.position);
      const double t = v.position - double(i);
      // The sample after the last is the first again when looping, silence otherwise.
      const float next = i + 1 < s.size() ? s[i + 1] : (p.loop ? s[0] : 0.0f);
      const float value = float(double(s[i]) * (1.0 - t) + double(next) * t) * gain;
      out[2 * f] += value;
      out[2 * f + 1] += value;
      v.position += step;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.params.loop && v.position >= double(v.clip->samples.size()); }),
                voices_.end());
  // Limits the finished sum, not each voice: two voices at 0.8 add up to 1.6 and come out as 1.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace rh
