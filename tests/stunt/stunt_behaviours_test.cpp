// The stunt scene's own behaviours on small scenes: the controller's choices
// and buttons, a level's opening timeline, the menu grid, the follow camera
// and the hold controls.
#include <cmath>
#include <string>

#include "driving/train_rcc_sounds.h"
#include "modes/stunt/follow_camera_stunt_mode.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/camera.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using StuntBehavioursTest = GameTest;

// Both lists have three entries, so 0 to 2 are valid choices. The engines start shown and the
// levels hidden, which means the controller has to hide two bodies and show one level to pass.
constexpr const char* kControllerScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "StuntModeController", "fields": {
    "trainEngines": ["Vehicle/E0", "Vehicle/E1", "Vehicle/E2"], "Levels": ["L0", "L1", "L2"],
    "pausePanel": "Pause", "trainAudioSources": "Vehicle/Sounds"}}]},
  {"name": "Vehicle", "children": [{"name": "E0"}, {"name": "E1"}, {"name": "E2"}, {"name": "Sounds"}]},
  {"name": "L0", "active": false}, {"name": "L1", "active": false}, {"name": "L2", "active": false},
  {"name": "Pause", "active": false}
]})";

// The stored choices pick the level and the body; a value outside the lists
// is an error line naming the key and falls back to 0.
TEST_F(StuntBehavioursTest, ControllerShowsTheStoredLevelAndTrainOrTheFirstWithAnError) {
  // Each choice falls back on its own: truck 3 with level 1 shows engine 0 but keeps level 1, and
  // truck 2 with level 3 keeps engine 2 but shows level 0. The value 3 is the first one past the
  // end, and -1 covers the lower side.
  const struct {
    int truck, level;
    int shownEngine, shownLevel;
    const char* error;  // fragment of the expected error line, or nullptr
  } cases[] = {
      {1, 2, 1, 2, nullptr},
      {3, 1, 0, 1, "stored \"TruckSelected\" 3"},
      {-1, 1, 0, 1, "stored \"TruckSelected\" -1"},
      {2, 3, 2, 0, "stored \"StuntSelectedLevel\" 3"},
  };
  for (const auto& c : cases) {
    const std::string at = "truck " + std::to_string(c.truck) + " level " + std::to_string(c.level);
    // The choices must be stored before the scene loads, because the controller picks the level
    // and body from them as it starts.
    beforeLoad([&c] {
      Keys::TruckSelected.set(c.truck);
      Keys::StuntSelectedLevel.set(c.level);
    });
    load(kControllerScene, "Controller" + std::to_string(c.truck) + "_" + std::to_string(c.level));
    frames(2);
    // Every entry is checked, not just the chosen one, so a second body or level left showing
    // fails too.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(active("Vehicle/E" + std::to_string(i)), i == c.shownEngine) << at << " body " << i;
      EXPECT_EQ(active("L" + std::to_string(i)), i == c.shownLevel) << at << " level " << i;
    }
    if (c.error) EXPECT_TRUE(logged(c.error)) << at;
    else EXPECT_FALSE(logged("StuntModeController:")) << at;
    EXPECT_FLOAT_EQ(engine().clock().timeScale(), 1.0f) << at;
  }
}

TEST_F(StuntBehavioursTest, PauseStopsTimeAndSilencesTheVehicleUntilResume) {
  load(kControllerScene);
  frames(2);
  // No frame runs between a button call and its checks, so both buttons have to take effect at
  // once. The sound is silenced by deactivating its object, which Resume must activate again.
  ASSERT_TRUE(exec("call Controller StuntModeController Pause_Click").ok);
  EXPECT_FLOAT_EQ(engine().clock().timeScale(), 0.0f);
  EXPECT_TRUE(active("Pause"));
  EXPECT_FALSE(active("Vehicle/Sounds"));
  ASSERT_TRUE(exec("call Controller StuntModeController ResumeButton").ok);
  EXPECT_FLOAT_EQ(engine().clock().timeScale(), 1.0f);
  EXPECT_FALSE(active("Pause"));
  EXPECT_TRUE(active("Vehicle/Sounds"));
}

