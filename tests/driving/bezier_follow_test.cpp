// The locomotive of a 2D train: the curve point and the facing turn, the time
// a segment takes, the end of a route, the stop and go buttons and the boost.
#include <gtest/gtest.h>

#include <cmath>

#include "driving/bezier_follow.h"
#include "modes/twod/two_d_game_manager.h"
#include "modes/twod/two_d_train_collision_script.h"
#include "platform/ui/graphic.h"
#include "tests/driving/bezier_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using BezierFollowTest = BezierTest;

BezierPoints straight(float length, Vec2 from = {0, 0}) {
  return {from, from + Vec2(length / 3, 0), from + Vec2(2 * length / 3, 0), from + Vec2(length, 0)};
}

// Turns the local y axis into world space and drops its z part. The result is a unit vector as
// long as the object is rotated about z alone, which is how these tests turn it.
Vec2 up(const Transform& t) {
  const Vec3 u = t.rotation() * Vec3(0, 1, 0);
  return {u.x, u.y};
}

TEST(BezierPoint, FollowsTheCubicFormula) {
  // At t = 0.25 the weights are 0.421875, 0.421875, 0.140625 and 0.015625, so x = 0.421875 * 1 +
  // 0.140625 * 3 + 0.015625 * 4 = 0.90625. The curve passes through the first and last points but
  // not the middle two: y peaks at 1.5, below their 2.
  const bezier::Segment s{Vec2(0, 0), Vec2(1, 2), Vec2(3, 2), Vec2(4, 0)};
  struct Case {
    float t;
    Vec2 expected;
  };
  for (const Case& c : {Case{0, {0, 0}}, Case{0.25f, {0.90625f, 1.125f}}, Case{0.5f, {2, 1.5f}}, Case{1, {4, 0}}}) {
    const Vec2 p = bezier::point(s, c.t);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5) << "t " << c.t;
    EXPECT_NEAR(p.y, c.expected.y, 1e-5) << "t " << c.t;
  }
}

// The turn is measured in the object's own frame, so it is relative to the
// way it already faces; afterwards its up axis points along the move.
TEST_F(BezierFollowTest, FacingTurnsTheUpAxisTowardThePoint) {
  struct Case {
    float startZ;  // degrees
    Vec2 to;
    float turn;
    Vec2 upAfter;
  };
  // Component of a unit vector on the diagonal, for the move to (-1, -1). The targets need not be
  // unit length, but the up axis stays so: going to (0, 3) leaves it at (0, 1).
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {0, {1, 0}, 90, {1, 0}},          {0, {0, 1}, 0, {0, 1}},
      {0, {-1, -1}, -135, {-h, -h}},    {90, {0, 1}, 90, {0, 1}},
      {180, {0, 3}, 180, {0, 1}},
  };
  load(R"({"objects": [{"name": "Box"}]})");
  for (const Case& c : cases) {
    Transform& t = find("Box")->transform();
    // One object serves the whole table, so position and heading are reset here; otherwise a case
    // would start from where the previous one ended.
    t.setPosition(Vec3(0, 0, 0));
    t.setRotation(quatFromEuler(Vec3(0, 0, c.startZ)));
    // The call turns and moves the object as well as returning the angle, so it runs once per case
    // and the checks below read its effect. Signs are dropped here because the up axis already
    // tells a left turn from a right one. Starting at 90 degrees the object faces -x, so facing +y
    // takes a quarter turn, not zero.
    EXPECT_NEAR(std::fabs(bezier::faceAndMove(t, c.to)), std::fabs(c.turn), 1e-3) << c.startZ << " to " << c.to.x << "," << c.to.y;
    EXPECT_NEAR(up(t).x, c.upAfter.x, 1e-4);
    EXPECT_NEAR(up(t).y, c.upAfter.y, 1e-4);
    EXPECT_NEAR(t.position().x, c.to.x, 1e-5);
    EXPECT_NEAR(t.position().y, c.to.y, 1e-5);
  }
  // Standing at its point (an offset of rounding only) it keeps its heading.
  Transform& t = find("Box")->transform();
  // Away from the origin float rounding is coarser: near 12.1 neighbouring values are about 1e-6
  // apart, the size of the nudges below. Turning toward such an offset would swing the object to
  // an arbitrary direction.
  t.setPosition(Vec3(3.7f, -12.1f, 0));
  t.setRotation(quatFromEuler(Vec3(0, 0, 33)));
  // Taken once, before the loop, so drift adding up over the four calls would fail too and not
  // just a jump in one of them.
  const Vec2 before = up(t);
  for (const Vec2 nudge : {Vec2(0, 0), Vec2(2e-6f, 0), Vec2(0, -3e-6f), Vec2(-1e-6f, 1e-6f)}) {
    bezier::faceAndMove(t, Vec2(3.7f, -12.1f) + nudge);
    EXPECT_NEAR(up(t).x, before.x, 1e-4) << nudge.x << "," << nudge.y;
    EXPECT_NEAR(up(t).y, before.y, 1e-4) << nudge.x << "," << nudge.y;
  }
}

