// The level's ambience: spinning and scrolling decorations, music and radio,
// walking animals, the stop-zone hint, the light on water, the loading veil
// and the sound silencer. Each behaviour gets a small scene of its own.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actors/background_music.h"
#include "actors/car_buggy_tex_change.h"
#include "actors/caustics_light.h"
#include "actors/deer_run.h"
#include "actors/fish_movement.h"
#include "actors/parking_spot_offset.h"
#include "actors/radio_sound.h"
#include "actors/wagon_anim.h"
#include "backends/headless/headless_device.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/render/light.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"
#include "tutorial/arrow_effects.h"

namespace rh::test {
namespace {

// Each case of a table loads a scene of its own name (the build list holds a name once).
class AmbienceTest : public GameTest {
 protected:
  // Raises the counter before building the name, so the first scene of a test is Case1 and a table
  // of five ends at Case5. The name is kept in scene_ because reload() has to ask for the same
  // scene again. GoogleTest builds a new fixture for each TEST_F, so the numbering starts over in
  // every test.
  void loadCase(std::string_view sceneJson) {
    scene_ = "Case" + std::to_string(++cases_);
    load(sceneJson, scene_);
  }
  // The same scene loaded again within the run.
  bool reload() { return exec("load " + scene_).ok; }

 private:
  // Name given by the latest loadCase(); reload() depends on it, so loadCase() has to come first
  // in a test that reloads.
  std::string scene_;
  int cases_ = 0;
};

// Smallest angle in degrees between two rotations, from 0 to 180. The dot product of unit
// quaternions is the cosine of half the angle: 0.7071 gives 45°, doubled to 90°. fabs is needed
// because q and -q are the same rotation, and min keeps a dot product rounded to just above 1 from
// making acos return NaN. The sign of a turn is lost, so callers that care about direction compare
// against an expected rotation.
float angleBetween(const Quat& a, const Quat& b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

// ---- Rotation family ----

TEST_F(AmbienceTest, RotationKindsTurnAboutTheirLocalAxisAtTheirOwnRate) {
  // Tilted 90° about x, so a turn about the world axis would differ from the local one.
  const struct {
    const char* type;
    const char* fields;
    Vec3 axis;
    // Signed rate: a negative value turns the other way about the same axis. The second row halves
    // the default 360 to 180 through var.
    float degreesPerSecond;
  } cases[] = {
      {"Rotation", "{}", {0, 0, 1}, 360},
      {"Rotation", R"({"var": 0.5})", {0, 0, 1}, 180},
      {"Rotation2", "{}", {0, 1, 0}, 360},
      {"Rotation3", "{}", {0, 1, 0}, -72},
      {"Rotation4", "{}", {0, 1, 0}, -72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    loadCase(std::string(R"({"objects": [{"name": "Hub", "transform": {"localEulerAngles": [90, 0, 0]},
      "components": [{"type": ")") + c.type + R"(", "fields": )" + c.fields + "}]}]}");
    frames(1);  // the start frame turns too
    const Quat before = find("Hub")->transform().localRotation();
    // Six frames make the 0.1 s because the headless clock runs at 60 frames a second; 360 degrees
    // a second then gives 36°, and -72 gives -7.2°.
    frames(6);  // 0.1 s
    const float turned = c.degreesPerSecond * 0.1f;
    // Multiplying on the right applies the turn in the hub's own axes; with the factors swapped it
    // would be a turn about the world axis, which the 90° tilt makes a different result. Comparing
    // with this rotation also catches a wrong direction: 7.2° the wrong way lands 14.4° off, far
    // beyond the 0.05° allowed.
    const Quat expected = before * glm::angleAxis(glm::radians(turned), c.axis);
    EXPECT_LT(angleBetween(find("Hub")->transform().localRotation(), expected), 0.05f)
        << "turned " << angleBetween(find("Hub")->transform().localRotation(), before) << "° instead of " << turned;
  }
}

// ---- WaterFallmOVE ----

TEST_F(AmbienceTest, WaterScrollsWithTheRunTimeAndTheTriggerFlipsTheFlow) {
  loadCase(R"({"objects": [{"name": "Fall", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "quad", "materials": ["water"]}},
    {"type": "WaterFallmOVE", "fields": {"horizontalScrollSpeed": 0.5, "verticalScrollSpeed": -0.1}}]}]})");
  // Looks the drawn material up again on every call, so each check sees the current offset and not
  // an earlier copy.
  auto offset = [&] { return component<MeshRenderer>("Fall").drawnMaterial()->mainTextureOffset; };
  step(1.0);
  // The expected offset comes from the clock and not from the 1.0 just stepped, because the scroll
  // follows the run time, including any that passed before the step. At 0.5 a second the 0.02
  // tolerance allows 0.04 s, a little over two frames.
  const float t = float(engine().clock().time());
  EXPECT_NEAR(offset().x, 0.5f * t, 0.02f);
  EXPECT_NEAR(offset().y, -0.1f * t, 0.005f);

  // The trigger is a toggle: this call stops the flow, and the same call further down starts it
  // again.
  ASSERT_TRUE(exec("call Fall WaterFallmOVE DoActivateTrigger").ok);
  const Vec2 held = offset();
  step(1.0);
  EXPECT_EQ(offset(), held) << "stopped flow holds the texture";

  ASSERT_TRUE(exec("call Fall WaterFallmOVE DoActivateTrigger").ok);
  step(0.5);
  // Run time keeps counting while the flow is held. After about 2.5 s the x offset is near 1.25; a
  // scroll that carried on from the held value would be near 0.75.
  EXPECT_NEAR(offset().x, 0.5f * float(engine().clock().time()), 0.02f) << "the flow resumes at the run time, not where it stopped";
  EXPECT_EQ(component<MeshRenderer>("Fall").sharedMaterial()->mainTextureOffset, Vec2(0, 0))
      << "only this renderer's copy scrolls";
}

