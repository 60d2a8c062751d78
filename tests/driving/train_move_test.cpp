/*
 * Checks how the lever, the brake button and the brake hold become train speed, and how the gauge,
 * sounds, wheels and rival follow. The lever picks a band with a target speed, and each frame
 * moves the speed toward it by the frame time divided by the ramp. Tests therefore let the climb
 * finish before they read a settled speed, and allow for a swing of one step around the target.
 */
#include "driving/train_move.h"

#include <algorithm>
#include <cmath>

#include "driving/train_collision_script.h"
#include "modes/race/ai_race_train.h"
#include "progress/keys.h"
#include "tests/driving/driving_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

class TrainMoveTest : public GameTest {
 protected:
  SplineController& loco() { return component<SplineController>("Train"); }
  TrainMove& move() { return component<TrainMove>("Train"); }
  void lever(float v) { component<Scrollbar>("Canvas/Lever").setValue(v); }
  float gauge() { return component<Image>("Canvas/Gauge").fillAmount(); }
  // Lowest and highest speed over `n` frames.
  std::pair<float, float> speedRange(int n) {
    // Starts from the current speed, so `n` frames give `n` + 1 samples.
    float lo = loco().Speed, hi = lo;
    for (int k = 0; k < n; ++k) {
      frames(1);
      lo = std::min(lo, loco().Speed);
      hi = std::max(hi, loco().Speed);
    }
    return {lo, hi};
  }
};

// Where each lever value settles with Max_Speed 20: bands 1 to 4 accelerate
// at their target too, so they swing one ramp step either side of it.
TEST_F(TrainMoveTest, LeverBandsSettleAtTheirTargetsAndFillTheGauge) {
  const struct {
    float lever;
    float target;
    float fill;
  } cases[] = {
      {0.1f, 4, 0.2f},
      {0.19999999f, 4, 0.2f},  // the float just below 0.2 is still band 1
      {0.2f, 8, 0.4f},         // 0.2f is above the double 0.2: band 2
      {0.3f, 8, 0.4f},
      {0.4f, 12, 0.6f},        // 0.4f is above the double 0.4
      {0.5f, 12, 0.6f},
      {0.6f, 16, 0.8f},
      {0.7f, 16, 0.8f},
      {0.8f, 20, 1.0f},
      {1.0f, 20, 1.0f},
  };
  int n = 0;
  for (const auto& c : cases) {
    load(drivingScene(), "Band" + std::to_string(n++));
    lever(c.lever);
    // The top band needs 20 s to climb 20 units, and band 1 needs 8 s for 4 units at 2 s each, so
    // every case has settled by now.
    step(30);  // 20 units at 1 unit/s at most (band 1 keeps the start ramp of 2 s)
    // The start ramp ends once the lever passes 0.15, so of these cases only lever 0.1 keeps it.
    const float ramp = c.lever > 0.15f ? 1.0f : 2.0f;
    // The speed change of one frame, for example 1/60 unit at 60 fps with a ramp of 1 s. The
    // factor 1.01 below leaves room for float rounding.
    const float oneStep = run().frameTime() / ramp;
    const auto [lo, hi] = speedRange(60);
    EXPECT_GE(lo, c.target - oneStep * 1.01f) << "lever " << c.lever;
    EXPECT_LE(hi, c.target + oneStep * 1.01f) << "lever " << c.lever;
    EXPECT_FLOAT_EQ(gauge(), c.fill) << "lever " << c.lever;
  }
}

TEST_F(TrainMoveTest, HalfLeverClimbsToTwelveThenThreeTenthsLowersTowardEightAtTheSameRate) {
  load(drivingScene());
  lever(0.5f);
  step(5);
  EXPECT_NEAR(loco().Speed, 5.0f, 0.05f) << "1 unit/s with the normal ramp";
  // Brings the total to 15 s, where 12 s are enough to reach the target.
  step(10);
  const auto [lo, hi] = speedRange(120);
  EXPECT_GE(lo, 12 - 1.01f / 60);
  EXPECT_LE(hi, 12 + 1.01f / 60);
  // The mirrored value may lag by one frame's change.
  EXPECT_NEAR(component<TrainManager>("Train").Speed, loco().Speed, 1.0f / 60) << "the train manager mirrors it";
  lever(0.3f);
  step(2);
  // Two seconds down from 12 at 1 unit/s; the remaining 2 units to the target of 8 fit into the
  // next 4 s.
  EXPECT_NEAR(loco().Speed, 10.0f, 0.05f);
  step(4);
  EXPECT_NEAR(loco().Speed, 8.0f, 1.01f / 60);
}

