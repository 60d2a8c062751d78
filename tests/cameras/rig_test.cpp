#include <string>

#include "cameras/camera_controller_script.h"
#include "level/game_master.h"
#include "platform/input/input.h"
#include "services/ads_manager_wrapper.h"
#include "tests/cameras/camera_scenes.h"

namespace rh::test {
namespace {

class RigTest : public CameraTest {
 protected:
  void rigCall(const std::string& op) {
    const Answer a = exec("call Rig CameraControllerScript " + op);
    ASSERT_TRUE(a.ok) << op << ": " << a.error;
  }
};

constexpr const char* kServices = R"({"name": "Services", "components": [
  {"type": "AdsManagerWrapper", "fields": {"not_Availavle": "Services/NoVideo"}}, {"type": "LumenAnalytics"}],
  "children": [{"name": "NoVideo", "active": false}]})";

// How the intro ends: by the 27 s limit, a plain skip (the limit's call still
// runs and ends it again), a rewarded skip without video or without any ad
// layer (the limit ends it), and a watched video (which cancels the limit).
TEST_F(RigTest, IntroEndsByTheLimitOrASkip) {
  const struct {
    const char* name;
    bool services;    // the ad layer is in the scene
    bool initAds;     // and started, so a video loads
    const char* skip;  // operation called at 5 s, or null
    double endsAt;     // s after load
    size_t endings;    // "5" lines by 28 s
    bool noVideo;      // the ad layer's notice was shown
  } cases[] = {
      {"Limit", false, false, nullptr, 27, 1, false},
      {"PlainSkip", false, false, "Simple_AnimationCam_False", 5, 2, false},
      {"RewardedNoVideo", true, false, "AnimationCam_False", 27, 1, true},
      {"RewardedNoAds", false, false, "AnimationCam_False", 27, 1, false},
      {"RewardedWatched", true, true, "AnimationCam_False", 10, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(rigScene("", c.services ? kServices : ""), c.name);
    if (c.initAds) AdsManagerWrapper::Instance.get()->initialize(true);
    step(0.9);
    EXPECT_FALSE(active("Canvas/SkipBtn"));
    step(4.1);
    EXPECT_TRUE(active("Canvas/SkipBtn")) << "shown 1 s after start";
    EXPECT_TRUE(active("Rig/Intro"));
    EXPECT_EQ(shownCameras(), "00000000");
    if (c.skip) rigCall(c.skip);
    if (c.services) EXPECT_EQ(active("Services/NoVideo"), c.noVideo);
    if (c.endsAt > 5) {
      step(c.endsAt - 5 - 0.2);
      EXPECT_TRUE(active("Rig/Intro")) << "still running";
      EXPECT_FALSE(active("Canvas/RaceBtnPanel"));
      step(0.4);
    } else {
      frames(1);
    }
    for (const char* shown : {"Canvas/TutorialPanel", "Canvas/RaceBtnPanel", "Canvas/CameraBtnPanel", "Rig/Static",
                              "Train/WaterFx"})
      EXPECT_TRUE(active(shown)) << shown;
    EXPECT_FALSE(active("Rig/Intro"));
    EXPECT_FALSE(active("Canvas/SkipBtn"));
    EXPECT_EQ(logCount("5"), 1u);
    // The player closes the tutorial; only a second ending shows it again.
    find("Canvas/TutorialPanel")->setActive(false);
    step(28 - (c.endsAt > 5 ? c.endsAt + 0.2 : 5.02));
    EXPECT_EQ(logCount("5"), c.endings);
    EXPECT_EQ(active("Canvas/TutorialPanel"), c.endings == 2);
  }
}

// The change button counts during the intro without showing anything; the
// view of the count appears when the intro ends, then the button cycles
// static, main, cab, car. The cab view hides the locomotive's outside.
TEST_F(RigTest, ChangeButtonCyclesTheViewsAndCountsDuringTheIntro) {
  load(rigScene());
  step(2);
  rigCall("CameraChangeBtn_Click");
  rigCall("CameraChangeBtn_Click");
  frames(2);
  EXPECT_EQ(shownCameras(), "00000000");
  EXPECT_TRUE(active("Rig/Intro"));
  rigCall("Simple_AnimationCam_False");
  //                          static, main + touch, cab + touch + driver, car + touch
  const struct {
    int counter;
    const char* row;
  } views[] = {{2, "00011100"}, {3, "00000011"}, {0, "10000000"}, {1, "01100000"}, {2, "00011100"}};
  for (size_t i = 0; i < std::size(views); ++i) {
    if (i > 0) rigCall("CameraChangeBtn_Click");
    frames(1);
    SCOPED_TRACE(views[i].counter);
    EXPECT_EQ(int(CameraControllerScript::CamCounter), views[i].counter);
    EXPECT_EQ(shownCameras(), views[i].row);
    const bool cab = views[i].counter == 2;
    EXPECT_EQ(active("Train/Loco/Body"), !cab);
    EXPECT_EQ(active("Train/Loco/Roof"), !cab);
  }
}

// A level starts in the static view whatever the last one ended in, and a
// level without a rig does not see the last level's cab view either.
TEST_F(RigTest, EachLevelStartsInTheStaticView) {
  addScene("NoRig", R"({"objects": [{"name": "Loco", "components": [{"type": "TrainEngFalseOncabinCam"}],
    "children": [{"name": "Body", "active": false}]}]})");
  addScene("Again", rigScene());
  load(rigScene());
  frames(1);
  rigCall("Simple_AnimationCam_False");
  rigCall("CameraChangeBtn_Click");
  rigCall("CameraChangeBtn_Click");
  frames(1);
  ASSERT_FALSE(active("Train/Loco/Body"));
  ASSERT_TRUE(exec("load NoRig").ok);
  frames(1);
  EXPECT_TRUE(active("Loco/Body"));
  ASSERT_TRUE(exec("load Again").ok);
  frames(1);
  rigCall("Simple_AnimationCam_False");
  frames(1);
  EXPECT_EQ(shownCameras(), "10000000");
}

