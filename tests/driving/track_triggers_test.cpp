/*
 * Drives a train along a spline past trigger boxes and obstacles placed by distance, and checks
 * how the collision scripts, the level controller and the junctions answer. A test builds its
 * scene as text, loads it, lets frames run until the train has met the trigger, and then reads
 * script fields, object activity, the log and the recorded device calls. The start pass in the
 * first frame stops the controllers, so a speed has to be set after that frame. Time here is
 * simulated, so delays are checked by stepping to just before and just after the expected moment.
 */
#include <string>

#include "actors/ai_car_script.h"
#include "actors/deer_run.h"
#include "actors/jeep_push.h"
#include "backends/headless/headless_device.h"
#include "driving/traffic_car_collision.h"
#include "driving/train_collision_script.h"
#include "driving/train_collision_script2.h"
#include "driving/train_move.h"
#include "level/game_master.h"
#include "menu/menu_statics.h"
#include "modes/race/race_manager.h"
#include "modes/race/train_ai_controllerzz.h"
#include "platform/path/junction_control.h"
#include "progress/keys.h"
#include "tests/driving/driving_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// The helpers look their component up on every call, so they stay usable when a test loads several
// scenes in turn.
class TrackTriggersTest : public GameTest {
 protected:
  SplineController& loco() { return component<SplineController>("Train"); }
  TrainCollisionScript& train() { return component<TrainCollisionScript>("Train"); }
  // After the first frame, whose start pass stops the controllers.
  void drive(float speed) {
    frames(1);
    loco().Speed = speed;
  }
  // The failure test expects 1 in its first case and 0 in the later ones, so it relies on this
  // count starting again with each load.
  size_t vibrations() const { return run().device().calls("vibrate").size(); }
  // Steps frames until `done` holds (at most `limit` s); the time it took.
  template <class Done>
  double until(Done done, double limit = 20) {
    // Sums simulated frame times, so the result can be up to a frame later than the event, and is
    // 0 if `done` holds at once.
    double t = 0;
    while (!done() && t < limit) {
      frames(1);
      t += run().frameTime();
    }
    // A timeout is recorded as a failure but does not end the test; the caller goes on with the
    // time reached.
    EXPECT_TRUE(done()) << "still waiting after " << limit << " s";
    return t;
  }
};

TEST_F(TrackTriggersTest, StopPointCountsOnlyARestAtExactlyZeroSpeed) {
  load(drivingScene(triggerAt("Stop", "StopPoint", 30), kFreeSpeed), "RollThrough");
  drive(10);
  // At 10 units/s this covers about 60 units, so the train has certainly crossed the trigger at 30
  // when the flags are read.
  step(6);
  EXPECT_GT(loco().Distance, 40.0f) << "passed the trigger";
  EXPECT_FALSE(train().TrainStopBool);
  EXPECT_FALSE(train().MissionCompleteBool);
  EXPECT_FALSE(logged("Stay"));

  // Distance 30 puts the train inside the trigger from the start, and with no call to drive it
  // stands there at speed 0.
  load(drivingScene(triggerAt("Stop", "StopPoint", 30), "", "", R"("Distance": 30)"), "AtRest");
  step(0.5);
  EXPECT_TRUE(train().TrainStopBool);
  EXPECT_TRUE(train().MissionCompleteBool);
  EXPECT_TRUE(logged("Stay"));
  EXPECT_FALSE(active("Music"));
  EXPECT_TRUE(active("Canvas/BrakeON")) << "the brake was applied";
  EXPECT_GE(vibrations(), 1u) << "the final stop vibrates whatever the setting";
}

TEST_F(TrackTriggersTest, IntermediateStopRaisesItsFlagAndReleasesTheBrakeHold) {
  // The brake hold starts out true, so finding it false below proves that the stop released it.
  load(drivingScene(triggerAt("Stop", "StopPointMulti", 30), R"("ApplyBrakesBool": true)", "", R"("Distance": 30)"));
  step(0.5);
  // The level controller takes the stop on the frame it is raised: the flag
  // cleared, the counter spent, control handed back later.
  EXPECT_FALSE(train().TrainStopBoolMulti);
  EXPECT_EQ(train().TrainStopCounter, 0);
  // The hand-back is a delayed call; it must still be pending half a second into the stop.
  EXPECT_TRUE(component<GameMaster>("Level").isInvoking(&GameMaster::TrainMoveAgain));
  // An intermediate stop must not raise the final stop's flag, which goes together with completing
  // the mission.
  EXPECT_FALSE(train().TrainStopBool);
  EXPECT_FALSE(component<TrainMove>("Train").ApplyBrakesBool);
  EXPECT_FLOAT_EQ(component<TrainMove>("Train").speedDelay, 0.2f);
}

