// The clip synthesiser and its definitions: lengths, levels, envelopes,
// pitch, determinism, and clear errors for broken definitions.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

#include "platform/audio/synth.h"

namespace rh {
namespace {

// Parses and builds one clip. A refused definition is recorded as a failure with the parser's
// message, but the function still goes on to synthesise whatever the definition then holds, so
// later failures in the same test may only follow from the first.
AudioClip make(const char* json) {
  ClipDef def;
  std::string err;
  EXPECT_TRUE(parseClipDef(Json::parse(json), def, err)) << err;
  return synthesize(def, "t");
}

// One row of the table. The length is compared exactly, while the peak has a tolerance because a
// sampled wave need not land on its crest.
struct ShapeCase {
  const char* name;
  const char* json;
  size_t samples;  // expected length
  float peak;      // expected peak, within 2e-3
};
// GoogleTest finds this overload through the struct's namespace and prints the row's name instead
// of its raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ClipShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ClipShape, HasTheLengthAndPeakItsLayersGive) {
  const AudioClip c = make(GetParam().json);
  EXPECT_EQ(c.sampleRate, 44100);
  EXPECT_EQ(c.samples.size(), GetParam().samples);
  EXPECT_NEAR(c.peak(), GetParam().peak, 2e-3f);
}

// Lengths are seconds times 44100. A release comes after the duration, so 0.5 + 0.25 s gives
// 33075; the layer starting at 1.5 s ends at 2 s and gives 88200; an explicit length of 0.25 s
// wins over a 2 s layer and gives 11025. Two full squares add up to 2 and are held at 1. In the
// last row the peak is the top of the attack, so a sustain of 0.25 does not lower it.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipShape,
    ::testing::Values(
        ShapeCase{"sine_one_second", R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 1, "volume": 0.5,
                  "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]})", 44100, 0.5f},
        ShapeCase{"release_adds_to_length", R"({"layers": [{"wave": "square", "duration": 0.5, "volume": 0.8,
                  "envelope": {"attack": 0, "sustain": 1, "release": 0.25}}]})", 33075, 0.8f},
        ShapeCase{"late_layer_sets_length", R"({"volume": 0.5, "layers": [
                  {"wave": "square", "duration": 0.1, "envelope": {"attack": 0, "release": 0}},
                  {"wave": "square", "start": 1.5, "duration": 0.5, "envelope": {"attack": 0, "release": 0}}]})",
                  88200, 0.5f},
        ShapeCase{"explicit_length_cuts", R"({"length": 0.25, "layers": [{"wave": "saw", "frequency": 100,
                  "duration": 2, "envelope": {"attack": 0, "release": 0}}]})", 11025, 1.0f},
        ShapeCase{"sum_is_clipped", R"({"layers": [
                  {"wave": "square", "duration": 0.2, "envelope": {"attack": 0, "release": 0}},
                  {"wave": "square", "duration": 0.2, "envelope": {"attack": 0, "release": 0}}]})", 8820, 1.0f},
        ShapeCase{"sustain_level_caps_square", R"({"layers": [{"wave": "square", "duration": 1,
                  "envelope": {"attack": 0.01, "decay": 0.01, "sustain": 0.25, "release": 0}}]})", 44100, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The duration covers attack, decay and hold, and the release follows it: up until 0.1 s, down
// until 0.2 s, held until 1 s, silent at 1.5 s.
TEST(Synth, EnvelopeRisesDecaysHoldsAndReleases) {
  // A square wave's magnitude is the envelope itself.
  const AudioClip c = make(R"({"layers": [{"wave": "square", "duration": 1, "volume": 0.8,
    "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.5}}]})");
  // The index is cut down to a whole sample and is not checked, so t must stay below the clip's
  // 1.5 s.
  auto level = [&](double t) { return std::fabs(c.samples[size_t(t * 44100)]); };
  EXPECT_NEAR(level(0.05), 0.8f * 0.5f, 1e-3f);        // half way up the attack
  EXPECT_NEAR(level(0.1), 0.8f, 1e-3f);                // top
  EXPECT_NEAR(level(0.15), 0.8f * 0.75f, 1e-3f);       // half way down to the sustain level
  EXPECT_NEAR(level(0.6), 0.8f * 0.5f, 1e-3f);         // held
  // The release falls from the sustain level, not from the top: 0.4 at 1 s, 0.2 at 1.25 s.
  EXPECT_NEAR(level(1.25), 0.8f * 0.5f * 0.5f, 1e-3f); // half way through the release
  // With 0.001 s of the 0.5 s release left, the level is about 0.4 x 0.002 = 0.0008.
  EXPECT_LT(level(1.499), 1e-3f);
}