// A level's opening, sampled half-way through each second: the intro for
// mainCamActiveDelay (2 s), then one countdown picture and side camera a
// second, the follow camera for the last picture, the controls after it.
TEST_F(StuntBehavioursTest, LevelOpeningRunsIntroCountdownThenControls) {
  // The main camera, controls, HUD and timer canvas start on, so the opening has to switch the
  // first three off itself. The level's fields do not name the car. Gravity is off for the car so
  // that it keeps the pose of Level/Start, position (40, 3, 7) and yaw 30, through the later
  // samples.
  load(R"({"objects": [
    {"name": "Level", "components": [{"type": "LevelsStunt", "fields": {
      "PlayerStart": "Level/Start", "mainCam": "MainCam", "animCam": "AnimCam",
      "sideCam1": "Side1", "sideCam2": "Side2", "sideCam3": "Side3", "mainCamActiveDelay": 2,
      "rccCanvas": "Controls", "_canvas": "Hud", "timerSoundAudioSource": "Beep",
      "timer": ["Timer/T3", "Timer/T2", "Timer/T1", "Timer/Go"], "timerCanvas": "Timer"}}],
     "children": [{"name": "Start", "transform": {"position": [40, 3, 7], "rotation": {"euler": [0, 30, 0]}}}]},
    {"name": "MainCam", "components": [{"type": "Camera"}]},
    {"name": "AnimCam", "active": false}, {"name": "Side1", "active": false}, {"name": "Side2", "active": false},
    {"name": "Side3", "active": false}, {"name": "Controls"}, {"name": "Hud"},
    {"name": "Beep", "components": [{"type": "AudioSource", "fields": {"clip": "horn", "loop": true, "playOnAwake": false}}]},
    {"name": "Timer", "children": [{"name": "T3", "active": false}, {"name": "T2", "active": false},
      {"name": "T1", "active": false}, {"name": "Go", "active": false}]},
    {"name": "Car", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "VehicleController"}]}
  ]})");
  // Every object the timeline switches belongs here: one that a row does not name is expected to
  // be inactive at that time, and one missing from this list is not checked at all.
  const char* shown[] = {"AnimCam", "Side1", "Side2", "Side3", "Timer/T3", "Timer/T2", "Timer/T1", "Timer/Go",
                         "Controls", "Hud", "Timer"};
  // `at` counts seconds from the load. `on` only refers to its strings' array, which lives as long
  // as the table, so a Row must not be kept beyond it.
  struct Row {
    double at;
    std::initializer_list<const char*> on;
    bool mainCam;
    bool beep;
  };
  // With a delay of 2 s the first picture covers 2 to 3 s and is sampled at 2.5. The fourth, Go,
  // covers 5 to 6 s and brings back the main camera, and the controls follow from 6 s. Sampling
  // mid-second keeps a frame of rounding from changing the result.
  const Row table[] = {
      {0.5, {"AnimCam", "Timer"}, false, false},
      {1.5, {"AnimCam", "Timer"}, false, false},
      {2.5, {"Side1", "Timer/T3", "Timer"}, false, true},
      {3.5, {"Side2", "Timer/T2", "Timer"}, false, true},
      {4.5, {"Side3", "Timer/T1", "Timer"}, false, true},
      {5.5, {"Timer/Go", "Timer"}, true, true},
      {6.5, {"Controls", "Hud"}, true, false},
  };
  double now = 0;
  for (const Row& r : table) {
    step(r.at - now);
    now = r.at;
    for (const char* path : shown) {
      bool expected = false;
      // The conversion to std::string makes this compare text; two const char* would compare
      // addresses.
      for (const char* o : r.on) expected = expected || std::string(o) == path;
      EXPECT_EQ(active(path), expected) << path << " at " << r.at << " s";
    }
    EXPECT_EQ(component<Camera>("MainCam").enabled(), r.mainCam) << "at " << r.at << " s";
    EXPECT_EQ(component<AudioSource>("Beep").isPlaying(), r.beep) << "at " << r.at << " s";
    // The car is placed between the first two samples. Its x alone is enough to tell the early
    // case, since the start point lies at x 40.
    if (r.at < 1) EXPECT_NEAR(find("Car")->transform().position().x, 0, 1e-4) << "not placed before 1 s";
    else {
      EXPECT_NEAR(glm::length(find("Car")->transform().position() - Vec3(40, 3, 7)), 0, 1e-3) << "at " << r.at;
      EXPECT_NEAR(find("Car")->transform().eulerAngles().y, 30, 0.01) << "at " << r.at;
    }
  }
}

