#pragma once
// The clip synthesiser: a clip definition (assets/audio/<id>.json) is a few
// layers of tones, each a waveform with an ADSR envelope, mixed into mono
// float PCM at 44.1 kHz. Rendering is pure arithmetic on the definition (noise
// comes from a per-layer seed), so one definition always gives the same samples.
//
//   {"volume": 0.8, "layers": [
//     {"wave": "square", "frequency": 880, "duration": 0.05,
//      "envelope": {"attack": 0.002, "decay": 0.02, "sustain": 0.4, "release": 0.03}}]}
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/data/binding.h"

namespace rh {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

template <>
struct EnumTraits<Waveform> {
  static constexpr std::pair<const char*, Waveform> names[] = {{"sine", Waveform::Sine},
                                                               {"square", Waveform::Square},
                                                               {"saw", Waveform::Saw},
                                                               {"triangle", Waveform::Triangle},
                                                               {"noise", Waveform::Noise}};
};

struct Envelope {
  float attack = 0.005f;  // s from silence to full level
  float decay = 0;        // s from full level down to `sustain`
  float sustain = 1;      // level 0..1 held until the tone's duration ends
  float release = 0.01f;  // s from the level at the end of the duration to silence

  static void bind(RecordBinder<Envelope>& b) {
    b.field("attack", &Envelope::attack).field("decay", &Envelope::decay);
    b.field("sustain", &Envelope::sustain).field("release", &Envelope::release);
  }
};

struct ToneDef {
  Waveform wave = Waveform::Sine;
  float frequency = 440;    // Hz at the start; for noise, how often a new value is drawn (0 = every sample)
  float frequencyEnd = 0;   // Hz reached at the end of the duration (a linear sweep); 0 = no sweep
  float start = 0;          // s from the clip's start
  float duration = 0.1f;    // s the tone is held; the release follows
  float volume = 1;         // 0..1
  float duty = 0.5f;        // square: fraction of each period spent high, 0.05..0.95
  float vibratoRate = 0;    // Hz of the pitch wobble
  float vibratoDepth = 0;   // wobble as a fraction of the frequency, 0..0.5
  uint32_t seed = 1;        // noise
  Envelope envelope;

  static void bind(RecordBinder<ToneDef>& b) {
    b.field("wave", &ToneDef::wave).field("frequency", &ToneDef::frequency);
    b.field("frequencyEnd", &ToneDef::frequencyEnd).field("start", &ToneDef::start);
    b.field("duration", &ToneDef::duration).field("volume", &ToneDef::volume).field("duty", &ToneDef::duty);
    b.field("vibratoRate", &ToneDef::vibratoRate).field("vibratoDepth", &ToneDef::vibratoDepth);
    b.field("seed", &ToneDef::seed).field("envelope", &ToneDef::envelope);
  }
};

struct ClipDef {
  static constexpr float kMaxLength = 60;  // s; longer definitions are refused

  float volume = 1;             // 0..1, applied to the mix
  float length = 0;             // s; 0 = until the last tone's release ends. Loops set it exactly.
  std::vector<ToneDef> layers;  // mixed by addition, then clipped to -1..1

  static void bind(RecordBinder<ClipDef>& b) {
    b.field("volume", &ClipDef::volume).field("length", &ClipDef::length).field("layers", &ClipDef::layers);
  }
  // Seconds of sound the definition gives (`length`, or the end of the last release).
  double totalLength() const;
};

// Reads and checks a definition; `error` names the field ("layers[1].frequency: ...").
bool parseClipDef(const Json& json, ClipDef& def, std::string& error);
// A checked definition rendered at 44.1 kHz.
AudioClip synthesize(const ClipDef& def, std::string id = {});

}  // namespace rh