// The parameter grows by 0.1 per second, so a segment needs 1 / 0.1 = 10 s, or 600 frames of 1/60
// s. Lengths 1 and 40 must agree, which means a longer segment is driven faster.
TEST_F(BezierFollowTest, ASegmentTakesAboutTenSecondsAtATenthWhateverItsLength) {
  for (float length : {1.0f, 40.0f}) {
    // The second segment continues from the end of the first, so routeToGo moves on to 1 instead
    // of the run ending there.
    loadCase(bezierScene({bezierTrain("Train", {straight(length), straight(length, {length, 0})})}));
    const BezierFollow& f = component<BezierFollow>("Train/Engine");
    int n = 0;
    // The loop stops on the frame that moves on to the next segment. The cap of 2000 frames lets a
    // train that is stuck fail the time check below instead of hanging the test.
    while (f.routeToGo == 0 && n < 2000) {
      frames(1);
      ++n;
    }
    EXPECT_NEAR(n / 60.0, 10.0, 0.05) << "length " << length;
    // the first segment's end, reached from behind
    EXPECT_NEAR(find("Train/Engine")->transform().position().x, length, length * 0.005);
    EXPECT_NEAR(up(find("Train/Engine")->transform()).x, 1, 1e-3);
  }
}

// After its last segment the train is hidden and counted, once; a train held
// by TrainStartAfterDelay starts that much later.
TEST_F(BezierFollowTest, AOneSegmentRouteEndsTheRunAfterThatSegment) {
  struct Case {
    float delay;
  };
  for (const Case& c : {Case{0}, Case{2}}) {
    loadCase(bezierScene({bezierTrain("Train", {straight(5)}, R"(, "TrainStartAfterDelay": )" + std::to_string(c.delay))}));
    // The two steps bracket the end of the run: 9.8 s after its start the parameter is about 0.98,
    // and the next 0.4 s carries it past 1. The delay is added so both cases are looked at in the
    // same phase.
    step(c.delay + 9.8);
    EXPECT_TRUE(active("Train/Engine")) << "delay " << c.delay;
    EXPECT_EQ(int(BezierFollow::ReachedNumOfTrains), 0);
    step(0.4);
    EXPECT_FALSE(active("Train")) << "delay " << c.delay;
    EXPECT_EQ(int(BezierFollow::ReachedNumOfTrains), 1);
    EXPECT_EQ(component<BezierFollow>("Train/Engine").routeToGo, 0);
    // Longer than a whole run of the segment, so a follower that started over would be counted a
    // second time by now.
    step(15);
    EXPECT_EQ(int(BezierFollow::ReachedNumOfTrains), 1);
  }
}

