// Career level 2, generated from its route, played from load to payout with
// the widgets a player touches: the skip button, the lever, the track-change
// slider in the right junction's window, and the brake at the brake lesson.
#include "progress/keys.h"
#include "tests/level/playthrough.h"

namespace rh::test {
namespace level2 {

constexpr float kStopPoint = 1000.f;  // Alice Springs in assets/routes/level_02.json

// Level 1 already paid its first reward; level 2 picked in the career grid.
using Level2Playthrough = CareerPlaythrough<2, 2000>;

TEST_F(Level2Playthrough, DrivenWithTheWidgetsFromLoadToPayout) {
  ASSERT_NO_FATAL_FAILURE(startLevel("Level2", 2));
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));

  // The right junction: its trigger opens a 4 s window; the slider goes right, then back to the middle.
  ASSERT_TRUE(until([&] { return train().TrackChangeRightBool; }, 60)) << "at " << loco().Distance;
  EXPECT_EQ(timeScale(), 1.f) << "only level 1 freezes at its junction";
  ASSERT_NO_FATAL_FAILURE(switchTo("0.9", "Track/Branch1", "the train takes the branch"));
  ASSERT_NO_FATAL_FAILURE(rejoinMain());
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "the standing train on the main line was passed";

  // The crossing is passed at the limit; the brake lesson then freezes the game until the brake.
  ASSERT_TRUE(until([&] { return timeScale() == 0.f; }, 60)) << "at " << loco().Distance;
  EXPECT_FALSE(active("Canvas/MissionFailed")) << "no road car hit the train";
  EXPECT_NEAR(loco().Distance, kStopPoint - 72, 12);
  EXPECT_TRUE(active("Canvas/PanelRaceBtnsPanel/point_image_brake"));
  click(kBrake);
  frames(1);
  EXPECT_EQ(timeScale(), 1.f);
  EXPECT_FALSE(active("Canvas/PanelRaceBtnsPanel/point_image_brake"));

  ASSERT_NO_FATAL_FAILURE(stopsAt(kStopPoint, "Stations/AliceSprings"));
  EXPECT_EQ(Keys::HighScoreDB.get(), 2000);

  ASSERT_NO_FATAL_FAILURE(expectPayout(2, 2300, 6));
  step(10);
  EXPECT_EQ(Keys::HighScoreDB.get(), 2300) << "paid once";
}

}  // namespace level2
}  // namespace rh::test
