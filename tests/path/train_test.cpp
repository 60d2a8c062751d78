/*
 * Checks that a train's cars stand at set distances behind its locomotive, that speed passes both
 * ways between manager and controller, and what happens when the line is too short or the
 * locomotive is absent. The lines run along z from 0, so a car's z equals its distance along the
 * line.
 */
#include "path_fixture.h"

namespace rh::test {
namespace {

// Two parallel lines 10 apart; a train on the first with three cars of
// different spacings.
const char* kTwoTracks = R"([
  {"name": "Track1", "components": [{"type": "Spline", "fields": {"points": [[0,0,0],[0,0,200]]}}]},
  {"name": "Track2", "components": [{"type": "Spline", "fields": {"points": [[10,0,0],[10,0,200]]}}]},
  {"name": "Train", "components": [{"type": "TrainManager", "fields": {
     "Cars": ["Train/A", "Train/B", "Train/C"], "Spacing": 12, "CarSpacings": [8, 0, 20]}}],
   "children": [
    {"name": "Loco", "components": [{"type": "SplineController", "fields": {"Spline": "Track1", "Distance": 60}}]},
    {"name": "A"}, {"name": "B"}, {"name": "C"}]}])";

using TrainTest = PathTest;

// With the locomotive at 60 the cars stand at 60 - 8 = 52, 52 - 12 = 40 and 40 - 20 = 20. The 0 in
// CarSpacings falls back to Spacing.
TEST_F(TrainTest, SetupPutsCarsBehindAtTheirSpacing) {
  load(kTwoTracks);
  frames(1);
  // Car spacings: 8, the default 12, then 20.
  EXPECT_NEAR(position("Train/A").z, 52, 1e-3f);
  EXPECT_NEAR(position("Train/B").z, 40, 1e-3f);
  EXPECT_NEAR(position("Train/C").z, 20, 1e-3f);

  // A race puts the train on another line and calls setup.
  auto* train = at<TrainManager>("Train");
  train->Spline = at<Spline>("Track2");
  // No frame runs after this call, so the positions checked next come from setup itself.
  train->setup();
  for (const char* car : {"Train/Loco", "Train/A", "Train/B", "Train/C"}) EXPECT_NEAR(position(car).x, 10, 1e-3f) << car;
  EXPECT_NEAR(position("Train/C").z, 20, 1e-3f);
}

TEST_F(TrainTest, SpeedWrittenOnEitherSideDrivesTheTrain) {
  load(kTwoTracks);
  auto* train = at<TrainManager>("Train");
  auto* loco = at<SplineController>("Train/Loco");
  frames(1);
  train->Speed = 12;  // the manager's Speed drives the locomotive
  // 60 frames at speed 12 add 12 units, taking the locomotive from 60 to 72. Car C trails by 8 +
  // 12 + 20 = 40.
  frames(60);
  EXPECT_NEAR(loco->Distance, 72, 1e-3f);
  EXPECT_NEAR(position("Train/C").z, 72 - 40, 1e-3f);

  loco->Speed = 0;  // a controller's Speed shows on the manager
  // The unchanged distance shows that the manager's old 12 does not overwrite the controller's new
  // 0.
  frames(1);
  EXPECT_EQ(train->Speed, 0);
  EXPECT_NEAR(loco->Distance, 72, 1e-3f);
}

// A stands at 20 - 15 = 5. B would be at -10, so it is held at 0 and a warning names it.
TEST_F(TrainTest, CarsThatDoNotFitStandAtTheStartOfTheLine) {
  load(R"([{"name": "Track", "components": [{"type": "Spline", "fields": {"points": [[0,0,0],[0,0,200]]}}]},
    {"name": "Train", "components": [{"type": "TrainManager", "fields": {"Cars": ["Train/A", "Train/B"], "Spacing": 15}}],
     "children": [{"name": "Loco", "components": [{"type": "SplineController", "fields": {"Spline": "Track", "Distance": 20}}]},
                  {"name": "A"}, {"name": "B"}]}])");
  frames(1);
  EXPECT_NEAR(position("Train/A").z, 5, 1e-3f);
  EXPECT_NEAR(position("Train/B").z, 0, 1e-3f);
  EXPECT_TRUE(logged(LogLevel::Warning, "car B does not fit on the line"));
}

TEST_F(TrainTest, TrainWithoutLocomotiveIsReported) {
  load(R"([{"name": "Train", "components": [{"type": "TrainManager", "fields": {"Cars": ["Train/A"]}}],
            "children": [{"name": "A", "transform": {"position": [1, 2, 3]}}]}])");
  frames(2);
  EXPECT_TRUE(logged(LogLevel::Error, "Train: TrainManager.Locomotive: no SplineController"));
  EXPECT_EQ(position("Train/A"), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace rh::test