TEST_F(BezierFollowTest, StopAndGoButtons) {
  struct Case {
    bool crossStation;
    bool hintsHidden;  // the train's button canvas, 0.5 s after the release
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    loadCase(bezierScene({bezierTrain("Train", {straight(20)})}));
    step(1);
    // The green button swaps the two buttons and arms the stop trigger. The stop itself comes with
    // breakDown, which the test calls by hand in place of a station.
    ASSERT_TRUE(exec("call Train/Engine BezierFollow GreenButtonClick").ok);
    EXPECT_TRUE(active("Train/Red"));
    EXPECT_FALSE(active("Train/Green"));
    EXPECT_TRUE(active("Train/StopTrigger"));
    // the station trigger's answer
    ASSERT_TRUE(exec("call Train/Engine BezierFollow breakDown").ok);
    const BezierFollow& f = component<BezierFollow>("Train/Engine");
    // Sampled right after the stop and used twice: the parameter must not move for 2 s, and later
    // progress is measured from it.
    const float held = f.tParam;
    step(2);
    EXPECT_FLOAT_EQ(f.tParam, held);
    // Static, so it outlives a scene and has to be set for each case. It must be set before
    // breakUpStraitTrain, which acts on the flag and leaves it false.
    TwoDTrainCollisionScript::crossStation = c.crossStation;
    ASSERT_TRUE(exec("call Train/Engine BezierFollow breakUpStraitTrain 0.2").ok);
    EXPECT_FALSE(bool(TwoDTrainCollisionScript::crossStation));
    EXPECT_TRUE(active("Train/Green"));
    EXPECT_FALSE(active("Train/Red"));
    EXPECT_FALSE(active("Train/StopTrigger"));
    // Looks at the canvas 0.4 s and then 0.6 s after the release, on either side of the 0.5 s
    // delay. With crossStation false it stays visible.
    step(0.4);
    EXPECT_TRUE(active("Train/Hints"));
    step(0.2);
    EXPECT_EQ(active("Train/Hints"), !c.hintsHidden) << "crossStation " << c.crossStation;
    step(1);
    // The steps since the release add up to 0.4 + 0.2 + 1 = 1.6 s, which at 0.2 per second gives
    // 0.32.
    EXPECT_NEAR(f.tParam - held, 0.2 * 1.6, 0.01);  // the new speed
  }
}

// A copy of a train template drives like the original: routes and buttons
// point into the copy, and its run state starts fresh.
TEST_F(BezierFollowTest, ACopyOfATrainDrivesItsOwnRoute) {
  loadCase(bezierScene({bezierTrain("Train", {straight(20)}, R"(, "TrainStartAfterDelay": 0.5)")}));
  // The copy stands 6 units higher. If its routes still pointed at the original's segments, its
  // engine would drive along y = 0, so the height check below tells the two apart.
  GameObject* copy = engine().world().instantiate(*find("Train"), Vec3(0, 6, 0), quatIdentity());
  copy->setName("Copy");
  // The delay takes 0.5 s of the 2 s, leaving 1.5 s of driving: a parameter of 0.15, or 3 units on
  // the 20-unit segment.
  step(2);
  EXPECT_GT(find("Train/Engine")->transform().position().x, 1);
  const Transform& engineCopy = find("Copy/Engine")->transform();
  EXPECT_GT(engineCopy.position().x, 1);
  EXPECT_NEAR(engineCopy.position().y, 6, 1e-4);
  EXPECT_NEAR(component<BezierFollow>("Copy/Engine").tParam, component<BezierFollow>("Train/Engine").tParam, 0.005);
}

// The boost is the time scale: delayed starts and every train run faster.
TEST_F(BezierFollowTest, HoldingTheBoostRunsTimersAndTrainsFaster) {
  struct Case {
    const char* choice;  // boostSpeedButton argument, or none
    float factor;
  };
  for (const Case& c : {Case{nullptr, 2}, Case{"3", 3}}) {
    loadCase(bezierScene({bezierTrain("A", {straight(40)}),
                      bezierTrain("B", {straight(40, {0, 5})}, R"(, "TrainStartAfterDelay": 1.5)", {0, 5})}));
    if (c.choice) ASSERT_TRUE(exec(std::string("call A/Engine BezierFollow boostSpeedButton ") + c.choice).ok);
    ASSERT_TRUE(exec("call A/Engine BezierFollow BoostButtonPress").ok);
    // One second of steps is c.factor seconds of scaled time. At factor 2, A reaches 0.2, while B
    // spends 1.5 s of its 2 on the delay and reaches 0.1 * 0.5 = 0.05; at factor 3 they reach 0.3
    // and 0.15.
    step(1);
    EXPECT_FLOAT_EQ(engine().clock().timeScale(), c.factor);
    const BezierFollow& a = component<BezierFollow>("A/Engine");
    const BezierFollow& b = component<BezierFollow>("B/Engine");
    EXPECT_NEAR(a.tParam, 0.1 * c.factor, 0.01) << "boost " << c.factor;
    EXPECT_NEAR(b.tParam, 0.1 * (c.factor - 1.5), 0.01) << "boost " << c.factor;
    ASSERT_TRUE(exec("call A/Engine BezierFollow BoostButtonUnPress").ok);
    // Progress after the release is measured from here, because the parameter already holds the
    // boosted part.
    const float at = a.tParam;
    step(1);
    EXPECT_FLOAT_EQ(engine().clock().timeScale(), 1);
    EXPECT_NEAR(a.tParam - at, 0.1, 0.005);
  }
}