// The first career level freezes time at a junction trigger until the
// tutorial's button; later levels, or a replay from the grid, do not.
TEST_F(TrackTriggersTest, JunctionTriggerOpensAFourSecondWindowAndFreezesOnlyTheFirstLevel) {
  // Levels 0 and 1 both count as the first level. The last case repeats level 1 with only the grid
  // flag changed, so that flag alone lifts the freeze.
  const struct {
    int level;
    bool fromGrid;
    bool freezes;
  } cases[] = {{1, false, true}, {0, false, true}, {2, false, false}, {1, true, false}};
  int n = 0;
  for (const auto& c : cases) {
    // The hook captures a copy of the case, so it does not depend on the loop variable's lifetime.
    beforeLoad([c] {
      MenuStatics::newLevelNo = c.level;
      MenuStatics::goBacktoCareerLevelSelection = c.fromGrid;
    });
    load(drivingScene(triggerAt("Junction1", "TrackChangeRight", 20), kFreeSpeed), "JunctionLevel" + std::to_string(n++));
    drive(10);
    // The counter `i` reaches 1 when the train enters the trigger; the two extra frames give the
    // other scripts time to react.
    until([&] { return train().i == 1; });
    frames(2);
    EXPECT_TRUE(train().TrackChangeRightBool) << "level " << c.level;
    EXPECT_EQ(engine().clock().timeScale() == 0, c.freezes) << "level " << c.level;
    EXPECT_EQ(active("Canvas/HintRight"), c.freezes) << "level " << c.level;
    if (c.freezes) {
      // Six seconds would outlast the 4 s window, so a window that is still open shows its delay
      // follows the game's time scale.
      step(6);  // frozen: the window stays open
      EXPECT_TRUE(train().TrackChangeRightBool);
      // The tutorial button's method restarts time and moves the slider; the next frame then makes
      // the switch and closes the window.
      ASSERT_TRUE(exec("call Level GameMaster train_Right_Move").ok);
      frames(1);
      EXPECT_TRUE(component<JunctionControl>("Junction").UseJunction) << "switched by the slider at 0.9";
      EXPECT_FALSE(train().TrackChangeRightBool);
      EXPECT_EQ(engine().clock().timeScale(), 1.0f);
      EXPECT_FALSE(active("Canvas/HintRight"));
    } else {
      // 4 s plus a margin of 0.1 s, with time running because this level does not freeze.
      step(4.1);
      EXPECT_FALSE(train().TrackChangeRightBool) << "level " << c.level;
      EXPECT_EQ(component<Image>("Canvas/PanelRaceBtnsPanel/ArrowIndiators/RightArrow").sprite.id, "chevrons");
      EXPECT_FALSE(component<JunctionControl>("Junction").UseJunction) << "the slider stayed at 0.5";
    }
  }
}

TEST_F(TrackTriggersTest, SecondJunctionTriggerWithinTheWindowCountsButTheFirstDelayClosesIt) {
  // A level after the first keeps time running, without which the second trigger would never be
  // reached.
  beforeLoad([] { MenuStatics::newLevelNo = 3; });
  load(drivingScene(triggerAt("J1", "TrackChangeRight", 20) + ", " + triggerAt("J2", "TrackChangeRight", 40),
                    kFreeSpeed));
  drive(10);
  const double first = until([&] { return train().i == 1; });
  const double second = first + until([&] { return train().i == 2; });
  // The triggers are 20 units apart, which takes 2 s at 10 units/s; the tolerance covers a few
  // frames of rounding.
  EXPECT_NEAR(second - first, 2.0, 0.05);
  // Steps to 3.9 s after the first entry, about 1.9 s after the second. The next 0.2 s crosses the
  // 4 s mark, whereas a window restarted by the second trigger would last until about 6 s.
  step(first + 3.9 - second);
  EXPECT_TRUE(train().TrackChangeRightBool);
  step(0.2);
  EXPECT_FALSE(train().TrackChangeRightBool) << "closed 4 s after the first entry";
  EXPECT_EQ(train().i, 2);
}