// ---- BackgroundMusic ----

constexpr const char* kMusicScene = R"({"objects": [
  {"name": "Music", "components": [
    {"type": "AudioSource", "fields": {"loop": true, "playOnAwake": false}},
    {"type": "BackgroundMusic", "fields": {"otherClip1": "menu_theme", "otherClip2": "garage_theme", "A1": "Music", "Counter": 7}}]}]})";

TEST_F(AmbienceTest, BackgroundMusicDrawsOneOfTwoTracksPerLoadAndPlaysOnlyWithSoundOn) {
  for (const char* sound : {"True", "False", ""}) {
    SCOPED_TRACE(std::string("Sound Status '") + sound + "'");
    loadCase(kMusicScene);
    // Written before the reload, so the load that is checked starts with the setting already in
    // place.
    Keys::SoundStatus.set(sound);
    ASSERT_TRUE(reload());
    frames(2);
    const auto& music = component<BackgroundMusic>("Music");
    const AudioSource& source = component<AudioSource>("Music");
    // The scene file stores 7 in Counter, so finding 0 or 1 proves that a draw took place and
    // replaced the stored value.
    ASSERT_TRUE(music.Counter == 0 || music.Counter == 1) << music.Counter;
    // The clip is checked for every sound setting: a track is drawn and assigned even when it is
    // not going to play.
    EXPECT_EQ(source.clip.id, music.Counter == 0 ? "menu_theme" : "garage_theme");
    EXPECT_EQ(source.isPlaying(), std::string(sound) == "True");
  }
}

TEST_F(AmbienceTest, BackgroundMusicKeepsItsTrackForTheWholeLoadAndDrawsAgainOnTheNext) {
  loadCase(kMusicScene);
  bool seen[2] = {false, false};
  // Sixteen loads keep a false alarm rare: with even, independent draws, the chance of one track
  // coming up every time is 2 × 0.5^16, about 1 in 33,000.
  for (int load = 0; load < 16; ++load) {
    ASSERT_TRUE(reload());
    frames(2);
    const int drawn = component<BackgroundMusic>("Music").Counter;
    seen[drawn] = true;
    // Hiding and showing the object within the load changes nothing.
    find("Music")->setActive(false);
    // Lets a frame pass while the object is hidden, so hiding and showing are two separate events
    // for the component.
    frames(1);
    find("Music")->setActive(true);
    frames(2);
    EXPECT_EQ(component<BackgroundMusic>("Music").Counter, drawn);
    EXPECT_EQ(component<AudioSource>("Music").clip.id, drawn == 0 ? "menu_theme" : "garage_theme");
  }
  EXPECT_TRUE(seen[0] && seen[1]) << "sixteen loads drew only one track";
}

// ---- RadioSound ----