// A train with the level's manager (its boost factors 1, 2, 3), the boost
// buttons and the tutorial pictures.
std::string managedTrain() {
  // The boost button starts hidden and both tutorial pictures start shown, the opposite of what
  // TutorialContinueFunction leaves, so the test of that method sees real changes. The two sprites
  // differ so that a marked button can be told from the others.
  return bezierScene({R"({"name": "Manager", "components": [{"type": "TwoDGameManager", "fields": {
      "Levels": ["Level"], "NumberOfTrainsToPassAccordingToLevels": [1], "boostBtn": "Canvas/Boost",
      "TutorailImageTrainStopStart": "Canvas/StopPicture", "TutorailImageBoost": "Canvas/BoostPicture",
      "tutorialSpeedCollider": "SpeedTutorial"}}]})",
                      R"({"name": "SpeedTutorial"})",
                      R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Boost", "active": false}, {"name": "StopPicture"}, {"name": "BoostPicture"},
      {"name": "Speed1x", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Speed2x", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Speed3x", "components": [{"type": "Image"}, {"type": "Button"}]}]})",
                      R"({"name": "Level"})",
                          bezierTrain("Train", {straight(20)},
                                      R"(, "speedButton1x": "Canvas/Speed1x", "speedButton2x": "Canvas/Speed2x",
        "speedButton3x": "Canvas/Speed3x", "boostSpeedButtonSelectedSprite": "checker",
        "boostSpeedButtonUnSelectedSprite": "chevrons")")});
}

TEST_F(BezierFollowTest, ABoostChoiceMarksItsButtonAndSetsTheBoost) {
  struct Case {
    const char* choice;
    int marked;  // 0-based button with the selected sprite
    float boost;
  };
  // With no choice the first button is marked although the boost is 2. A value matching none of
  // the factors, such as 2.5, is still taken as the boost and also leaves the mark on the first
  // button.
  const Case cases[] = {{nullptr, 0, 2}, {"3", 2, 3}, {"2", 1, 2}, {"2.5", 0, 2.5f}};
  for (const Case& c : cases) {
    loadCase(managedTrain());
    frames(1);
    if (c.choice) ASSERT_TRUE(exec(std::string("call Train/Engine BezierFollow boostSpeedButton ") + c.choice).ok);
    const BezierFollow& f = component<BezierFollow>("Train/Engine");
    EXPECT_FLOAT_EQ(f.boostSpeed, c.boost);
    // Checks all three buttons, so a mark left behind on an earlier choice fails as well as a
    // missing one.
    for (int i = 0; i < 3; ++i) {
      const Image& img = component<Image>("Canvas/Speed" + std::to_string(i + 1) + "x");
      EXPECT_EQ(img.sprite, i == c.marked ? f.boostSpeedButtonSelectedSprite : f.boostSpeedButtonUnSelectedSprite)
          << "choice " << (c.choice ? c.choice : "none") << ", button " << i + 1;
    }
  }
}

TEST_F(BezierFollowTest, TutorialContinueRestartsTheClockAndClearsThePictures) {
  loadCase(managedTrain());
  frames(1);
  // The frame above ran with the clock at 0, which makes the scale of 1 below the work of
  // TutorialContinueFunction and not a default.
  ASSERT_EQ(engine().clock().timeScale(), 0.f) << "the manager waits for its start button";
  ASSERT_TRUE(exec("call Train/Engine BezierFollow TutorialContinueFunction").ok);
  EXPECT_EQ(engine().clock().timeScale(), 1.f);
  EXPECT_TRUE(active("Canvas/Boost"));
  EXPECT_FALSE(active("Canvas/StopPicture"));
  EXPECT_FALSE(active("Canvas/BoostPicture"));
  EXPECT_FALSE(active("SpeedTutorial"));
}

}  // namespace
}  // namespace rh::test
