// A level with an intermediate stop, assembled from the real train, station,
// HUD and camera-rig prefabs (tests/fixtures/scenes/intermediate_stop.json),
// driven through the HUD as a player would: the stop at the intermediate
// station is handled once, passengers change under its exit camera, control
// comes back 25.5 s later and the final stop still pays out.
#include <fstream>
#include <sstream>

#include "driving/train_move.h"
#include "menu/menu_script.h"
#include "platform/render/camera.h"
#include "tests/level/level_scene.h"
#include "tests/level/hud_paths.h"

namespace rh::test {
namespace {

constexpr const char* kDundas = "Stations/Dundas/";
constexpr float kDundasStop = 500, kRydalmereStop = 1100;  // placeAlong distances in the fixture
// Braked from 12 units/s (lever 0.5) the train runs about 72 units before it rests.
constexpr float kBrakeAhead = 72;

std::string fixture() {
  std::ifstream in(std::string(RH_SOURCE_DIR) + "/tests/fixtures/scenes/intermediate_stop.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class IntermediateStopTest : public LevelTest {
 protected:
  SplineController& loco() const { return component<SplineController>("Train"); }
  TrainCollisionScript& collision() const { return component<TrainCollisionScript>("Train"); }

  // Level 2 of the career (build index 3): no junction lesson, a career final stop.
  void startLevel() {
    loadLevelAt(3, fixture(), 0, [] {
      MenuScript::newLevelNo = 2;
      MenuScript::lvl_Index = 2;
      Keys::FirstReward.set(0);
      Keys::SoundStatus.set("True");
    });
    ASSERT_FALSE(active("Canvas/TrialPanel")) << "without a video the trial offer lets the level start";
    ASSERT_FALSE(active("Stations/Rydalmere/PassangerEnter")) << "the final station's boarders wait for the first stop";
    step(1.1);
    click("Canvas/SkipBtn");
    frames(1);
    ASSERT_TRUE(active("Canvas/PanelRaceBtnsPanel")) << "the intro ended: controls shown";
  }

  // Lever to 0.5, then the brake early enough for the train to rest at `stop`.
  void driveAndBrakeFor(float stop) {
    ASSERT_TRUE(exec(std::string("value ") + kLever + " 0.5").ok);
    for (int f = 0; f < 60 * 120 && loco().Distance < stop - kBrakeAhead; ++f) frames(1);
    ASSERT_GE(loco().Distance, stop - kBrakeAhead) << "the train never got there";
    click(kBrake);
    for (int f = 0; f < 60 * 30 && loco().Speed > 0; ++f) frames(1);
    frames(1);  // the last ramp step may undershoot; the throttle then holds exactly 0
    ASSERT_EQ(loco().Speed, 0.0f);
    ASSERT_NEAR(loco().Distance, stop, 30) << "came to rest outside the stop trigger";
  }

  int pendingCalls(const std::string& operation) {
    const Answer a = exec("pending GameMaster");
    EXPECT_TRUE(a.ok) << a.error;
    int n = 0;
    if (a.value)
      for (const Json& c : (*a.value)["calls"]) n += c["operation"] == operation;
    return n;
  }

  std::string drawnCamera() const {
    const Camera* c = Camera::drawn(engine().world());
    return c ? c->gameObject().path() : "";
  }
};

TEST_F(IntermediateStopTest, PassengersChangeUnderTheExitCameraThenTheFinalStopPays) {
  startLevel();
  const std::string drivingView = drawnCamera();
  ASSERT_NE(drivingView, "");

  driveAndBrakeFor(kDundasStop);
  frames(2);  // the stay report, then the controller's frame
  EXPECT_EQ(collision().TrainStopCounter, 0) << "handled";
  EXPECT_EQ(pendingCalls("TrainMoveAgain"), 1) << "one handling";
  EXPECT_EQ(drawnCamera(), std::string(kDundas) + "ExitCamera0");
  EXPECT_FALSE(active("CameraRig/MainCamera"));
  EXPECT_FALSE(active("Canvas/PanelRaceBtnsPanel"));
  for (const char* shown : {"PassangerExit0", "PassangerEnterAgian0"})
    EXPECT_TRUE(active(std::string(kDundas) + shown)) << shown;
  for (const char* hidden : {"PassangerEnter0", "StaticPassanger0", "StopPointMulti", "OverrunMulti"})
    EXPECT_FALSE(active(std::string(kDundas) + hidden)) << hidden;
  EXPECT_TRUE(active("Stations/Rydalmere/PassangerEnter")) << "the final station's boarders appear";

  // The train keeps resting in the trigger's place: the stop is not taken again.
  step(10);
  EXPECT_EQ(pendingCalls("TrainMoveAgain"), 1);
  EXPECT_EQ(collision().TrainStopCounter, 0);
  step(15.3);
  EXPECT_EQ(drawnCamera(), std::string(kDundas) + "ExitCamera0") << "25.5 s are not over";
  EXPECT_FALSE(active("Canvas/PanelRaceBtnsPanel"));
  step(0.3);
  EXPECT_FALSE(active(std::string(kDundas) + "ExitCamera0"));
  EXPECT_EQ(drawnCamera(), drivingView) << "the driving view is back";
  EXPECT_TRUE(active("Canvas/PanelRaceBtnsPanel"));
  EXPECT_FALSE(component<TrainMove>("Train").ApplyBrakesBool);

  // On past the intermediate overrun trigger (hidden with the stop) to the final station.
  driveAndBrakeFor(kRydalmereStop);
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "passing the handled station's overrun fails nothing";
  step(1);
  EXPECT_TRUE(active("Canvas/Messages/congratulations_text"));
  EXPECT_TRUE(active("Stations/Rydalmere/PassangerExit"));
  EXPECT_FALSE(active("Stations/Rydalmere/PassangerEnter"));
  step(5);
  EXPECT_TRUE(active("Canvas/MissionComplete"));
  step(3);  // the payout scheduled again by the repeated door call
  EXPECT_EQ(played("coin"), 1u) << "one win sound, on a source the arrival does not hide";
  EXPECT_EQ(Keys::HighScoreDB.get(), 2000) << "first completion bonus, once";
  EXPECT_EQ(Keys::UnlockedLevel.get(3), 1);
}

}  // namespace
}  // namespace rh::test