TEST_F(AmbienceTest, RadioPausesTheMusicAndStepsThroughItsPlaylistBeforePlaying) {
  const struct {
    const char* clips;
    // A press moves the index on before it plays, so the first press gives the second clip, and
    // the third press wraps round to the first. With a single clip the step wraps onto itself, and
    // the same clip plays each time.
    const char* played[4];  // clip after each press
  } cases[] = {
      {R"(["horn", "door", "coin"])", {"door", "coin", "horn", "door"}},
      {R"(["horn"])", {"horn", "horn", "horn", "horn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clips);
    loadCase(std::string(R"({"objects": [
      {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "menu_theme", "loop": true}}]},
      {"name": "Radio", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "RadioSound", "fields": {"GameBGAudioSource": "Music", "_clips": )") + c.clips + "}}]}]}");
    Keys::SoundStatus.set("True");
    frames(2);
    // The radio does this with no press at all; the music source belongs to another object and is
    // reached through GameBGAudioSource.
    EXPECT_FALSE(component<AudioSource>("Music").isPlaying()) << "the radio's start pauses the music";
    for (const char* expected : c.played) {
      // Resumes the music before every press. It is already paused by the radio's start or by the
      // previous press, and without this the check below would pass even if the press did nothing
      // to it.
      component<AudioSource>("Music").unPause();
      ASSERT_TRUE(exec("call Radio RadioSound ChangeSound").ok);
      frames(1);
      EXPECT_EQ(component<AudioSource>("Radio").clip.id, expected);
      EXPECT_TRUE(component<AudioSource>("Radio").isPlaying());
      EXPECT_FALSE(component<AudioSource>("Music").isPlaying()) << "each press pauses the music";
    }
  }
}

TEST_F(AmbienceTest, RadioIsSilentWithSoundOffAndWithoutClips) {
  const struct {
    const char* sound;
    const char* clips;
    // With sound off a press still moves the index, here from 0 to 1, though nothing is heard.
    // With an empty list the index has nowhere to go and stays at 0. The scene also leaves
    // GameBGAudioSource unset, so both rows run without any music to pause.
    int indexAfterOnePress;
  } cases[] = {{"False", R"(["horn", "door"])", 1}, {"True", "[]", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sound) + " " + c.clips);
    loadCase(std::string(R"({"objects": [{"name": "Radio", "components": [
      {"type": "AudioSource", "fields": {"playOnAwake": false}},
      {"type": "RadioSound", "fields": {"_clips": )") + c.clips + "}}]}]}");
    Keys::SoundStatus.set(c.sound);
    frames(2);
    ASSERT_TRUE(exec("call Radio RadioSound ChangeSound").ok);
    frames(1);
    EXPECT_FALSE(component<AudioSource>("Radio").isPlaying());
    EXPECT_EQ(component<RadioSound>("Radio").index, c.indexAfterOnePress);
  }
}

// ---- WagonAnim ----

TEST_F(AmbienceTest, WagonSlidesTowardItsTargetForOneAndAHalfSecondsEachTimeItIsEnabled) {
  // Wagon has 10 units to go at 2 units a second, so the 1.5 s limit stops it at 3, well short of
  // the target. Short has 1 unit to go and arrives after 0.5 s, which covers the other way a slide
  // can end.
  loadCase(R"({"objects": [
    {"name": "Target", "transform": {"localPosition": [10, 0, 0]}},
    {"name": "Near", "transform": {"localPosition": [0, 0, 1]}},
    {"name": "Wagon", "components": [{"type": "WagonAnim", "fields": {"Target1": "Target", "speed": 2}}]},
    {"name": "Short", "components": [{"type": "WagonAnim", "fields": {"Target1": "Near", "speed": 2}}]}]})");
  auto x = [&] { return find("Wagon")->transform().position().x; };
  step(1.0);
  EXPECT_NEAR(x(), 2.0f, 0.1f);
  step(2.0);
  EXPECT_NEAR(x(), 3.0f, 0.1f) << "StopCall ends the slide 1.5 s after the enable";
  // Counter value once the slide has been stopped, read 3 s after the load.
  EXPECT_EQ(component<WagonAnim>("Wagon").counter, 2);
  EXPECT_EQ(find("Short")->transform().position(), Vec3(0, 0, 1)) << "arrives and stays, no overshoot";

  // Enabled again, and once more half-way through that slide: a fresh 1.5 s.
  component<WagonAnim>("Wagon").setEnabled(false);
  // Starts a slide from x = 3. One second brings the wagon to 5, and the next off and on restarts
  // the limit there.
  component<WagonAnim>("Wagon").setEnabled(true);
  step(1.0);
  component<WagonAnim>("Wagon").setEnabled(false);
  component<WagonAnim>("Wagon").setEnabled(true);
  step(1.0);
  // Two seconds of sliding from 3 reach 7. A stop left over from the earlier enable would fire
  // half a second into this step and hold the wagon at 6.
  EXPECT_NEAR(x(), 7.0f, 0.15f) << "the first enable's StopCall must not cut the second slide short";
  step(1.0);
  // Only 0.5 s of the limit is left for this last second, so the wagon gains 1 unit and not 2.
  EXPECT_NEAR(x(), 8.0f, 0.15f);
}

