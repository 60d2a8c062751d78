/*
 * Runs SdlMixer against SDL's dummy audio driver and against a driver name that does not exist.
 * Voices must get ids and be counted in both cases, so game code need not know whether sound is
 * available. The driver variable has to be set before open, which is when audio starts.
 */
#include "backends/desktop/sdl_mixer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace rh {
namespace {

ClipHandle tone(double seconds) {
  auto c = std::make_shared<AudioClip>();
  c->samples.assign(size_t(seconds * AudioClip::kSampleRate), 0.25f);
  return c;
}

// SDL reads SDL_AUDIODRIVER when audio starts; each case sets it for its own mixer.
class SdlMixerTest : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run.
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlMixerTest, PlaysOnADeviceAndDropsFinishedVoices) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlMixer mixer;
  std::string note;
  ASSERT_TRUE(mixer.open(note)) << note;
  EXPECT_TRUE(mixer.audible());
  const VoiceId shortOne = mixer.start(tone(0.05), 1, 1, false);
  const VoiceId looping = mixer.start(tone(0.05), 1, 1, true);
  EXPECT_NE(shortOne, 0u);
  EXPECT_NE(looping, shortOne);
  EXPECT_EQ(mixer.liveVoices(), 2u);
  // The dummy device pulls audio in real time.
  for (int i = 0; i < 100 && mixer.liveVoices() > 1; ++i) SDL_Delay(10);
  // The wait above ends early once a voice drops out, and after about a second at the latest.
  EXPECT_EQ(mixer.liveVoices(), 1u) << "the short clip ended, the loop goes on";
  mixer.setPitch(looping, 2);
  mixer.setVolume(looping, 0.5f);
  mixer.pause(looping);
  mixer.stop(looping, VoiceEnd::Stopped);
  EXPECT_EQ(mixer.liveVoices(), 0u);
  mixer.stop(shortOne, VoiceEnd::Finished);  // already over: nothing to do
}

TEST_F(SdlMixerTest, WithoutADeviceItRunsSilentAndStillTracksVoices) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlMixer mixer;
  std::string note;
  EXPECT_FALSE(mixer.open(note));
  EXPECT_FALSE(mixer.audible());
  EXPECT_NE(note.find("runs silent"), std::string::npos) << note;
  const VoiceId v = mixer.start(tone(0.1), 1, 1, false);
  EXPECT_NE(v, 0u);
  mixer.setLoop(v, true);
  mixer.stop(v, VoiceEnd::Stopped);
  EXPECT_EQ(mixer.liveVoices(), 0u);
  // Id 0 reports a refused clip, even when running silent.
  EXPECT_EQ(mixer.start(nullptr, 1, 1, false), 0u);
}

}  // namespace
}  // namespace rh
