// The career race levels' rival: its speed from the player's, its track
// triggers (signal, checkpoints, finish, end of track) and the rank label.
#include <string>

#include "driving/train_collision_script.h"
#include "modes/race/ai_race_train.h"
#include "modes/race/race_rank_show.h"
#include "modes/race/race_train_col.h"
#include "platform/path/spline_controller.h"
#include "tests/driving/driving_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// The scene text in rivalScene repeats this 7 as a literal, so the two must change together or the
// speed checks fail.
constexpr float kSlow = 7;  // the rival's TrainSlowSpeed here

// A trigger tagged `tag` on the rival's line, 20 units beside the player's.
std::string rivalTrigger(const std::string& name, const std::string& tag, double distance) {
  // The text starts with a comma because it is appended after the last object of rivalScene's
  // list, so several triggers can be joined with a plain +.
  return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "placeAlong": {"spline": "RivalTrack", "distance": )" +
         std::to_string(distance) +
         R"(}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 6, 4], "layer": "Trigger"}}]})";
}

// Puts the rival at distance 10 on its own 2000-unit line; any trigger meant to be met must lie
// beyond that start.
std::string rivalScene(const std::string& triggers = "") {
  return drivingScene(R"(
  {"name": "RivalTrack", "components": [{"type": "Spline", "fields": {"points": [[0, 0, 20], [2000, 0, 20]]}}]},
  {"name": "Rival", "components": [
    {"type": "SplineController", "fields": {"Spline": "RivalTrack", "Distance": 10}},
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "TrainManager"},
    {"type": "AiRaceTrain", "fields": {"splineController": ["Rival"], "TrainSlowSpeed": 7}},
    {"type": "AiTrainCollision", "fields": {"RedLight": "Signal/Red", "GreenLight": "Signal/Green"}},
    {"type": "RaceTrainCol"}],
   "children": [{"name": "Collider", "components": [{"type": "BoxCollider", "fields": {"size": [2, 3, 2], "layer": "Train"}}]}]},
  {"name": "Signal", "children": [{"name": "Red"}, {"name": "Green", "active": false}]},
  {"name": "Rank", "components": [{"type": "Text", "fields": {"text": "Rank"}},
    {"type": "RaceRankShow", "fields": {"RaceTrainColScript": "Rival", "TrainCollisionScriptScript": "Train",
      "Rankshowtext": "Rank"}}]})" + triggers,
                      kFreeSpeed);
}

// The accessors look their component up on each call, so they still work after a test loads
// another scene.
class RivalTrainTest : public GameTest {
 protected:
  // Its Speed is the input, the player's speed; the speed the rival really moves at is
  // rivalMotion().Speed.
  AiRaceTrain& rival() const { return component<AiRaceTrain>("Rival"); }
  SplineController& rivalMotion() const { return component<SplineController>("Rival"); }
  RaceTrainCol& goal() const { return component<RaceTrainCol>("Rival"); }
  const std::string& rank() const { return component<Text>("Rank").text(); }
};

