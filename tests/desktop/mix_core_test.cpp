/*
 * Drives MixCore directly, without an audio device, by asking for a number of frames and comparing
 * the samples with values worked out by hand. Output is interleaved stereo, so frame f has its
 * left sample at 2f and its right at 2f + 1. Most tests use a rate of 100 for clip and output,
 * which makes one frame one clip sample and 0.01 s. A voice's position advances only through mix
 * calls, so the order of mixing and parameter changes decides the result.
 */
#include "backends/desktop/mix_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace rh {
namespace {

ClipHandle clipOf(std::vector<float> samples, int rate) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = rate;
  c->samples = std::move(samples);
  return c;
}

std::vector<float> mixFrames(MixCore& core, int frames) {
  std::vector<float> out(size_t(frames) * 2, 99.0f);  // the mix must overwrite, not add to, the buffer
  core.mix(out.data(), frames);
  return out;
}

TEST(MixCore, PlaysAClipAtItsRateThenDropsTheVoice) {
  MixCore core(100);
  const auto id = core.play(clipOf({0.1f, 0.2f, 0.3f, 0.4f}, 100), {});
  ASSERT_NE(id, 0u);
  // Two frames more than the clip has samples: the rest must be silence, and the finished voice
  // must be gone after this same call.
  const auto out = mixFrames(core, 6);
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0, 0};
  for (int f = 0; f < 6; ++f) {
    EXPECT_NEAR(out[size_t(2 * f)], expected[f], 1e-6) << "frame " << f;
    EXPECT_EQ(out[size_t(2 * f)], out[size_t(2 * f + 1)]) << "both channels carry the mono clip";
  }
  EXPECT_FALSE(core.playing(id));
  EXPECT_EQ(core.voiceCount(), 0u);
}

// Volume, pitch and rate conversion: what one buffer of output holds.
struct ResampleCase {
  const char* name;
  int clipRate, outRate;
  VoiceParams params;
  std::vector<float> expected;  // left channel of the first frames
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const ResampleCase& c, std::ostream* os) { *os << c.name; }

class MixCoreResample : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(MixCoreResample, ProducesTheInterpolatedSamples) {
  const ResampleCase& c = GetParam();
  MixCore core(c.outRate);
  // A ramp 0, 0.1, ..., 0.7 makes interpolation visible.
  std::vector<float> ramp;
  for (int i = 0; i < 8; ++i) ramp.push_back(0.1f * float(i));
  // Each output frame advances the clip by pitch × clip rate / output rate samples. A clip at 50
  // played into 100 thus moves half a sample per frame, just like pitch 0.5 at equal rates.
  core.play(clipOf(ramp, c.clipRate), c.params);
  const auto out = mixFrames(core, int(c.expected.size()));
  for (size_t f = 0; f < c.expected.size(); ++f) EXPECT_NEAR(out[2 * f], c.expected[f], 1e-5) << c.name << " frame " << f;
}

VoiceParams params(float volume, float pitch, bool loop = false) {
  VoiceParams p;
  p.volume = volume;
  p.pitch = pitch;
  p.loop = loop;
  return p;
}

// In the seam case frame 15 stands at 7.5, halfway between the last sample 0.7 and the first 0,
// hence 0.35; frame 16 wraps to 0. With pitch 2 the fifth frame would read sample 8, past the end,
// so it is silent. The names become test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixCoreResample,
    ::testing::Values(ResampleCase{"HalfVolume", 100, 100, params(0.5f, 1), {0, 0.05f, 0.1f, 0.15f}},
                      ResampleCase{"OctaveUpSkipsEveryOther", 100, 100, params(1, 2), {0, 0.2f, 0.4f, 0.6f, 0}},
                      ResampleCase{"HalfPitchInterpolates", 100, 100, params(1, 0.5f), {0, 0.05f, 0.1f, 0.15f, 0.2f}},
                      ResampleCase{"ClipAtHalfTheOutputRate", 50, 100, params(1, 1), {0, 0.05f, 0.1f, 0.15f}},
                      ResampleCase{"ZeroPitchHoldsSilent", 100, 100, params(1, 0), {0, 0, 0}},
                      ResampleCase{"VolumeAboveOneIsClamped", 100, 100, params(7, 1), {0, 0.1f, 0.2f}},
                      ResampleCase{"NanVolumeIsSilence", 100, 100, params(std::nanf(""), 1), {0, 0, 0}},
                      ResampleCase{"LoopWrapsToTheStart", 100, 100, params(1, 1, true),
                                   {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0, 0.1f}},
                      ResampleCase{"LoopInterpolatesAcrossTheSeam", 100, 100, params(1, 0.5f, true),
                                   {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f, 0.6f,
                                    0.65f, 0.7f, 0.35f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MixCore, PausedVoicesAndTheGlobalPauseHoldThePosition) {
  MixCore core(100);
  const auto id = core.play(clipOf({0.1f, 0.2f, 0.3f, 0.4f}, 100), {});
  mixFrames(core, 1);
  VoiceParams p;
  p.paused = true;
  core.set(id, p);
  EXPECT_EQ(mixFrames(core, 2)[0], 0.0f);
  p.paused = false;
  core.set(id, p);
  core.setPaused(true);
  // Neither pause may consume samples: two frames are mixed under each, yet the next sample heard
  // is the clip's second.
  EXPECT_EQ(mixFrames(core, 2)[0], 0.0f);
  core.setPaused(false);
  const auto out = mixFrames(core, 1);
  EXPECT_NEAR(out[0], 0.2f, 1e-6) << "resumes where it was held";
  // Two samples have been played at rate 100, one before the pauses and one after, so the position
  // is 0.02 s.
  EXPECT_NEAR(core.position(id), 0.02, 1e-9);
}

TEST(MixCore, VoicesAddUpAndTheSumIsClipped) {
  MixCore core(100);
  core.play(clipOf({0.6f, -0.6f}, 100), {});
  core.play(clipOf({0.6f, -0.6f}, 100), {});
  const auto out = mixFrames(core, 2);
  // The sum 0.6 + 0.6 = 1.2 is limited to 1. Index 2 below is the left channel of the second
  // frame.
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[2], -1.0f);
}

TEST(MixCore, RefusesEmptyClipsAndIgnoresUnknownVoices) {
  MixCore core(100);
  // Id 0 means that no voice was started. A null clip, a clip without samples and a sample rate of
  // 0 are each turned away with it.
  EXPECT_EQ(core.play(nullptr, {}), 0u);
  EXPECT_EQ(core.play(clipOf({}, 100), {}), 0u);
  EXPECT_EQ(core.play(clipOf({0.5f}, 0), {}), 0u);
  EXPECT_FALSE(core.set(1234, {}));
  core.stop(1234);
  const auto id = core.play(clipOf({0.5f, 0.5f}, 100), {});
  core.stop(id);
  EXPECT_FALSE(core.playing(id));
  EXPECT_EQ(mixFrames(core, 1)[0], 0.0f);
}

}  // namespace
}  // namespace rh