// Locks on every level past the unlocked one, one glow on the level chosen
// last; a stored choice outside the glows lights the first with an error.
TEST_F(StuntBehavioursTest, MenuGridShowsLocksPastTheFrontierAndOneGlow) {
  // The two lists get a comma before each entry but the first. `objects` has one before every
  // entry, because it follows the child X in the scene.
  std::string locks, glows, objects;
  for (int i = 0; i < 4; ++i) {
    locks += std::string(i ? "," : "") + "\"Grid/Lock" + std::to_string(i) + "\"";
    glows += std::string(i ? "," : "") + "\"Grid/Glow" + std::to_string(i) + "\"";
    objects += ",{\"name\": \"Lock" + std::to_string(i) + "\"},{\"name\": \"Glow" + std::to_string(i) + "\"}";
  }
  const std::string scene = R"({"objects": [{"name": "Grid", "components": [{"type": "StuntModeLevelSelection",
    "fields": {"locks": [)" + locks + "], \"glows\": [" + glows + R"(]}}], "children": [{"name": "X"})" + objects + "]}]}";
  // `unlocked` is the highest open index, so 1 leaves locks 2 and 3 showing and 3 leaves none. A
  // selection of 7 is outside the four glows and lights glow 0.
  const struct {
    int unlocked, selected;
    int glow;
    bool error;
  } cases[] = {{0, 0, 0, false}, {1, 1, 1, false}, {3, 2, 2, false}, {1, 7, 0, true}};
  for (const auto& c : cases) {
    const std::string at = "unlocked " + std::to_string(c.unlocked) + " selected " + std::to_string(c.selected);
    beforeLoad([&c] {
      Keys::StuntLevelsUnlocked.set(c.unlocked);
      Keys::StuntSelectedLevel.set(c.selected);
    });
    load(scene, "Grid" + std::to_string(c.unlocked) + "_" + std::to_string(c.selected));
    frames(1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(active("Grid/Lock" + std::to_string(i)), i > c.unlocked) << at << " lock " << i;
      EXPECT_EQ(active("Grid/Glow" + std::to_string(i)), i == c.glow) << at << " glow " << i;
    }
    EXPECT_EQ(logged("stored \"StuntSelectedLevel\" 7"), c.error) << at;
    // Unlocking adds one to the stored value without stopping at the last level: the case that
    // starts at 3 is expected to end at 4, although the grid's indices end at 3.
    ASSERT_TRUE(exec("call Grid StuntModeLevelSelection Unlock_Stunt_Level").ok);
    EXPECT_EQ(Keys::StuntLevelsUnlocked.get(), c.unlocked + 1) << at;
  }
}