TEST_F(RivalTrainTest, RunningRivalTakesThePlayersSpeedWithinItsLimits) {
  struct Case {
    float player;
    float rival;
    bool capped;  // the "Max Speed Player" line
  };
  // The limits are tested on both sides: up to and including 5 gives the slow speed, above 5 to 18
  // is copied, above 18 to 20 is held at 18 and logged, and beyond 20 falls back to the slow
  // speed, as does a negative value.
  const Case cases[] = {{0, kSlow, false},     {5, kSlow, false},    {5.01f, 5.01f, false}, {18, 18, false},
                        {18.5f, 18, true},     {20, 18, true},       {20.5f, kSlow, false}, {-3, kSlow, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    // The row index makes each scene name distinct, Speed0 to Speed7. The 20.5 row expects no log
    // line right after two rows that wrote one, so each load must start without the earlier lines.
    load(rivalScene(), "Speed" + std::to_string(&c - cases));
    // This frame has to run before counter is set, because the level start puts it back to 0.
    frames(1);
    AiRaceTrain::counter = 1;
    rival().Speed = c.player;
    frames(1);
    EXPECT_FLOAT_EQ(rivalMotion().Speed, c.rival);
    EXPECT_EQ(logged("Max Speed Player"), c.capped);
  }
}

TEST_F(RivalTrainTest, WaitingRivalIsLeftAloneAndAStoppedOneStands) {
  load(rivalScene());
  // Both values are made non-zero before the first frame, so the zeros below prove that the start
  // reset them.
  rivalMotion().Speed = 9;
  AiRaceTrain::counter = 1;
  frames(1);
  EXPECT_EQ(AiRaceTrain::counter.get(), 0) << "a level starts with its rival waiting";
  EXPECT_EQ(rivalMotion().Speed, 0.f) << "and standing";

  // 12 would be copied if the rival were running, and 3 differs from 12, from the slow speed and
  // from 0, so any write would show.
  rival().Speed = 12;
  rivalMotion().Speed = 3;
  frames(3);
  EXPECT_EQ(rivalMotion().Speed, 3.f) << "waiting: nothing is set";

  AiRaceTrain::counter = 2;
  frames(1);
  EXPECT_EQ(rivalMotion().Speed, 0.f) << "at its end the rival stands whatever the player does";
}

TEST_F(RivalTrainTest, RivalsTrackTriggersReleaseCountFinishAndStopIt) {
  load(rivalScene(rivalTrigger("Busy", "TrackBusy", 20) + rivalTrigger("Point1", "points", 40) +
                  rivalTrigger("Point2", "points", 60) + rivalTrigger("Finish", "Racewin", 80) +
                  rivalTrigger("End", "RaceTrainStop", 100)));
  frames(1);
  rivalMotion().Speed = 10;  // pushed off by hand: the player stands, so only the signal can release it
  // From 10 at 10 units/s the rival is at 16 here, short of the signal at 20; the next 0.6 s takes
  // it into the trigger.
  step(0.6);
  EXPECT_EQ(AiRaceTrain::counter.get(), 0);
  EXPECT_TRUE(active("Signal/Red"));
  step(0.6);
  ASSERT_EQ(AiRaceTrain::counter.get(), 1) << "at " << rivalMotion().Distance;
  EXPECT_FALSE(active("Signal/Red"));
  EXPECT_TRUE(active("Signal/Green"));
  EXPECT_EQ(rivalMotion().Speed, kSlow) << "running beside a standing player";

  // 12 s at 7 is 84 units, just enough from about 20, so a lower slow speed needs a longer step.
  step(12);  // on to 100 at 7 units/s
  EXPECT_EQ(goal().AITrainpoints, 2);
  EXPECT_TRUE(logged("Ai col"));
  EXPECT_TRUE(find("Point1") && find("Point2")) << "checkpoints stay";
  EXPECT_EQ(goal().AITraincounter, 1);
  EXPECT_TRUE(logged("AI Train Counter Click"));
  EXPECT_EQ(find("Finish"), nullptr);
  EXPECT_EQ(AiRaceTrain::counter.get(), 2);
  EXPECT_EQ(find("End"), nullptr);
  const float at = rivalMotion().Distance;
  // Contact comes before the centres meet: half the trigger's 4 plus half the collider's 2 makes
  // the tolerance of 3.
  EXPECT_NEAR(at, 100, 3);
  step(2);
  EXPECT_EQ(rivalMotion().Distance, at) << "stopped at the end of its track";
  EXPECT_EQ(component<TrainCollisionScript>("Train").PlayerTrainPoints, 0) << "the player's train touched none of them";
}

TEST_F(RivalTrainTest, RankShowsWhoHasMoreCheckpointsAndKeepsItOnATie) {
  struct Case {
    int player;
    int rival;
    const char* before;
    const char* after;
  };
  // The last two rows have the same tied score but opposite labels, so a tie that picked a fixed
  // winner would fail one of them.
  const Case cases[] = {{0, 0, "", ""},  {1, 0, "", "1st"},       {0, 1, "", "2nd"},      {3, 2, "2nd", "1st"},
                        {2, 3, "1st", "2nd"}, {2, 2, "2nd", "2nd"}, {2, 2, "1st", "1st"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.player) + " to " + std::to_string(c.rival));
    load(rivalScene(), "Rank" + std::to_string(&c - cases));
    frames(1);
    EXPECT_EQ(rank(), "") << "emptied at the start";
    // Set only after the first frame, which empties the label and would wipe it.
    component<Text>("Rank").setText(c.before);
    component<TrainCollisionScript>("Train").PlayerTrainPoints = c.player;
    goal().AITrainpoints = c.rival;
    frames(2);  // at least one physics step
    EXPECT_EQ(rank(), c.after);
  }
}

}  // namespace
}  // namespace rh::test