TEST_F(TrackTriggersTest, SliderSwitchesTheCurrentJunctionOnlyFromItsOwnSideAndOnce) {
  // 0.2 and below switches to the left and 0.8 and above to the right, each only with its own
  // side's flag set; 0.3 and 0.5 do nothing even with both flags set.
  const struct {
    float slider;
    bool left, right;
    bool switches;
  } cases[] = {{0.1f, true, false, true},  {0.1f, false, true, false}, {0.3f, true, true, false},
               {0.5f, true, true, false},  {0.9f, false, true, true},  {0.9f, true, false, false},
               {0.2f, true, false, true},  {0.8f, false, true, true}};
  load(drivingScene());
  for (const auto& c : cases) {
    JunctionControl& junction = component<JunctionControl>("Junction");
    // All cases share one scene, so the junction, the counter and both flags are set afresh each
    // time.
    junction.UseJunction = false;
    component<Slider>("Canvas/TrackSlider").setValue(c.slider);
    train().i = 1;
    train().TrackChangeLefttBool = c.left;
    train().TrackChangeRightBool = c.right;
    frames(5);
    EXPECT_EQ(junction.UseJunction, c.switches) << "slider " << c.slider << " left " << c.left << " right " << c.right;
    // The switch uses up its side's flag, so the remaining frames find nothing left to act on.
    if (c.switches) EXPECT_FALSE(c.left ? train().TrackChangeLefttBool : train().TrackChangeRightBool);
  }
}

TEST_F(TrackTriggersTest, JunctionCounterOutsideTheListIsAnErrorNamingTheField) {
  load(drivingScene());
  component<Slider>("Canvas/TrackSlider").setValue(0.9f);
  // The counter is one-based: 1 selects the scene's junction in the test above, and 2 lies past
  // the end of the list.
  train().i = 2;
  train().TrackChangeRightBool = true;
  frames(1);
  EXPECT_TRUE(logged("Level: GameMaster.TrackChangeObject: no junction control for junction trigger 2"));
  EXPECT_FALSE(component<JunctionControl>("Junction").UseJunction);
}

// Impact (or overrun) to the failure flag, with vibration off: only the
// overrun vibrates. A road car's own behaviour hides the train 0.2 s after
// the hit, which cancels the train's 3.5 s call; the car fails the level 6.7 s
// after the hit.
TEST_F(TrackTriggersTest, FailurePathsRaiseTheirFlagAfterTheirDelay) {
  // `components` is pasted in after the collider and must begin with a comma, while `children`
  // must be a whole array. Gravity is off so that the body stays at its place on the track.
  auto obstacle = [](const char* tag, const char* components = "", const char* children = "[]") {
    return std::string(R"({"name": "Obstacle", "tag": ")") + tag +
           R"(", "placeAlong": {"spline": "Track", "distance": 30}, "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false, "mass": 1000}},
      {"type": "BoxCollider", "fields": {"size": [3, 3, 3]}})" + components + R"(], "children": )" + children + "}";
  };
  // The car's script refers to the obstacle itself for its driving script and to its child for the
  // radio, so these paths must match the names used in the scene text.
  const char* car = R"(, {"type": "TrafficCarCollision", "fields": {"pauseBtn": "Canvas/Pause",
      "DupPlayerTrain": "Wreck", "TrainManager": "Train", "AICarScriptArray": ["Obstacle"], "Radio": "Obstacle/Radio"}},
      {"type": "AICarScript"})";
  // RoadCarAlone has the road car's tag but not its script, so the train's own 3.5 s call runs to
  // its end. RoadCar adds the script, and the failure then comes from the car's flag.
  const struct {
    const char* name;
    std::string extra;
    double delay;
    bool carFlag;
    size_t vibrations;
    float hitDistance = 0;  // where the train meets it; 0: when the music stops
  } cases[] = {
      {"Overrun", triggerAt("Failed", "MissionFailed", 30), 2.0, false, 1},
      {"HeadOn", triggerAt("Rival", "AiTrainCol", 30), 7.0, false, 0, 27},
      {"Obstacle", obstacle("trainCol"), 6.7, false, 0},
      {"RoadCarAlone", obstacle("trafficCar"), 3.5, false, 0},
      {"RoadCar", obstacle("trafficCar", car, R"([{"name": "Radio"}])"), 6.7, true, 0},
  };
  for (const auto& c : cases) {
    load(drivingScene(c.extra, kFreeSpeed), c.name);
    drive(10);
    if (c.hitDistance > 0) until([&] { return loco().Distance > c.hitDistance; });
    else until([&] { return !active("Music"); });  // the others stop the music at once
    // Brackets the delay: for Overrun the flag must be down at 1.9 s and up at 2.1 s.
    step(c.delay - 0.1);
    EXPECT_FALSE(train().MissionFailedBool) << c.name;
    EXPECT_FALSE(TrafficCarCollision::MissionFailedBool.get()) << c.name;
    step(0.2);
    // Exactly one of the two flags may be raised, since `carFlag` is expected as it stands for one
    // and negated for the other.
    EXPECT_EQ(train().MissionFailedBool, !c.carFlag) << c.name;
    EXPECT_EQ(TrafficCarCollision::MissionFailedBool.get(), c.carFlag) << c.name;
    if (std::string(c.name) != "HeadOn") EXPECT_FALSE(active("Canvas/Pause")) << c.name;
    EXPECT_EQ(vibrations(), c.vibrations) << c.name;
    const std::string name = c.name;
    if (name == "Overrun") EXPECT_TRUE(active("Canvas/StationCross"));
    if (name != "Overrun" && name != "RoadCarAlone") {
      EXPECT_FALSE(active("Train")) << c.name << ": the running train is hidden";
      EXPECT_TRUE(active("Wreck")) << c.name;
      // A wreck without a parent cannot be hidden along with the running train.
      EXPECT_EQ(find("Wreck")->parent(), nullptr) << c.name;
    }
    if (c.carFlag) {
      EXPECT_TRUE(logged("radio is inactive"));
      EXPECT_FALSE(active("Obstacle/Radio"));
      EXPECT_FALSE(component<AICarScript>("Obstacle").enabled());
    }
  }
}