// One late frame at 60 fps against a pose worked out by hand: rotation
// damping 3 closes 3/60 of the heading gap, height damping 2 closes 2/60 of
// the height gap, the camera stands 10 behind the new heading and looks at
// the vehicle. The second case crosses north the short way.
TEST_F(StuntBehavioursTest, FollowCameraMatchesAHandComputedPose) {
  // From 0 to 90 the gap is 90, and 90 * 3/60 = 4.5. From 350 to 10 the short way is +20, giving
  // 350 + 1 = 351; the long way, -340, would give 333.
  const struct {
    float cameraHeading, targetHeading;
    float heading;  // expected, degrees in 0..360
  } cases[] = {{0, 90, 4.5f}, {350, 10, 351}};
  for (const auto& c : cases) {
    load(R"({"objects": [
      {"name": "Cam", "components": [{"type": "FollowCameraStuntMode", "fields": {
        "Target1": "Car", "rotationDamping": 3, "heightDamping": 2}}]},
      {"name": "Car", "transform": {"position": [4, 2, 6]}}]})",
         "Follow" + std::to_string(int(c.cameraHeading)));
    // The first frame lets the camera start up and move. Both poses are set only after it, so that
    // exactly one further frame separates them from the result.
    frames(1);
    find("Car")->transform().setRotation(quatFromEuler({0, c.targetHeading, 0}));
    find("Cam")->transform().setPositionAndRotation(Vec3(4, 0, 0), quatFromEuler({0, c.cameraHeading, 0}));
    frames(1);
    const float h = c.heading * 3.14159265f / 180;
    // The camera starts at height 0 and aims for 5 above the car's 2, so it rises 7 * 2/60, about
    // 0.233. The scene sets neither this 5 nor the distance 10 below, so the test also depends on
    // the component's defaults.
    const float height = 0 + (2 + 5 - 0) * 2.0f / 60;
    const Vec3 want(4 - 10 * std::sin(h), height, 6 - 10 * std::cos(h));
    const Transform& cam = find("Cam")->transform();
    EXPECT_NEAR(cam.position().x, want.x, 1e-3) << c.cameraHeading;
    EXPECT_NEAR(cam.position().y, want.y, 1e-3) << c.cameraHeading;
    EXPECT_NEAR(cam.position().z, want.z, 1e-3) << c.cameraHeading;
    // Folds the yaw into 0..360, so a reading of -9 compares as 351.
    const float yaw = std::fmod(cam.eulerAngles().y + 360.0f, 360.0f);
    EXPECT_NEAR(yaw, c.heading, 0.01) << c.cameraHeading;
    // The dot product of two unit vectors is 1 only when they point the same way, so this also
    // covers the downward or upward tilt that the yaw check misses.
    const Vec3 look = cam.rotation() * kForward;
    const Vec3 toCar = glm::normalize(Vec3(4, 2, 6) - cam.position());
    EXPECT_NEAR(glm::dot(look, toCar), 1, 1e-4) << "looks at the vehicle";
  }
}

TEST_F(StuntBehavioursTest, FollowCameraStaysPutWithoutATarget) {
  // Target1 is left out, and the car stands far off at x 50, so a camera that picked it up by
  // itself would visibly move. Calling Setup by hand must not change that.
  load(R"({"objects": [{"name": "Cam", "transform": {"position": [1, 2, 3]},
    "components": [{"type": "FollowCameraStuntMode"}]}, {"name": "Car", "transform": {"position": [50, 0, 0]}}]})");
  frames(5);
  ASSERT_TRUE(exec("call Cam FollowCameraStuntMode Setup").ok);
  frames(5);
  EXPECT_NEAR(glm::length(find("Cam")->transform().position() - Vec3(1, 2, 3)), 0, 1e-5);
}

// One car object serves as both vehicle and sounds. The controls are an object of their own, so a
// test can hide them while the car stays active.
constexpr const char* kControlsScene = R"({"objects": [
  {"name": "Car", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
    {"type": "VehicleController"}, {"type": "TrainRCCSounds"}]},
  {"name": "Controls", "components": [{"type": "VehicleHoldControls", "fields": {"vehicle": "Car", "sounds": "Car"}}]}
]})";

