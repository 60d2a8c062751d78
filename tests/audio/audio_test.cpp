// Audio sources on the audio system, checked through the headless mixer's
// record: what starts, at which volume and pitch, when it ends, the global
// pause, one-shots, and sources that go away. Also the shipped clips and the
// clip ids that scenes may name.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backends/headless/headless_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_types.h"
#include "platform/audio/synth.h"
#include "platform/data/assets.h"
#include "platform/data/scene_loader.h"
#include "platform/core/world_internal.h"

namespace rh {
namespace {

// One frame in seconds. The tests count time in frames, so 0.5 s is 30 of them and 0.1 s is 6.
constexpr float kFrame = 1.0f / 60;

// Gives each test its own engine, catalog, mixer and audio module, plus two clips of known length,
// "half" and "tenth". The headless mixer keeps a record of each voice even after it has ended,
// which is what the tests read.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    // The fixture is built anew for each test in the same process, so registering the types again
    // has to be harmless.
    registerCoreTypes();
    registerAudioTypes();
    engine.setService<AssetCatalog>(&catalog);
    // The module gets the real assets folder, so the shipped clips can be played beside the two
    // added here.
    audio = std::make_unique<AudioModule>(engine, std::filesystem::path(RH_SOURCE_DIR) / "assets", &mixer);
    addClip("half", 0.5);
    addClip("tenth", 0.1);
  }

  void addClip(const std::string& id, double seconds) {
    AudioClip c;
    c.id = id;
    // The tests use only the length of these clips, so the samples are constant. Rounding keeps a
    // product just under a whole number from losing a sample.
    c.samples.assign(size_t(std::lround(seconds * AudioClip::kSampleRate)), 0.25f);
    audio->clips().add(std::move(c));
  }

  // Made inside a batch, as a scene load does, so the fields are set before onEnable.
  AudioSource* source(const std::string& clip, bool playOnAwake = false, GameObject* parent = nullptr) {
    World& w = engine.world();
    WorldInternal(w).beginBatch();
    auto* s = w.create("Speaker", parent)->addComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    s->clip.id = clip;
    // Closing the batch lets onEnable run, so a source with playOnAwake has already started its
    // clip when this helper returns.
    WorldInternal(w).endBatch();
    return s;
  }

  // The mixer reads the engine's clock, so running frames is also what moves voices forward and
  // ends them.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }

  // Expects exactly one voice of the clip, ended ones included, so it no longer fits once a clip
  // has been played twice. A wrong count fails the test without stopping it; the static empty
  // record keeps the returned reference valid when there is no voice.
  const VoiceRecord& only(std::string_view clip) {
    const auto v = mixer.voicesOf(clip);
    EXPECT_EQ(v.size(), 1u) << clip;
    static const VoiceRecord none;
    return v.empty() ? none : *v.front();
  }

  // Members are destroyed in reverse order, so the audio module goes before the mixer, catalog and
  // engine it was given, and the mixer before the engine whose clock it points to. Keep this
  // order.
  Engine engine;
  AssetCatalog catalog;
  HeadlessMixer mixer{&engine.clock()};
  std::unique_ptr<AudioModule> audio;
};

struct EndCase {
  const char* name;
  const char* clip;
  float pitch;
  float timeScale;
  // Clip seconds divided by pitch, times 60: "half" at pitch 2 gives 0.5 / 2 * 60 = 15. Time scale
  // does not enter, so the rows with scale 0 and 3 stay at 30.
  int frames;  // frames of 1/60 s until the clip has ended
};
// GoogleTest finds this by argument type and prints the row's name instead of its raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ClipEnd : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ClipEnd, NonLoopingClipEndsAfterItsLengthOverPitchInUnscaledTime) {
  const EndCase& c = GetParam();
  engine.clock().setTimeScale(c.timeScale);
  AudioSource* s = source(c.clip);
  s->pitch = c.pitch;
  s->play();
  // Stops one frame short, so that both an early and a late end are caught.
  frames(c.frames - 1);
  EXPECT_TRUE(s->isPlaying());
  frames(1);
  EXPECT_FALSE(s->isPlaying());
  const VoiceRecord& v = only(c.clip);
  EXPECT_TRUE(v.finished);
  ASSERT_TRUE(v.endTime.has_value());
  // The tolerance is far below one frame, about 0.0167 s, so an end recorded a single frame off
  // fails.
  EXPECT_NEAR(*v.endTime - v.startTime, c.frames * kFrame, 1e-4);
  EXPECT_FLOAT_EQ(v.pitch, c.pitch);
}