TEST_F(TrainMoveTest, TopBandRestsExactlyAtMaxSpeedAt64FpsAndWithinAStepAt60) {
  // 1/64 is an exact binary fraction, so its sums carry no rounding error; 1/60 is not, so the
  // speed can miss 20 and keep swinging.
  for (const int fps : {64, 60}) {
    setFps(fps);
    load(drivingScene(), "Fps" + std::to_string(fps));
    lever(1.0f);
    step(25);
    const auto [lo, hi] = speedRange(fps * 2);
    if (fps == 64) {
      // 1/64 s steps add up to 20 exactly: the speed stops there.
      EXPECT_EQ(lo, 20.0f);
      EXPECT_EQ(hi, 20.0f);
    } else {
      EXPECT_GE(lo, 20 - 1.01f / 60);
      EXPECT_LE(hi, 20 + 1.01f / 60);
    }
  }
}

TEST_F(TrainMoveTest, TrainStandingAtAStationIgnoresTheLeverAndTheGauge) {
  for (const char* flag : {"TrainStopBool", "TrainStopBoolMulti"}) {
    load(drivingScene(), flag);
    TrainCollisionScript& stops = component<TrainCollisionScript>("Train");
    (std::string(flag) == "TrainStopBool" ? stops.TrainStopBool : stops.TrainStopBoolMulti) = true;
    // Without the stop flag this lever would give about 2 units/s after 2 s and a gauge of 0.8.
    lever(0.7f);
    step(2);
    EXPECT_EQ(loco().Speed, 0.0f) << flag;
    EXPECT_EQ(gauge(), 0.0f) << flag;
  }
}

TEST_F(TrainMoveTest, BrakeButtonLowersTheLeverAndStopsTheTrainAtTheRamp) {
  load(drivingScene());
  lever(0.5f);
  step(15);
  // Slowed down first, so that the scale of 1 afterwards shows the button restored it.
  engine().clock().setTimeScale(0.5f);
  ASSERT_TRUE(exec("call Train TrainMove BrakesApply_Click").ok);
  EXPECT_EQ(component<Scrollbar>("Canvas/Lever").value(), 0.0f);
  EXPECT_EQ(engine().clock().timeScale(), 1.0f);
  EXPECT_TRUE(active("Canvas/BrakeON"));
  EXPECT_FALSE(active("Canvas/BrakeOff"));
  // 12 units/s less 6 s at 1 unit/s leaves 6, which the following 7 s bring to rest.
  step(6);
  EXPECT_NEAR(loco().Speed, 6.0f, 0.05f) << "band 0 lowers at the ramp of 1 s";
  step(7);
  EXPECT_EQ(loco().Speed, 0.0f);
  EXPECT_TRUE(active("Canvas/BrakeOff")) << "standing: released icon again";
  EXPECT_FALSE(active("Canvas/BrakeON"));

  // After a brake release the ramp is 0.2 s until the lever passes 0.15.
  ASSERT_TRUE(exec("call Train TrainMove BrakesApplyOFF_Click").ok);
  lever(0.1f);
  step(0.5);
  // 0.5 s at 0.2 s per unit is 2.5 units/s, still below band 1's target of 4, so the rate can be
  // seen.
  EXPECT_NEAR(loco().Speed, 2.5f, 0.1f) << "5 units/s";
  lever(0.9f);
  step(1);
  EXPECT_NEAR(loco().Speed, 3.5f + 1.0f / 60, 0.1f) << "back to 1 unit/s";
}

TEST_F(TrainMoveTest, BrakeHoldLowersTheSpeedWithTheSquealAndIgnoresTheLever) {
  load(drivingScene());
  lever(0.5f);
  step(15);
  // The lever stays at 0.5, which alone would hold the train at 12, so the fall comes from the
  // hold.
  move().ApplyBrakesBool = true;
  step(1);
  EXPECT_NEAR(loco().Speed, 11.0f, 0.05f);
  EXPECT_TRUE(active("Train/BrakeSound"));
  step(12);
  EXPECT_EQ(loco().Speed, 0.0f);
  EXPECT_FALSE(active("Train/BrakeSound"));
}