TEST_F(StuntBehavioursTest, HoldButtonsDriveTheVehicleAndTheEngineSound) {
  load(kControlsScene);
  frames(1);
  const VehicleController& v = component<VehicleController>("Car");
  const TrainRCCSounds& s = component<TrainRCCSounds>("Car");
  // The rows build on each other, so their order matters. Left and right add up: holding both
  // gives -1 + 1 = 0, and releasing left then leaves 1 from the right button still held. Gas and
  // brake are independent, and ReverseToggle flips on each call.
  const struct {
    const char* op;
    float throttle, brake, steer;
    bool reverse;
  } steps[] = {
      {"GasPress", 1, 0, 0, false},    {"LeftPress", 1, 0, -1, false}, {"RightPress", 1, 0, 0, false},
      {"LeftRelease", 1, 0, 1, false}, {"BrakePress", 1, 1, 1, false}, {"ReverseToggle", 1, 1, 1, true},
      {"GasRelease", 0, 1, 1, true},   {"RightRelease", 0, 1, 0, true}, {"BrakeRelease", 0, 0, 0, true},
      {"ReverseToggle", 0, 0, 0, false},
  };
  for (const auto& st : steps) {
    ASSERT_TRUE(exec(std::string("call Controls VehicleHoldControls ") + st.op).ok) << st.op;
    EXPECT_FLOAT_EQ(v.throttle, st.throttle) << st.op;
    EXPECT_FLOAT_EQ(v.brake, st.brake) << st.op;
    EXPECT_FLOAT_EQ(v.steer, st.steer) << st.op;
    EXPECT_EQ(v.reverse, st.reverse) << st.op;
    if (std::string(st.op) == "GasPress") EXPECT_TRUE(s.startSoundBool);
    if (std::string(st.op) == "GasRelease") EXPECT_TRUE(s.breakSoundBool);
  }
}

// Keys drive only while the controls are shown; hiding them lets go of
// buttons and keys alike, and a key still held counts again once shown.
TEST_F(StuntBehavioursTest, HidingTheControlsReleasesEverythingAndMutesTheKeys) {
  load(kControlsScene);
  frames(1);
  const VehicleController& v = component<VehicleController>("Car");
  ASSERT_TRUE(exec("call Controls VehicleHoldControls BrakePress").ok);
  ASSERT_TRUE(exec("key down Up").ok);
  ASSERT_TRUE(exec("key down A").ok);
  // Buttons act within the call, but keys need frames to be read before they show in the vehicle.
  frames(2);
  EXPECT_FLOAT_EQ(v.throttle, 1);
  EXPECT_FLOAT_EQ(v.steer, -1);
  EXPECT_FLOAT_EQ(v.brake, 1);
  // The values are checked with no frame in between, so the release must happen in the
  // deactivation itself and not in a later update, which a hidden object would not get.
  find("Controls")->setActive(false);
  EXPECT_FLOAT_EQ(v.throttle, 0);
  EXPECT_FLOAT_EQ(v.steer, 0);
  EXPECT_FLOAT_EQ(v.brake, 0);
  EXPECT_TRUE(component<TrainRCCSounds>("Car").breakSoundBool) << "the engine sound stops with the gas";
  frames(3);
  EXPECT_FLOAT_EQ(v.throttle, 0) << "keys do nothing while the controls are hidden";
  find("Controls")->setActive(true);
  // Up and A were never released, so they drive again without a new press. The brake came from a
  // button, whose hold was dropped on hiding, and it stays at 0.
  frames(2);
  EXPECT_FLOAT_EQ(v.throttle, 1);
  EXPECT_FLOAT_EQ(v.steer, -1);
  EXPECT_FLOAT_EQ(v.brake, 0) << "the button was let go of";
  ASSERT_TRUE(exec("key down Space").ok);
  // Space stays down for both frames and reverse must still be on, so a held key has to count as
  // one toggle; flipping on each frame would end at false.
  frames(2);
  EXPECT_TRUE(v.reverse);
}

}  // namespace
}  // namespace rh::test
