// Rival level 16, generated from its route: the race to Darwin won at lever
// 0.5 and paid out, and lost by a player who stops short.
#include "tests/level/rival_playthrough.h"

namespace rh::test {
namespace level16 {

constexpr float kStopPoint = 1120.f;  // Darwin in assets/routes/level_16.json

using Level16Playthrough = RivalPlaythrough<16, 5000>;

TEST_F(Level16Playthrough, WonAtLeverHalfAndPaidElevenSecondsAfterTheStop) {
  ASSERT_NO_FATAL_FAILURE(startRace());
  ASSERT_NO_FATAL_FAILURE(winRace(3));
  ASSERT_NO_FATAL_FAILURE(stopAndCollect(kStopPoint, "Stations/Darwin", 5300));
  ASSERT_NO_FATAL_FAILURE(leaveThroughNext());
}

TEST_F(Level16Playthrough, LostWhenTheRivalReachesItsEndFirst) {
  ASSERT_NO_FATAL_FAILURE(startRace());
  ASSERT_NO_FATAL_FAILURE(lever("0.5"));
  ASSERT_NO_FATAL_FAILURE(reach(200, 30));
  ASSERT_NO_FATAL_FAILURE(lever("0"));
  ASSERT_TRUE(until([&] { return loco().Speed == 0.f; }, 20));
  EXPECT_FLOAT_EQ(rival().Speed, 9) << "a standing player is passed at the rival's slow speed";
  ASSERT_TRUE(until([&] { return rank() == "2nd"; }, 60)) << "the rival takes the lead at a checkpoint";
  ASSERT_TRUE(until([&] { return active("Canvas/MissionFailed"); }, 200)) << "rival at " << rival().Distance;
  EXPECT_EQ(outcome(), 2);
  EXPECT_TRUE(logged("Player Lost"));
  EXPECT_EQ(AiRaceTrain::counter.get(), 2);
  EXPECT_EQ(timeScale(), 0.f);
  EXPECT_EQ(Keys::HighScoreDB.get(), 5000);
  EXPECT_EQ(Keys::UnlockedLevel.get(17), 0);
}

}  // namespace level16
}  // namespace rh::test