// ---- CarBuggyTexChange ----

TEST_F(AmbienceTest, PassengerCarAlwaysWearsTheSecondMaterialAndStoresTheChoice) {
  // Runs with both stored values, because the outcome must not depend on the one found: each ends
  // with 1 stored and the second material worn.
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    loadCase(R"({"objects": [{"name": "Car", "active": false, "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["default"]}},
      {"type": "CarBuggyTexChange", "fields": {"PassCar1": "pass_car_1", "PassCar2": "pass_car_2"}}]}]})");
    // The car is inactive in the scene so that the key can be written before its component wakes.
    // The checks follow setActive with no frame between, so the choice has to be made during
    // activation itself.
    Keys::PassTrainDb.set(stored);
    find("Car")->setActive(true);
    EXPECT_EQ(Keys::PassTrainDb.get(), 1);
    EXPECT_EQ(component<MeshRenderer>("Car").materials.at(0).id, "pass_car_2");
    EXPECT_EQ(component<CarBuggyTexChange>("Car").TempMat.id, "pass_car_2");
  }
}

// ---- fishMovement, EnemyMovement ----

TEST_F(AmbienceTest, FishAndEnemiesDrawAnOffsetButStayWhereTheyAre) {
  loadCase(R"({"objects": [
    {"name": "Fish", "transform": {"localPosition": [1, 2, 3]}, "components": [{"type": "fishMovement", "fields": {"moveSpeed": 4}}]},
    {"name": "Enemy", "transform": {"localPosition": [1, 2, 3]}, "components": [{"type": "EnemyMovement", "fields": {"moveSpeed": 4}}]}]})");
  // Four seconds at a moveSpeed of 4 would carry a moving object far from its start, so the exact
  // position check below leaves no room for slow drift.
  step(4.0);
  const Vec3 drawn[] = {component<fishMovement>("Fish").enemyPositionRandom,
                        component<EnemyMovement>("Enemy").enemyPositionRandom};
  for (const char* path : {"Fish", "Enemy"}) EXPECT_EQ(find(path)->transform().position(), Vec3(1, 2, 3)) << path;
  // Each draw lies within 3 units either way on x and y and leaves z at 0.
  for (const Vec3& v : drawn) {
    EXPECT_LE(std::fabs(v.x), 3.0f);
    EXPECT_LE(std::fabs(v.y), 3.0f);
    EXPECT_EQ(v.z, 0.0f);
  }
  // Both objects share the same position and speed, so a difference can only come from the draws.
  EXPECT_NE(drawn[0], drawn[1]) << "each draws its own";
}

// ---- DeerRun ----

// A deer at the origin with a model that has its two clip states.
std::string deerScene(const char* targets, float speed) {
  // The targets go in as a list of JSON objects without a trailing comma, since the template adds
  // one before Deer; they must be named T1, T2 and T3 to match its fields. DeerRun starts
  // disabled, so a test chooses when the walk begins. The clips do not play by themselves, so a
  // clip found playing was started by the behaviour.
  return std::string(R"({"objects": [)") + targets + R"(,
    {"name": "Deer", "components": [{"type": "DeerRun", "enabled": false, "fields": {
      "Target1": "T1", "Target2": "T2", "Target3": "T3", "speed": )" + std::to_string(speed) + R"(,
      "Walkcarry": "walk", "IdleAnim": "idle", "model": "Deer/Model"}}],
     "children": [{"name": "Model", "components": [{"type": "ClipPlayer", "fields": {
       "clips": [{"name": "walk", "length": 1}, {"name": "idle", "length": 2}], "playAutomatically": false}}]}]}]})";
}