TEST_F(TrackTriggersTest, CrashVibratesOnlyWithTheSettingOn) {
  load(drivingScene(R"({"name": "Obstacle", "tag": "trainCol", "placeAlong": {"spline": "Track", "distance": 30},
    "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}]})", kFreeSpeed));
  // The setting is written before a fresh start, so the measured run begins with vibration on.
  Keys::Vibration.set("True");
  start("Test");
  drive(10);
  until([&] { return !active("Music"); });
  EXPECT_EQ(vibrations(), 1u);
}

TEST_F(TrackTriggersTest, EntryTriggersShowMessagesAndStartTheLevelsActors) {
  // The scripts that can be switched on begin disabled, so finding them enabled later shows that
  // their trigger did it.
  std::string extra = R"({"name": "Traffic", "components": [{"type": "AICarScript", "enabled": false}]},
    {"name": "Deer", "components": [{"type": "DeerRun", "enabled": false}]},
    {"name": "Jeep", "components": [{"type": "JeepPush", "enabled": false}]},
    {"name": "Rival", "components": [{"type": "TrainAiControllerzz"}]},
    {"name": "Second", "components": [{"type": "TrainCollisionScript2", "enabled": false}]},
    {"name": "Rivals", "children": [{"name": "R0", "components": [{"type": "TrainAiControllerzz"}]}]})";
  // AiTrainMulti is listed twice although the rivals array below has one entry, so the second
  // trigger goes past the end of that array.
  const char* tags[] = {"SpeedLimit", "TrackBusy", "points", "Racewin", "trafficCar", "Deer",
                        "PBuggy2", "AiTrain", "AiTrainMulti", "AiTrainMulti", "CollScript2"};
  int d = 20;
  // The triggers stand 12 units apart and carry their distance in their name: the first is T20,
  // and Racewin, the fourth, is T56.
  for (const char* tag : tags) extra += ", " + triggerAt(std::string("T") + std::to_string(d), tag, d), d += 12;
  load(drivingScene(extra, kFreeSpeed,
                    R"("AICarScriptArray": ["Traffic"], "DeerRunArray": ["Deer"], "JeepPushScript": "Jeep",
      "TrainAiControllerzzScript": "Rival", "TrainAiControllerScriptMulti": ["Rivals/R0"], "CollisionScript2": "Second")"));
  drive(20);
  // 8 s at 20 units/s is 160 units, past the last trigger at 20 + 10 * 12 = 140.
  step(8);
  EXPECT_TRUE(active("Canvas/SpeedLimit"));
  EXPECT_TRUE(active("Canvas/TrackBusy"));
  EXPECT_EQ(train().PlayerTrainPoints, 1);
  EXPECT_TRUE(logged("player col"));
  EXPECT_EQ(train().PlayerTraincounter, 1);
  EXPECT_EQ(find("T56"), nullptr) << "the race goal is destroyed";
  EXPECT_TRUE(component<AICarScript>("Traffic").enabled());
  EXPECT_TRUE(component<DeerRun>("Deer").enabled());
  EXPECT_TRUE(component<JeepPush>("Jeep").enabled());
  EXPECT_TRUE(component<TrainAiControllerzz>("Rival").AiTrainStartBool);
  EXPECT_TRUE(component<TrainAiControllerzz>("Rivals/R0").AiTrainStartBool);
  EXPECT_EQ(train().j, 1) << "the second trigger finds no further rival";
  EXPECT_TRUE(component<TrainCollisionScript2>("Second").enabled());
}