// GoogleTest allows only letters, digits and underscores in these names, hence at_pitch_half
// rather than a decimal.
INSTANTIATE_TEST_SUITE_P(Table, ClipEnd,
                         ::testing::Values(EndCase{"at_pitch_1", "half", 1, 1, 30}, EndCase{"at_pitch_2", "half", 2, 1, 15},
                                           EndCase{"at_pitch_half", "half", 0.5f, 1, 60},
                                           EndCase{"short_clip", "tenth", 1, 1, 6},
                                           EndCase{"time_scale_0", "half", 1, 0, 30},
                                           EndCase{"time_scale_3", "half", 1, 3, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, LoopingClipKeepsPlayingAndWrapsItsPosition) {
  AudioSource* s = source("half");
  s->loop = true;
  s->play();
  frames(75);  // 1.25 s: two and a half times round
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25, 1e-4);
  EXPECT_TRUE(only("half").live());
  EXPECT_TRUE(only("half").loop);
  // Switching loop off lets it end at the end of the current round.
  s->loop = false;
  // Fields are plain values, so the mixer learns of the change in the next frame and not at the
  // assignment.
  frames(1);
  EXPECT_FALSE(only("half").loop);
  // At 0.25 s into the round, 15 frames remain: the one above and these 14.
  frames(14);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(only("half").finished);
}

TEST_F(AudioTest, GlobalPauseHoldsWhatPlaysAndResumesItWhereItWas) {
  AudioSource* a = source("half");
  AudioSource* b = source("tenth");
  b->loop = true;
  a->play();
  b->play();
  // Ten frames outlast the 6 of "tenth", so b is still there only because it loops.
  frames(10);
  audio->system().setPaused(true);
  EXPECT_TRUE(mixer.audible().empty());
  EXPECT_TRUE(only("half").paused && only("tenth").paused);
  // Paused, nothing advances however long it takes; the sources still count as playing.
  frames(300);
  EXPECT_TRUE(a->isPlaying());
  EXPECT_NEAR(a->time(), 10 * kFrame, 1e-5);
  // A sound started during the pause waits too.
  AudioSource* c = source("tenth");
  c->play();
  // Two voices of "tenth" now exist, b's and this one, so only() would fail here; the newest is at
  // the back.
  EXPECT_TRUE(mixer.voicesOf("tenth").back()->paused);
  audio->system().setPaused(false);
  // The three are a, the looping b, and c, which was held back until now.
  EXPECT_EQ(mixer.audible().size(), 3u);
  // The half-second clip had 20 frames left.
  frames(19);
  EXPECT_TRUE(a->isPlaying());
  frames(1);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
}

TEST_F(AudioTest, SourcePauseAndGlobalPauseDoNotUndoEachOther) {
  AudioSource* s = source("half");
  s->play();
  s->pause();
  // A source paused on its own reports that it is not playing, unlike one held by the global
  // pause.
  EXPECT_FALSE(s->isPlaying());
  audio->system().setPaused(true);
  audio->system().setPaused(false);
  // Lifting the global pause does not resume a source paused on its own.
  EXPECT_TRUE(only("half").paused);
  // Twice the clip's length passes, so a voice that was still advancing would have ended.
  frames(60);
  EXPECT_TRUE(only("half").live());
  s->unPause();
  EXPECT_TRUE(s->isPlaying());
  // The pause came before the first frame, so the whole clip of 30 frames is still to be heard.
  frames(30);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayOneShotPlaysBesideTheClipWithoutReplacingIt) {
  AudioSource* s = source("half");
  s->volume = 0.8f;
  s->play();
  s->playOneShot("tenth", 0.5f);
  EXPECT_EQ(s->clip.id, "half");
  EXPECT_TRUE(s->isPlaying());
  const VoiceRecord& shot = only("tenth");
  // The one-shot's scale multiplies the source's volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(shot.volume, 0.4f);
  EXPECT_FALSE(shot.loop);
  // Six frames use up "tenth" but leave "half" with 24 to go.
  frames(6);
  EXPECT_TRUE(only("tenth").finished);
  EXPECT_TRUE(s->isPlaying());
  // Two one-shots overlap instead of cutting each other off.
  s->playOneShot("tenth");
  s->playOneShot("tenth");
  // The clip and the two new one-shots; the first one-shot has already ended.
  EXPECT_EQ(mixer.audible().size(), 3u);
  // stop() silences the one-shots too.
  s->stop();
  EXPECT_TRUE(mixer.audible().empty());
}

TEST_F(AudioTest, VolumePitchAndMuteChangesReachTheMixer) {
  AudioSource* s = source("half");
  s->volume = 0.3f;
  s->pitch = 1.5f;
  s->play();
  EXPECT_FLOAT_EQ(only("half").volume, 0.3f);
  EXPECT_FLOAT_EQ(only("half").pitch, 1.5f);
  s->pitch = 0.75f;
  s->volume = 2;  // held to 0..1
  frames(1);
  EXPECT_FLOAT_EQ(only("half").pitch, 0.75f);
  EXPECT_FLOAT_EQ(only("half").volume, 1.0f);
  s->mute = true;
  // Mute reaches the voice as volume 0 and does not stop it, so the source still counts as
  // playing.
  frames(1);
  EXPECT_FLOAT_EQ(only("half").volume, 0.0f);
  EXPECT_TRUE(s->isPlaying());
  std::vector<std::string> kinds;
  for (const MixerEvent& e : mixer.events()) kinds.push_back(mixerEventKindName(e.kind));
  // The start event already carries volume 0.3 and pitch 1.5. The next frame sends both changes,
  // volume first, and muting sends one more volume. Values that stay the same add no event, so
  // sending them every frame would break this list.
  EXPECT_EQ(kinds, (std::vector<std::string>{"start", "volume", "pitch", "volume"}));
  // Pitch 0 holds the sound where it is.
  s->pitch = 0;
  // Lets pitch 0 reach the voice before the position is read; after that it must not move at all,
  // hence the exact comparison.
  frames(2);
  const double at = s->time();
  frames(100);
  EXPECT_DOUBLE_EQ(s->time(), at);
}

TEST_F(AudioTest, PlayRestartsTheClipAndPlayOnAwakePlaysOnEveryEnable) {
  AudioSource* s = source("half", true);
  ASSERT_EQ(mixer.voices().size(), 1u);  // played when it was added
  frames(10);
  s->play();
  // Playing again ends the old voice and starts a new one at position 0; the ended voice stays in
  // the record, so the count grows.
  EXPECT_EQ(mixer.voices().size(), 2u);
  EXPECT_FALSE(mixer.voices()[0].live());
  EXPECT_NEAR(s->time(), 0, 1e-9);
  s->setEnabled(false);
  s->setEnabled(true);
  EXPECT_EQ(mixer.voices().size(), 3u);
  EXPECT_EQ(mixer.audible().size(), 1u);
}

// One way for a source to go away. takeAway is a plain function pointer, so the lambdas in the
// table cannot capture anything and get all they need as arguments.
struct GoneCase {
  const char* name;
  void (*takeAway)(AudioSource&, GameObject& parent);
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class SourceGone : public AudioTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(SourceGone, StopsEverythingTheSourcePlays) {
  GameObject* parent = engine.world().create("Train");
  AudioSource* s = source("half", false, parent);
  // A looping clip never ends by itself and the one-shot lasts 6 frames, so whatever is silent
  // after one frame was stopped by takeAway.
  s->loop = true;
  s->play();
  s->playOneShot("tenth");
  GetParam().takeAway(*s, *parent);
  // In the destroyed case s may no longer be valid from here on, so the checks below read only the
  // mixer and the audio system.
  frames(1);
  EXPECT_TRUE(mixer.audible().empty());
  for (const VoiceRecord& v : mixer.voices()) {
    EXPECT_FALSE(v.live());
    // finished means the clip reached its end; these voices were cut off, so it has to stay false.
    EXPECT_FALSE(v.finished);
  }
  // Silence is not enough: the system must also let go of its voices for a source that is gone.
  EXPECT_EQ(audio->system().voiceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SourceGone,
    ::testing::Values(GoneCase{"disabled", [](AudioSource& s, GameObject&) { s.setEnabled(false); }},
                      GoneCase{"object_inactive", [](AudioSource& s, GameObject&) { s.gameObject().setActive(false); }},
                      GoneCase{"parent_inactive", [](AudioSource&, GameObject& p) { p.setActive(false); }},
                      GoneCase{"destroyed", [](AudioSource& s, GameObject&) { s.world().destroy(&s.gameObject()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, DisabledSourceOrUnknownClipPlaysNothingAndSaysWhy) {
  AudioSource* off = source("half");
  off->setEnabled(false);
  off->play();
  EXPECT_TRUE(engine.log().contains("is disabled or its object is inactive"));
  AudioSource* wrong = source("no_such_clip");
  wrong->play();
  EXPECT_TRUE(engine.log().contains("unknown clip 'no_such_clip'"));
  EXPECT_FALSE(wrong->isPlaying());
  // Both attempts are refused before the mixer starts a voice, so the record stays empty.
  EXPECT_TRUE(mixer.voices().empty());
}

TEST_F(AudioTest, ShippedClipsAllRenderAndAreInTheCatalog) {
  EXPECT_TRUE(audio->clips().loadAll().empty());
  for (const char* id : {"click", "horn", "engine_loop", "brake", "door", "crash", "coin", "announcement"}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(catalog.has("clip", id));
    const ClipHandle c = audio->clips().get(id);
    ASSERT_NE(c, nullptr);
    EXPECT_GT(c->length(), 0.005);
    EXPECT_LT(c->length(), 5.0);
    // The lower bound catches a clip that renders as near silence, the upper one samples beyond
    // full scale.
    EXPECT_GT(c->peak(), 0.05f);
    EXPECT_LE(c->peak(), 1.0f);
  }
  // The menu's music loops: exactly 16 s, so the repeat falls on a bar line.
  for (const char* id : {"menu_theme", "garage_theme"}) {
    SCOPED_TRACE(id);
    const ClipHandle c = audio->clips().get(id);
    ASSERT_NE(c, nullptr);
    // Counts samples rather than seconds, 705600 in all, because even a small error would shift
    // the music further with each repeat.
    EXPECT_EQ(c->samples.size(), 16u * 44100u);
    EXPECT_GT(c->peak(), 0.05f);
    EXPECT_LE(c->peak(), 1.0f);
  }
  // The engine sound loops seamlessly only at a whole second.
  EXPECT_EQ(audio->clips().get("engine_loop")->samples.size(), 44100u);
}

// The headless mixer hears nothing, so a played definition is not rendered;
// its voice still lasts the clip's full length, and a caller that listens
// (a desktop mixer, a direct request) gets the real samples.
TEST_F(AudioTest, HeadlessPlayTimesADefinitionWithoutRenderingIt) {
  // Renders the definition straight from its file to learn the expected length, without asking the
  // library under test for the clip.
  const double length = synthesize([] {
    ClipDef def;
    std::string err;
    Json j;
    std::ifstream f(std::filesystem::path(RH_SOURCE_DIR) / "assets/audio/horn.json");
    f >> j;
    // ASSERT_TRUE cannot be used here: it returns without a value, and this lambda returns a
    // ClipDef.
    EXPECT_TRUE(parseClipDef(j, def, err)) << err;
    return def;
  }()).length();
  ASSERT_GT(length, 0.1);
  AudioSource* s = source("horn");
  s->play();
  ASSERT_EQ(mixer.voicesOf("horn").size(), 1u);
  // Rounding down and taking one off stays before the end; the 3 frames further down pass it. A
  // clip of 0.5 s would be checked at 29 and 32 frames.
  frames(int(std::floor(length / kFrame)) - 1);
  EXPECT_TRUE(mixer.voicesOf("horn").front()->live()) << "ended before the clip's length";
  frames(3);
  EXPECT_FALSE(mixer.voicesOf("horn").front()->live()) << "outlived the clip's length";
  const ClipHandle heard = audio->clips().get("horn");
  ASSERT_NE(heard, nullptr);
  // Asking the library directly yields real samples, and their length must match the one that
  // timed the voice.
  EXPECT_NEAR(heard->length(), length, 1e-9);
  EXPECT_GT(heard->peak(), 0.05f);
}

TEST_F(AudioTest, ABrokenDefinitionIsReportedWithItsFile) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("rh_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "ui");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // library looks at it.
  std::ofstream(dir / "ui" / "beep.json") << R"({"layers": [{"wave": "square", "duration": -2}]})";
  std::ofstream(dir / "fine.json") << R"({"layers": [{"duration": 0.1}]})";
  ClipLibrary lib(dir, &engine.log());
  // An id is the path below the folder without .json. The broken definition is listed too, since
  // its content is refused only when the clip is asked for.
  EXPECT_EQ(lib.ids(), (std::vector<std::string>{"fine", "ui/beep"}));
  EXPECT_EQ(lib.get("ui/beep"), nullptr);
  // The negative duration is reported by its place in the definition, so the message leads to the
  // exact field.
  EXPECT_TRUE(engine.log().contains("ui/beep.json: layers[0].duration")) << engine.log().last(1)[0].text;
  EXPECT_NE(lib.get("fine"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(AudioTest, SceneNamingAMissingClipFailsWithTheIdAndAKnownOneLoads) {
  std::string err;
  EXPECT_TRUE(loadSceneJson(engine, R"({"objects": [{"name": "Horn", "components": [
      {"type": "AudioSource", "fields": {"clip": "horn", "volume": 0.5, "loop": true, "playOnAwake": false}}]}]})", err))
      << err;
  // The scene is passed as text, and level.json serves only as its label in the error. The message
  // must also give the object's path and the misspelt id, so that the faulty entry can be found in
  // a large scene.
  EXPECT_FALSE(loadSceneJson(engine, R"({"objects": [{"name": "Train", "children": [{"name": "Horn", "components": [
      {"type": "AudioSource", "fields": {"clip": "hron"}}]}]}]})", err, {}, "level.json"));
  EXPECT_NE(err.find("level.json"), std::string::npos) << err;
  EXPECT_NE(err.find("Train/Horn"), std::string::npos) << err;
  EXPECT_NE(err.find("missing clip 'hron'"), std::string::npos) << err;
}

}  // namespace
}  // namespace rh