TEST_F(AmbienceTest, DeerWithCoincidingTargetsIsIdleAfterItsFirstFrame) {
  loadCase(deerScene(R"({"name": "T1", "transform": {"localPosition": [0.1, 0, 0]}},
                    {"name": "T2", "transform": {"localPosition": [0.1, 0, 0]}},
                    {"name": "T3", "transform": {"localPosition": [0.1, 0, 0]}})",
                 10));
  // Two frames with the behaviour disabled: the counter has to stay at 0 although the targets are
  // in place.
  frames(2);
  EXPECT_EQ(component<DeerRun>("Deer").counter, 0) << "nothing happens until the train's trigger enables it";
  component<DeerRun>("Deer").setEnabled(true);
  frames(1);
  // At speed 10 one frame covers about 0.167 units, more than the 0.1 to the targets. The deer
  // reaches T1 in that frame, finds itself on T2 and T3 as well, and so runs through all the legs
  // at once to counter 4.
  EXPECT_EQ(component<DeerRun>("Deer").counter, 4);
  const ClipPlayer& player = component<ClipPlayer>("Deer/Model");
  EXPECT_TRUE(player.isPlaying("idle"));
  frames(3);
  EXPECT_EQ(component<DeerRun>("Deer").counter, 4);
  EXPECT_EQ(find("Deer")->transform().position(), Vec3(0.1f, 0, 0));
}

TEST_F(AmbienceTest, DeerWalksItsThreeLegsFacingEachThenStandsIdleWithLoopingClips) {
  // Legs of 4, 3 and 4 units at 2 units/s: 2 s, 1.5 s, 2 s.
  loadCase(deerScene(R"({"name": "T1", "transform": {"localPosition": [4, 0, 0]}},
                    {"name": "T2", "transform": {"localPosition": [4, 0, 3]}},
                    {"name": "T3", "transform": {"localPosition": [0, 0, 3]}})",
                 2));
  // The walk's time counts from here, so the legs end at 2, 3.5 and 5.5 s.
  component<DeerRun>("Deer").setEnabled(true);
  const struct {
    // Seconds since the previous check, not since the start. The checks fall at 1.0, 2.75, 4.25
    // and 6.25 s: once inside each leg, and once after the last leg ended at 5.5 s.
    double after;
    int counter;
    float yaw;  // heading, degrees: +x is 90, +z is 0, -x is 270
    const char* clip;
  } cases[] = {{1.0, 1, 90, "walk"}, {1.75, 2, 0, "walk"}, {1.5, 3, 270, "walk"}, {2.0, 4, 270, "idle"}};
  for (const auto& c : cases) {
    step(c.after);
    SCOPED_TRACE(c.counter);
    EXPECT_EQ(component<DeerRun>("Deer").counter, c.counter);
    const Vec3 euler = find("Deer")->transform().eulerAngles();
    // Headings wrap at 360, so the difference is folded into -180 to 180 first: 359.9 against 0
    // counts as 0.1 and not 359.9. The pitch check below folds its value for the same reason.
    EXPECT_LT(std::fabs(std::remainder(euler.y - c.yaw, 360.0f)), 2.0f) << euler.y;
    EXPECT_NEAR(std::remainder(euler.x, 360.0f), 0, 1e-3) << "only the heading turns";
    EXPECT_TRUE(component<ClipPlayer>("Deer/Model").isPlaying(c.clip));
  }
  EXPECT_LT(glm::distance(find("Deer")->transform().position(), Vec3(0, 0, 3)), 1e-4f);
  ClipPlayer& player = component<ClipPlayer>("Deer/Model");
  // The scene gives its clips no wrap mode, so Loop comes from the behaviour. The walk clip lasts
  // 1 s and the first leg 2 s; a clip that played once would end half-way.
  EXPECT_EQ(player.state("walk")->wrapMode, WrapMode::Loop);
  EXPECT_EQ(player.state("idle")->wrapMode, WrapMode::Loop);
}