// Zero crossings of a pure tone count its cycles.
int risingCrossings(const AudioClip& c) {
  int n = 0;
  // Only a step from below zero to zero or above counts, so a tone that begins at zero does not
  // count its own start. That is why the callers allow a cycle or two of difference.
  for (size_t i = 1; i < c.samples.size(); ++i) n += c.samples[i - 1] < 0 && c.samples[i] >= 0;
  return n;
}

TEST(Synth, FrequencyAndSweepGiveTheRightNumberOfCycles) {
  EXPECT_NEAR(risingCrossings(make(R"({"layers": [{"frequency": 440, "duration": 1, "envelope": {"attack": 0, "release": 0}}]})")),
              440, 1);
  // A linear sweep from 200 to 600 Hz averages 400 Hz.
  EXPECT_NEAR(risingCrossings(make(R"({"layers": [{"frequency": 200, "frequencyEnd": 600, "duration": 1,
    "envelope": {"attack": 0, "release": 0}}]})")), 400, 2);
}

TEST(Synth, IsDeterministicAndNoiseFollowsItsSeed) {
  const char* a = R"({"layers": [{"wave": "noise", "frequency": 0, "duration": 0.2, "seed": 5},
                                 {"wave": "saw", "frequency": 97, "duration": 0.2, "vibratoRate": 6, "vibratoDepth": 0.1}]})";
  const char* b = R"({"layers": [{"wave": "noise", "frequency": 0, "duration": 0.2, "seed": 6},
                                 {"wave": "saw", "frequency": 97, "duration": 0.2, "vibratoRate": 6, "vibratoDepth": 0.1}]})";
  // The first two clips come from the same text in separate runs; the third differs from them in
  // nothing but the noise seed.
  const AudioClip first = make(a), again = make(a), other = make(b);
  // The samples are compared bit for bit in effect, so state carried over from one synthesis to
  // the next would show here.
  EXPECT_EQ(first.samples, again.samples);
  EXPECT_NE(first.samples, other.samples);
  // Noise is spread over both signs, not a constant.
  float lo = 0, hi = 0;
  // The loop's range is a member of the returned temporary, which keeps the whole clip alive until
  // the loop ends.
  for (float s : make(R"({"layers": [{"wave": "noise", "frequency": 0, "duration": 0.1, "envelope": {"attack": 0}}]})").samples) {
    lo = std::min(lo, s);
    hi = std::max(hi, s);
  }
  // Both bounds start at 0, so noise of one sign only would leave one of them there and fail.
  EXPECT_LT(lo, -0.5f);
  EXPECT_GT(hi, 0.5f);
}

struct BadCase {
  const char* json;
  const char* error;  // fragment of the message
};
// Rows have no name, so the definition itself identifies a failing one.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.json; }

class BadClipDef : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadClipDef, IsRefusedWithTheField) {
  ClipDef def;
  std::string err;
  // The text is well-formed JSON in each row; the refusal has to come from the definition's own
  // checks. What is left in def afterwards is not tested.
  EXPECT_FALSE(parseClipDef(Json::parse(GetParam().json), def, err));
  EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
}

// Layer indexes in messages count from 0, and the row with an empty first layer expects the
// complaint about the second. 1e39 fits a double but exceeds the largest float, about 3.4e38. A
// start of 59 s plus 5 s ends at 64 s, past the limit. Frequency 0 is refused here for a layer
// without a wave, though the noise layers above use it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadClipDef,
    ::testing::Values(BadCase{R"({"layers": []})", "at least one layer"},
                      BadCase{R"({})", "at least one layer"},
                      BadCase{R"({"layers": [{"wave": "hum"}]})", "unknown value 'hum'"},
                      BadCase{R"({"layers": [{"frequncy": 3}]})", "unknown field 'frequncy'"},
                      BadCase{R"({"layers": [{"frequency": 0}]})", "layers[0].frequency"},
                      BadCase{R"({"layers": [{}, {"duration": -1}]})", "layers[1].duration"},
                      BadCase{R"({"layers": [{"volume": 1.5}]})", "layers[0].volume"},
                      BadCase{R"({"layers": [{"envelope": {"sustain": 2}}]})", "envelope.sustain"},
                      BadCase{R"({"layers": [{"frequency": 1e39}]})", "layers[0].frequency"},
                      BadCase{R"({"layers": [{"start": 59, "duration": 5}]})", "longer than 60 s"},
                      BadCase{R"({"volume": "loud", "layers": [{}]})", "volume"},
                      BadCase{R"([1, 2])", "expected an object"}));

}  // namespace
}  // namespace rh