TEST_F(TrainMoveTest, IdleSoundOnlyAfterTheLeverWasRaisedAndTheTrainStoppedAgain) {
  load(drivingScene());
  step(1);
  EXPECT_FALSE(active("Train/IdleSound")) << "not at the level's start";
  lever(0.5f);
  step(2);
  EXPECT_FALSE(active("Train/IdleSound"));
  EXPECT_TRUE(component<AudioSource>("Train/EngineSound").enabled());
  EXPECT_NEAR(component<AudioSource>("Train").pitch, loco().Speed / 20, 1e-3f);
  // The train has climbed to about 2 units/s, so 3 s at 1 unit/s bring it to rest.
  lever(0);
  step(3);
  EXPECT_EQ(loco().Speed, 0.0f);
  EXPECT_TRUE(active("Train/IdleSound"));
  EXPECT_FALSE(component<AudioSource>("Train/EngineSound").enabled());
}

TEST_F(TrainMoveTest, WheelsTurn500DegreesASecondWhateverTheSpeed) {
  for (const float leverValue : {0.1f, 1.0f}) {
    load(drivingScene(), leverValue < 0.5f ? "Slow" : "Fast");
    lever(leverValue);
    step(3);
    Transform& wheel = find("Train/Model/Wheel")->transform();
    const Quat before = wheel.localRotation();
    // A quarter second at 500 degrees/s is 125 degrees, below the 180 beyond which the angle
    // measured here would fold back.
    step(0.25);
    const Quat turned = glm::inverse(before) * wheel.localRotation();
    // `w` is the cosine of half the angle. Its absolute value is taken because a quaternion and
    // its negative are the same rotation, and the cap keeps rounding from pushing acos out of its
    // range.
    const float degrees = glm::degrees(2 * std::acos(std::min(1.0f, std::fabs(turned.w))));
    EXPECT_NEAR(degrees, 125.0f, 0.5f) << "lever " << leverValue;
    // If `x` alone holds the sine of half the angle, `y` and `z` are zero and the turn is about x.
    EXPECT_NEAR(std::fabs(turned.x), std::sqrt(1 - turned.w * turned.w), 1e-3f) << "about the wheel's x axis";
  }
}

TEST_F(TrainMoveTest, StartShowsTheSelectedBodiesAndStopsTheControllers) {
  // The controller is given a speed of 7, so reading 0 later proves that the start pass stopped
  // it.
  load(drivingScene("", "", "", R"("Speed": 7)"));
  // The selection is written before a fresh start, because that is when the bodies are shown.
  Keys::TruckSelected.set(2);
  start("Test");
  frames(1);
  EXPECT_TRUE(active("Train/Body2"));
  EXPECT_TRUE(active("Train/Cab2"));
  EXPECT_FALSE(active("Train/Body0"));
  EXPECT_EQ(loco().Speed, 0.0f);
}

TEST_F(TrainMoveTest, RivalStartsOnTheFirstMovingFrameAndGetsThePlayersSpeed) {
  load(drivingScene(R"({"name": "Rival", "components": [{"type": "AiRaceTrain"}]})",
                    R"("AiRaceTrainScript": "Rival")"));
  // A standing train must not start the rival, however long it waits.
  step(1);
  EXPECT_EQ(AiRaceTrain::counter.get(), 0);
  lever(0.5f);
  frames(2);
  EXPECT_EQ(AiRaceTrain::counter.get(), 1);
  EXPECT_FALSE(move().RaceTrainGo);
  step(1);
  // The rival's copy may be one frame behind the player's speed.
  EXPECT_NEAR(component<AiRaceTrain>("Rival").Speed, loco().Speed, 1.01f / 60);
}

TEST_F(TrainMoveTest, MissingReferencesTheDrivingNeedsAreNamed) {
  std::string scene = drivingScene();
  // Each text must match the scene exactly, with its trailing comma and space: if `find` fails,
  // `erase` throws.
  for (const char* cut : {R"("ScrollbarSize": "Canvas/Lever", )", R"("TrackChangeSlider": "Canvas/TrackSlider", )"})
    scene.erase(scene.find(cut), std::string(cut).size());
  load(scene);
  frames(2);
  EXPECT_TRUE(logged("Train: TrainMove.ScrollbarSize: missing reference"));
  EXPECT_TRUE(logged("Level: GameMaster.TrackChangeSlider: missing reference"));
  EXPECT_FALSE(logged("TrainMove.speedbar"));
}

TEST_F(TrainMoveTest, HornShowsItsSoundWhileHeld) {
  load(drivingScene());
  ASSERT_TRUE(exec("call Train TrainMove Horn_Click").ok);
  EXPECT_TRUE(active("Train/Horn"));
  ASSERT_TRUE(exec("call Train TrainMove Horn_UnClick").ok);
  EXPECT_FALSE(active("Train/Horn"));
}

}  // namespace
}  // namespace rh::test