// A course back to its first target: arrival counts only for the leg walked,
// so the animal stays idle there instead of setting off on leg 2 again.
TEST_F(AmbienceTest, DeerWhoseCourseEndsOnItsFirstTargetStaysIdle) {
  loadCase(deerScene(R"({"name": "T1", "transform": {"localPosition": [2, 0, 0]}},
                    {"name": "T2", "transform": {"localPosition": [2, 0, 2]}},
                    {"name": "T3", "transform": {"localPosition": [2, 0, 0]}})",
                 4));
  component<DeerRun>("Deer").setEnabled(true);
  // The three legs are 2 units each and take 1.5 s together, so the deer has been standing on T3
  // for half a second at this check.
  step(2.0);  // 6 units at 4 units/s
  EXPECT_EQ(component<DeerRun>("Deer").counter, 4);
  // T3 lies on T1, so an arrival test that ignored the current leg would send the deer off again
  // during these two seconds.
  step(2.0);
  EXPECT_EQ(component<DeerRun>("Deer").counter, 4);
  EXPECT_LT(glm::distance(find("Deer")->transform().position(), Vec3(2, 0, 0)), 1e-4f);
  EXPECT_TRUE(component<ClipPlayer>("Deer/Model").isPlaying("idle"));
}

TEST_F(AmbienceTest, DeerWithoutTargetsOrModelStandsStill) {
  // DeerRun is enabled from the start here, unlike in deerScene(), but has no targets, clips or
  // model to work with.
  loadCase(R"({"objects": [{"name": "Deer", "transform": {"localPosition": [1, 0, 1]},
    "components": [{"type": "DeerRun", "fields": {"speed": 3}}]}]})");
  step(1.0);
  EXPECT_EQ(find("Deer")->transform().position(), Vec3(1, 0, 1));
  // The first leg has begun but cannot end without a target, so the counter stays at 1.
  EXPECT_EQ(component<DeerRun>("Deer").counter, 1);
}

// ---- ParkingSpotOffset ----

TEST_F(AmbienceTest, StopZoneHintRunsOnlyWhileTheMarkingIsOnScreenAndTheTrainIsNear) {
  const struct {
    const char* name;
    float cameraYaw;  // 0 looks at the marking, 180 away from it
    // Distance to the marking is 3 units in the first row, 15 in the second and 0 in the third,
    // against a limit of 5. The third row is as near as possible, so only the camera's direction
    // can keep its hint off.
    float indicatorZ;  // the marking is at z = 20, distance 5
    bool hint;
  } cases[] = {
      {"on screen and near", 0, 17, true},
      {"on screen and far", 0, 5, false},
      {"off screen however close", 180, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loadCase(std::string(R"({"objects": [
      {"name": "Cam", "transform": {"localEulerAngles": [0, )") + std::to_string(c.cameraYaw) + R"(, 0]},
       "components": [{"type": "Camera"}]},
      {"name": "Loco", "tag": "Indicator", "transform": {"localPosition": [0, 0, )" + std::to_string(c.indicatorZ) + R"(]}},
      {"name": "Canvas", "children": [{"name": "ArrowBtn", "components": [{"type": "TweenScale"}]}]},
      {"name": "Zone", "transform": {"localPosition": [0, 0, 20]}, "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "box", "materials": ["parking_arrows"]}},
        {"type": "AnimateArrowControls", "fields": {"arrowBtn": "Canvas/ArrowBtn"}},
        {"type": "ParkingSpotOffset", "fields": {"distance": 5, "arrowBtn": "Canvas/ArrowBtn"}}]}]})");
    frames(3);
    const auto& hint = component<ParkingSpotOffset>("Zone");
    // The scene sets no FrontAxis; the component has to find the locomotive by its "Indicator"
    // tag.
    EXPECT_EQ(hint.FrontAxis.get(), find("Loco"));
    EXPECT_EQ(component<AnimateArrowControls>("Zone").enabled(), c.hint);
    // Leaving the zone also has to stop the button's tween; disabling the arrow controls alone
    // would not be enough.
    if (!c.hint) EXPECT_FALSE(component<TweenScale>("Canvas/ArrowBtn").enabled());
    // Each case loads a new scene, and the shared instance must point at that scene's component
    // and not at one from the previous case.
    EXPECT_EQ(ParkingSpotOffset::_instance.get().get(), &hint);
  }
}

TEST_F(AmbienceTest, StopZoneHintCountGrowsWithTheTimeScale) {
  loadCase(R"({"objects": [{"name": "Zone", "components": [{"type": "ParkingSpotOffset"}]}]})");
  for (float scale : {1.0f, 0.5f, 0.0f}) {
    engine().clock().setTimeScale(scale);
    // The count adds up over the calls, so each row measures its own growth: 0.02 at full speed,
    // 0.01 at half speed and nothing while time stands still.
    const float before = component<ParkingSpotOffset>("Zone").count;
    ASSERT_TRUE(exec("call Zone ParkingSpotOffset OffSetMaterial").ok);
    EXPECT_NEAR(component<ParkingSpotOffset>("Zone").count - before, 0.02f * scale, 1e-6f) << scale;
  }
}