// Keys (desktop) and the direct buttons set one view's objects; while the
// intro runs nothing overrides them, afterwards the view of CamCounter does
// in the same frame (keys) or the next (buttons). A rig without a level
// controller runs no frame logic: keys do nothing, buttons stay.
TEST_F(RigTest, KeysAndDirectButtonsGiveWayToTheCountedView) {
  const struct {
    const char* key;
    const char* button;
    const char* row;
  } inputs[] = {{"J", "MainCameraBtn_Click", "01100000"},
                {"K", "CabinCameraBtn_Click", "00011100"},
                {"L", "CarCameraBtn_Click", "00000011"}};
  for (const auto& in : inputs) {
    SCOPED_TRACE(in.key);
    load(rigScene(), in.key);
    frames(1);
    engine().input().queueKey(in.key, true);
    frames(1);
    EXPECT_EQ(shownCameras(), in.row) << "key during the intro";
    engine().input().queueKey(in.key, false);
    rigCall("Simple_AnimationCam_False");
    frames(1);
    engine().input().queueKey(in.key, true);
    frames(1);
    EXPECT_EQ(shownCameras(), "10000000") << "key after the intro";
    engine().input().queueKey(in.key, false);
    frames(1);
    rigCall(in.button);
    EXPECT_EQ(shownCameras(), std::string("1") + (in.row + 1));
    frames(1);
    EXPECT_EQ(shownCameras(), "10000000") << "button after the intro";

    load(rigScene("", "", false), std::string("NoLevel") + in.key);
    frames(1);
    engine().input().queueKey(in.key, true);
    frames(1);
    EXPECT_EQ(shownCameras(), "00000000");
    rigCall(in.button);
    rigCall("Simple_AnimationCam_False");
    frames(2);
    EXPECT_EQ(shownCameras(), std::string("1") + (in.row + 1));
  }
}

// Once the level controller reports the end of the run, the exit camera is
// held whatever the button does, and jumps to its second pose after 2.5 s.
TEST_F(RigTest, ExitFlagHoldsTheExitCameraAndItsSecondPose) {
  load(rigScene());
  frames(1);
  rigCall("Simple_AnimationCam_False");
  rigCall("CameraChangeBtn_Click");
  frames(1);
  ASSERT_EQ(shownCameras(), "01100000");
  component<GameMaster>("Level").ExitCamBool = true;
  frames(1);
  EXPECT_EQ(shownCameras(), "00000000");
  EXPECT_TRUE(active("Rig/Exit"));
  rigCall("CameraChangeBtn_Click");
  frames(1);
  EXPECT_EQ(shownCameras(), "00000000");
  EXPECT_TRUE(active("Rig/Exit"));
  step(2.3);
  EXPECT_EQ(find("Rig/Exit")->transform().position(), Vec3(0, 0, 0));
  step(0.3);
  EXPECT_EQ(find("Rig/Exit")->transform().position(), Vec3(5, 6, 7));
}

// 1 s after start the rig finds the train's camera target and centres it on
// the train's axis; an absent (here hidden) target leaves everything as it was.
TEST_F(RigTest, CameraTargetIsFoundAndCentredAfterOneSecond) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present);
    load(rigScene(), present ? "Present" : "Absent");
    GameObject* target = find("Train/CameraTarget_Main");
    target->setActive(present);
    step(0.9);
    EXPECT_FLOAT_EQ(target->transform().localPosition().x, 0.7f);
    step(0.2);
    const auto& rig = component<CameraControllerScript>("Rig");
    EXPECT_EQ(rig.cameraMainTarget.get(), present ? target : nullptr);
    EXPECT_EQ(target->transform().localPosition(), present ? Vec3(0, 3, -2) : Vec3(0.7f, 3, -2));
  }
}

}  // namespace
}  // namespace rh::test