// The race's left/right choice decides whether the trigger's junction is used.
TEST_F(TrackTriggersTest, RaceJunctionTriggerFollowsThePlayersChoice) {
  // Only -1 makes the trigger use the junction under test; 0 gives the same result as 1.
  const struct {
    int choice;
    bool used;
  } cases[] = {{-1, true}, {1, false}, {0, false}};
  int n = 0;
  for (const auto& c : cases) {
    load(drivingScene(R"({"name": "Race", "components": [{"type": "RaceManager", "fields": {"Left_Right": )" +
                          std::to_string(c.choice) + R"(}}]},
      {"name": "JLeft", "components": [{"type": "JunctionControl", "fields": {"Main": "Track", "Distance": 900, "Branch": "Branch"}}]},
      {"name": "Decide", "placeAlong": {"spline": "Track", "distance": 20}, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 6, 4]}},
        {"type": "JunctionDecision", "fields": {"Active": "Junction", "Left": "JLeft", "Right": "Junction"}}]})",
                      kFreeSpeed),
         "Race" + std::to_string(n++));
    drive(10);
    // About 30 units at this speed, enough to pass the trigger at 20.
    step(3);
    EXPECT_EQ(component<JunctionControl>("Junction").UseJunction, c.used) << "choice " << c.choice;
  }
}

// The rival draws its branch: a draw in [0, 1] plus DifficultyLevel, rounded
// half to even; 1 sends it the way that does not lead to the finish.
TEST_F(TrackTriggersTest, RivalAtARaceJunctionTakesTheWayItsDifficultyDraws) {
  // 2.0 draws from 2 to 3 and rounds to 2 or 3, never 1. -0.5 draws from -0.5 to 0.5, and both
  // ends round to 0. 0.5 draws from 0.5 to 1.5, which rounds to 1 except at the exact ends, 0 and
  // 2.
  const struct {
    float difficulty;
    bool used;  // the trigger's active junction leads to the finish
  } cases[] = {{2.0f, true}, {-0.5f, true}, {0.5f, false}};
  int n = 0;
  for (const auto& c : cases) {
    // The rival's collider sits two levels below its controller, so the trigger has to find the
    // controller from a descendant.
    load(drivingScene(R"({"name": "RivalTrain", "components": [
        {"type": "SplineController", "fields": {"Spline": "Track", "Distance": 5}},
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "TrainAiControllerzz", "fields": {"DifficultyLevel": )" +
                          std::to_string(c.difficulty) + R"(}}],
        "children": [{"name": "Model", "children": [{"name": "Collider", "components": [{"type": "BoxCollider"}]}]}]},
      {"name": "Decide", "placeAlong": {"spline": "Track", "distance": 20}, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 6, 4]}},
        {"type": "JunctionDecision", "fields": {"Active": "Junction", "Left": "Junction", "Right": "Junction"}}]})",
                      kFreeSpeed),
         "Rival" + std::to_string(n++));
    frames(1);
    // Set after the first frame, like the player's speed. From distance 5 the rival gets to about
    // 35, while the player's train is not driven and so cannot set off the trigger itself.
    component<SplineController>("RivalTrain").Speed = 10;
    step(3);
    EXPECT_EQ(component<JunctionControl>("Junction").UseJunction, c.used) << "difficulty " << c.difficulty;
  }
}

}  // namespace
}  // namespace rh::test