// ---- CausticsLight ----

TEST_F(AmbienceTest, CausticsCycleTheirPatternsInRealTimeOnLightOrProjector) {
  const struct {
    bool useLight;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.useLight ? "light" : "projector");
    // The object carries both a Projector and a Light, so useLight alone decides which of them
    // shows the pattern. The value in fps acts as the seconds between changes: 0.5 means a new
    // texture every half second, not one every two seconds.
    loadCase(std::string(R"({"objects": [{"name": "Water", "components": [
      {"type": "Projector", "fields": {"material": "caustics"}},
      {"type": "Light"},
      {"type": "CausticsLight", "fields": {"useLight": )") + (c.useLight ? "true" : "false") + R"(, "fps": 0.5,
        "causticsTextures": ["caustics_1", "caustics_2", "caustics_3"]}}]}]})");
    // Reads the pattern from the place that useLight selects: the light's cookie, or the
    // _ShadowTex slot of the projector's drawn material.
    auto shown = [&]() -> std::string {
      if (c.useLight) return component<Light>("Water").cookie.id;
      return component<Projector>("Water").drawnMaterial()->getTexture("_ShadowTex").id;
    };
    const std::string initial = shown();
    engine().clock().setTimeScale(0);  // a failed level: the water keeps moving
    step(0.4);
    EXPECT_EQ(shown(), initial);
    // The behaviour switched off and on does not start a second cycle.
    component<CausticsLight>("Water").setEnabled(false);
    component<CausticsLight>("Water").setEnabled(true);
    step(0.25);  // checks fall between the changes at 0.5, 1.0, 1.5, 2.0 s
    const char* expected[] = {"caustics_1", "caustics_2", "caustics_3", "caustics_1"};
    for (const char* texture : expected) {
      step(0.5);
      EXPECT_EQ(shown(), texture);
    }
    find("Water")->setActive(false);
    // A hidden second is long enough for two changes at this pace. Finding caustics_1 still shown
    // afterwards means the cycle stood still, and caustics_2 next means it carried on from there
    // without starting over.
    step(1.0);
    find("Water")->setActive(true);
    step(0.25);
    EXPECT_EQ(shown(), "caustics_1") << "hidden: no cycling";
    step(0.5);
    EXPECT_EQ(shown(), "caustics_2");
  }
}

// ---- LevelEnvIns ----

TEST_F(AmbienceTest, LoadingVeilLiftsAfterOneSecondAndShowsAPendingAchievementOnce) {
  for (int pending : {1, 0}) {
    SCOPED_TRACE(pending);
    loadCase(R"({"objects": [
      {"name": "Env", "components": [{"type": "LevelEnvIns", "fields": {"LoadingPanel": "Canvas/Loading", "AchievemntPanelMsG": "Canvas/Achievement"}}]},
      {"name": "Canvas", "children": [{"name": "Loading"}, {"name": "Achievement", "active": false}]}]})");
    Keys::AchivementUnlocked.set(pending);
    // Clears the device log after the first load, so the counts below cover the reload alone. The
    // key is written before the reload too, because the veil handles it during that load.
    run().device().reset();
    ASSERT_TRUE(reload());
    frames(1);
    auto spins = run().device().calls("setActivityIndicator");
    ASSERT_EQ(spins.size(), 1u);
    EXPECT_EQ(spins[0].text(), "setActivityIndicator(true, 1)");
    // The two steps bracket the one-second mark: the veil is still up after about 0.92 s and gone
    // after about 1.12 s.
    step(0.9);
    EXPECT_TRUE(active("Canvas/Loading"));
    step(0.2);
    EXPECT_FALSE(active("Canvas/Loading"));
    spins = run().device().calls("setActivityIndicator");
    // The log was not cleared in between, so the list holds the call that started the indicator
    // and then the one that stopped it.
    ASSERT_EQ(spins.size(), 2u);
    EXPECT_EQ(spins[1].args.at(0), "false");
    EXPECT_EQ(active("Canvas/Achievement"), pending == 1);
    // The key is back at 0 in both rows, so a later load has no achievement left to show.
    EXPECT_EQ(Keys::AchivementUnlocked.get(), 0);
  }
}

// ---- DisableSounds ----

