/*
 * Turns a JSON clip definition into samples in two stages. parseClipDef() fills a scratch
 * definition and hands it over only after every check has passed. synthesize() relies on those
 * checks, so it must not be given an unchecked definition. It sizes one buffer from totalLength(),
 * lets renderTone() add each layer to it, then applies the clip volume and limits the sum.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rh {

namespace {

// Clip definitions name no objects or assets.
class DefinitionContext final : public ReadContext {
 public:
  GameObject* resolveObject(const Json&) override { return nullptr; }
  void error(std::string message) override { message_ = std::move(message); }
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

constexpr float kMaxFrequency = 20000;  // Hz; well below Nyquist at 44.1 kHz
constexpr size_t kMaxLayers = 256;  // a 16 s music loop is a few hundred notes

bool inRange(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

std::string checkTone(const ToneDef& t) {
  if (t.wave == Waveform::Noise ? !inRange(t.frequency, 0, AudioClip::kSampleRate)
                                : !inRange(t.frequency, 1e-3f, kMaxFrequency))
    return "frequency: must be between 0 and " + std::to_string(int(kMaxFrequency)) + " Hz";
  if (!inRange(t.frequencyEnd, 0, kMaxFrequency)) return "frequencyEnd: must be between 0 and 20000 Hz";
  if (!inRange(t.start, 0, ClipDef::kMaxLength)) return "start: must be between 0 and 60 s";
  // The lower bound keeps the sweep in renderTone() from dividing by zero.
  if (!inRange(t.duration, 1e-4f, ClipDef::kMaxLength)) return "duration: must be above 0 and at most 60 s";
  if (!inRange(t.volume, 0, 1)) return "volume: must be between 0 and 1";
  if (!inRange(t.duty, 0.05f, 0.95f)) return "duty: must be between 0.05 and 0.95";
  if (!inRange(t.vibratoRate, 0, 100)) return "vibratoRate: must be between 0 and 100 Hz";
  if (!inRange(t.vibratoDepth, 0, 0.5f)) return "vibratoDepth: must be between 0 and 0.5";
  const Envelope& e = t.envelope;
  if (!inRange(e.attack, 0, ClipDef::kMaxLength) || !inRange(e.decay, 0, ClipDef::kMaxLength) ||
      !inRange(e.release, 0, ClipDef::kMaxLength))
    return "envelope: attack, decay and release must be between 0 and 60 s";
  if (!inRange(e.sustain, 0, 1)) return "envelope.sustain: must be between 0 and 1";
  return {};
}

// Rounds to the nearest sample: 0.05 s is 2205 samples.
size_t toSamples(double seconds) { return size_t(std::llround(seconds * AudioClip::kSampleRate)); }

// Envelope level at `t` seconds into a tone held for `duration` seconds.
double envelopeAt(const Envelope& e, double duration, double t) {
  // With attack 0.01, decay 0.02 and sustain 0.5, the level at 0.02 s is 0.75. A zero attack or
  // decay fails its test and is never divided by.
  auto held = [&](double u) {
    if (u < e.attack) return u / e.attack;
    u -= e.attack;
    if (u < e.decay) return 1.0 - (1.0 - e.sustain) * (u / e.decay);
    return double(e.sustain);
  };
  if (t < duration) return held(t);
  if (e.release <= 0) return 0.0;
  const double r = (t - duration) / e.release;
  // The fade starts from the level reached, not from sustain: a 0.05 s tone with a 0.1 s attack
  // releases from 0.5.
  return r >= 1 ? 0.0 : held(duration) * (1.0 - r);
}

// xorshift32: small, exact and the same everywhere.
struct NoiseSource {
  // Zero must be replaced, as xorshift would stay at zero forever.
  explicit NoiseSource(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return double(state) / 2147483648.0 - 1.0;
  }
  uint32_t state;
};

void renderTone(const ToneDef& t, std::vector<float>& out) {
  const double sr = AudioClip::kSampleRate;
  const size_t first = toSamples(t.start);
  const size_t count = toSamples(double(t.duration) + t.envelope.release);
  NoiseSource noise(t.seed);
  // Phase counts cycles and is summed sample by sample, so sweeps and vibrato bend the pitch
  // without jumps in the wave.
  double phase = 0;
  double held = noise.next();
  // Stops at the buffer's end too: a `length` shorter than the layers cuts their tails.
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double time = double(i) / sr;
    double f = t.frequency;
    // From 440 to 880 Hz over 0.1 s, the pitch is 660 Hz at 0.05 s; the min holds 880 Hz through
    // the release.
    if (t.frequencyEnd > 0) f += (double(t.frequencyEnd) - t.frequency) * std::min(time / t.duration, 1.0);
    if (t.vibratoDepth > 0 && t.vibratoRate > 0)
      f *= 1.0 + t.vibratoDepth * std::sin(2 * std::numbers::pi * t.vibratoRate * time);
    double v = 0;
    switch (t.wave) {
      case Waveform::Sine: v = std::sin(2 * std::numbers::pi * phase); break;
      case Waveform::Square: v = phase < t.duty ? 1.0 : -1.0; break;
      case Waveform::Saw: v = 2 * phase - 1; break;
      case Waveform::Triangle: v = 1 - 4 * std::fabs(phase - 0.5); break;
      case Waveform::Noise: v = held; break;
    }
    phase += f / sr;
    if (phase >= 1) {
      // Removes all whole cycles, since fast noise with vibrato can step by more than one per
      // sample; the wave formulas need a phase below 1.
      phase -= std::floor(phase);
      if (t.wave == Waveform::Noise) held = noise.next();
    }
    // At 0 Hz without a sweep the phase never wraps, so the new value is drawn here.
    if (t.wave == Waveform::Noise && t.frequency <= 0) held = noise.next();
    out[first + i] += float(v * envelopeAt(t.envelope, t.duration, time) * t.volume);
  }
}

}  // namespace

double ClipDef::totalLength() const {
  // An explicit length wins even when the layers run longer. Otherwise the latest end counts:
  // start 0.1, duration 0.2 and release 0.05 give 0.35 s.
  if (length > 0) return length;
  double end = 0;
  for (const ToneDef& t : layers) end = std::max(end, double(t.start) + t.duration + t.envelope.release);
  return end;
}

bool parseClipDef(const Json& json, ClipDef& def, std::string& error) {
  ClipDef out;
  DefinitionContext ctx;
  std::string err;
  if (!Codec<ClipDef>::read(json, out, ctx, err)) {
    error = err;
    return false;
  }
  if (out.layers.empty()) {
    error = "layers: a clip needs at least one layer";
    return false;
  }
  if (out.layers.size() > kMaxLayers) {
    error = "layers: at most " + std::to_string(kMaxLayers) + " layers";
    return false;
  }
  for (size_t i = 0; i < out.layers.size(); ++i)
    if (std::string e = checkTone(out.layers[i]); !e.empty()) {
      // checkTone() begins its text with the field name, so the prefix yields "layers[1].duration:
      // ...", counting from 0.
      error = "layers[" + std::to_string(i) + "]." + e;
      return false;
    }
  if (!inRange(out.volume, 0, 1)) {
    error = "volume: must be between 0 and 1";
    return false;
  }
  if (!inRange(out.length, 0, ClipDef::kMaxLength)) {
    error = "length: must be between 0 and 60 s";
    return false;
  }
  // Layer fields can each pass and still add up to too much: start 30 s plus duration 40 s. This
  // caps a clip at 2,646,000 samples.
  if (out.totalLength() > ClipDef::kMaxLength) {
    error = "the clip would last longer than 60 s";
    return false;
  }
  def = std::move(out);
  return true;
}

AudioClip synthesize(const ClipDef& def, std::string id) {
  AudioClip clip;
  clip.id = std::move(id);
  clip.samples.assign(toSamples(def.totalLength()), 0.0f);
  for (const ToneDef& t : def.layers) renderTone(t, clip.samples);
  // Volume comes before the limit: a sum of 1.6 at volume 0.5 is kept as 0.8, not flattened to 1
  // first.
  for (float& s : clip.samples) s = std::clamp(s * def.volume, -1.0f, 1.0f);
  return clip;
}

}  // namespace rh
