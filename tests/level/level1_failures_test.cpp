// The ways to lose the real level 1, after the first scene's services: an
// overrun past Rydalmere, a road car at the crossing, the trainCol wagon on
// the main line. Each shows the failure panel after its own delay from the
// event, stops time, and plays the fail sound, requests the interstitial and
// sends the failed event once.
#include <functional>

#include "driving/traffic_car_collision.h"
#include "menu/menu_script.h"
#include "services/ads_manager_wrapper.h"
#include "tests/level/level_scene.h"
#include "tests/level/hud_paths.h"

namespace rh::test {
namespace {


class Level1FailureTest : public LevelTest {
 protected:
  SplineController& loco() const { return component<SplineController>("Train"); }

  // The first scene's services (kept across loads), then level 1 as the menu
  // loads it for a first play, to the end of the intro.
  void startLevel1() {
    if (!splashAdded_) addScene("ServicesOnly", std::string(R"({"objects": [)") + (kServiceObjects + 2) + "]}");
    splashAdded_ = true;
    start("ServicesOnly");
    ASSERT_EQ(run().startError(), "");
    MenuScript::newLevelNo = 1;
    MenuScript::lvl_Index = 1;
    Keys::SoundStatus.set("True");
    step(2.5);  // the SDKs have started
    ASSERT_TRUE(exec("load Level1").ok);
    frames(2);
    if (active("Canvas/TrialPanel")) {  // a rewarded video is ready: the play button shows after 3 s
      step(3.1);
      click("Canvas/TrialPanel/Box/PlayBtn");
      frames(1);
    }
    ASSERT_FALSE(active("Canvas/TrialPanel"));
    ASSERT_TRUE(exec("call CameraRig CameraControllerScript Simple_AnimationCam_False").ok);
    frames(1);
    ASSERT_TRUE(active("Canvas/PanelRaceBtnsPanel"));
  }

  // Under way at lever 0.5, then put at `distance` along the line.
  void placeMoving(float distance) {
    ASSERT_TRUE(exec(std::string("value ") + kLever + " 0.5").ok);
    step(1);
    ASSERT_GT(loco().Speed, 0.0f);
    ASSERT_TRUE(exec("set Train SplineController.Distance " + std::to_string(distance)).ok);
  }

  bool splashAdded_ = false;

  // Frames until `done` holds (at most `seconds`): the frames it took.
  int framesUntil(const std::function<bool()>& done, double seconds) {
    const int cap = int(seconds * 60);
    int n = 0;
    while (!done() && n < cap) {
      frames(1);
      ++n;
    }
    return n;
  }
};

TEST_F(Level1FailureTest, EachWayToLoseShowsThePanelAfterItsDelayOnce) {
  struct Case {
    const char* name;
    std::function<void()> setUp;  // puts the train on its way to the event
    std::function<bool()> event;  // the moment of the overrun, hit or crash
    double delay;                 // s from the event to the panel
  };
  auto carHit = [this] {
    for (const char* car : {"Crossing/Car1", "Crossing/Car2"})
      if (component<TrafficCarCollision>(car).isInvoking(&TrafficCarCollision::DelayTrafficAccident)) return true;
    return false;
  };
  const Case cases[] = {
      {"overrun past Rydalmere", [this] { placeMoving(1890); },
       [this] { return active("Canvas/Messages/StationCrossUI"); }, 2.0},
      {"road car at the crossing",
       [this] {
         placeMoving(1208);
         ASSERT_TRUE(exec(std::string("value ") + kLever + " 0").ok);  // rolls to a stand on the crossing
         ASSERT_TRUE(exec("set Crossing/Car1 SplineController.Distance 190").ok);
       },
       // This crossing's cars are kinematic triggers on the road spline: the train gets no
       // solid "trafficCar" contact (its own 3.5 s), so the car's 0.2 + 6.5 s fails the level.
       carHit, 6.7},
      {"trainCol wagon on the main line", [this] { placeMoving(800); },
       [this] {
         return component<TrainCollisionScript>("Train").isInvoking(&TrainCollisionScript::DelayTrafficAccident);
       },
       6.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startLevel1();
    c.setUp();
    framesUntil([&] { return c.event(); }, 60);
    ASSERT_TRUE(c.event()) << "no event within 60 s; train at " << loco().Distance;
    const double requestsBefore = AdsManagerWrapper::TimeForInterAds.get();
    const int toPanel = framesUntil([&] { return active("Canvas/MissionFailed"); }, 20);
    ASSERT_TRUE(active("Canvas/MissionFailed"));
    const double delay = toPanel / 60.0;
    EXPECT_NEAR(delay, c.delay, 2.5 / 60);
    const double panelAt = engine().clock().unscaledTime();
    frames(1);
    const double requestAtPanel = AdsManagerWrapper::TimeForInterAds.get();
    step(3);
    EXPECT_TRUE(active("Canvas/MissionFailed"));
    EXPECT_FALSE(active("Canvas/PanelRaceBtnsPanel"));
    EXPECT_EQ(engine().clock().timeScale(), 0.0f);
    // The crash sounds of the impact came seconds before; the fail sound starts with the panel.
    size_t failSounds = 0;
    for (const VoiceRecord* v : engine().service<HeadlessMixer>()->voicesOf("crash"))
      failSounds += v->startTime >= panelAt - 0.1;
    EXPECT_EQ(failSounds, 1u) << "one fail sound (GameMaster.bgAudioSource must be a source the crash does not hide)";
    EXPECT_NE(requestAtPanel, requestsBefore) << "the interstitial was requested";
    EXPECT_EQ(AdsManagerWrapper::TimeForInterAds.get(), requestAtPanel) << "once";
    EXPECT_EQ(progressions(), (std::vector<std::string>{"started|1", "failed|1"}));
  }
}

}  // namespace
}  // namespace rh::test