TEST_F(AmbienceTest, ShowingThePanelSilencesEveryHornAndBrakeSource) {
  // Objects named after the fields that reference them; the sources are found on them.
  std::vector<std::string> names;
  for (int i = 1; i <= 8; ++i) names.push_back("hornSounds" + std::to_string(i));
  names.push_back("brakeSounds");
  // The first brake field has no number, so this loop starts at 2; together with the horns that
  // makes sixteen names.
  for (int i = 2; i <= 8; ++i) names.push_back("brakeSounds" + std::to_string(i));
  std::string objects, fields;
  for (const std::string& n : names) {
    objects += R"({"name": ")" + n + R"(", "components": [{"type": "AudioSource", "fields": {"clip": "horn", "loop": true}}]},)";
    // Builds pairs such as "hornSounds1": "hornSounds1", with the comma placed before every pair
    // but the first. The objects above can each end in a comma because PausePanel follows them in
    // the list.
    fields += (fields.empty() ? "" : ", ") + ('"' + n + R"(": ")" + n + '"');
  }
  loadCase(R"({"objects": [)" + objects + R"(
    {"name": "PausePanel", "active": false, "components": [{"type": "DisableSounds", "fields": {)" + fields + "}}]}]}");
  frames(2);
  // Every source has to be heard first; otherwise the silence checked below would prove nothing.
  for (const std::string& n : names) ASSERT_TRUE(component<AudioSource>(n).isPlaying()) << n;
  find("PausePanel")->setActive(true);
  // No frame runs between showing the panel and this check, so the sources have to be stopped
  // during activation.
  for (const std::string& n : names) EXPECT_FALSE(component<AudioSource>(n).isPlaying()) << n;
  // The horn sounded again while paused, then the panel shown again: silent again.
  component<AudioSource>("hornSounds3").play();
  // Hiding and showing the panel again checks that the silencing happens on each activation and
  // not just on the first.
  find("PausePanel")->setActive(false);
  find("PausePanel")->setActive(true);
  EXPECT_FALSE(component<AudioSource>("hornSounds3").isPlaying());
}

// ---- the prefabs levels drop in ----

TEST_F(AmbienceTest, AmbiencePrefabsAreWiredWithinEachCopy) {
  loadCase(R"({"objects": [
    {"prefab": "prefabs/windmill.json", "name": "Mill"},
    {"prefab": "prefabs/waterfall.json", "name": "Fall", "transform": {"localPosition": [40, 0, 0]}},
    {"prefab": "prefabs/deer_herd.json", "name": "HerdA"},
    {"prefab": "prefabs/deer_herd.json", "name": "HerdB", "transform": {"localPosition": [0, 0, 60]}}]})");
  const Quat hub = find("Mill/Hub")->transform().localRotation();
  step(0.6);  // caustics change at 0.25 and 0.5 s
  // angleBetween() folds a turn into 0 to 180, so this is only a lower bound that shows movement;
  // it does not measure the rate.
  EXPECT_GT(angleBetween(find("Mill/Hub")->transform().localRotation(), hub), 30.0f) << "the blades turn";
  EXPECT_GT(component<MeshRenderer>("Fall/Fall").drawnMaterial()->mainTextureOffset.y, 0.1f) << "the water runs";
  EXPECT_EQ(component<Projector>("Fall/Caustics").drawnMaterial()->getTexture("_ShadowTex").id, "caustics_2");

  // The collision script's "Deer" trigger switches one herd on; each deer walks its own course.
  for (int i = 1; i <= 3; ++i) component<DeerRun>("HerdA/Deer" + std::to_string(i)).setEnabled(true);
  // Long enough for all three deer to finish their courses, whatever their lengths in the prefab.
  step(15.0);
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    SCOPED_TRACE("Deer" + n);
    EXPECT_EQ(component<DeerRun>("HerdA/Deer" + n).counter, 4);
    // Each deer must end on T3 of its own course in its own herd. The herds stand 60 units apart,
    // so a reference that led into the other copy would show up as a large distance.
    EXPECT_LT(glm::distance(find("HerdA/Deer" + n)->transform().position(),
                            find("HerdA/Course" + n + "/T3")->transform().position()), 1e-3f);
    EXPECT_TRUE(component<ClipPlayer>("HerdA/Deer" + n + "/Model").isPlaying("idle"));
    EXPECT_EQ(component<DeerRun>("HerdB/Deer" + n).counter, 0) << "the other herd waits for its own trigger";
  }
}

}  // namespace
}  // namespace rh::test
