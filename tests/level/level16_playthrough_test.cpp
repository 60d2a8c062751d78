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

// The race grid's level 16 button and its briefing's play button bring up
// level 16 at build index 17.
TEST_F(Level16Playthrough, ItsMenuButtonLoadsTheLevel) {
  beforeLoad([] {
    Keys::KVX_Profile_Shown.set(1);  // the profile was made on an earlier run
    MenuStatics::lvl_Index = 0;      // the menu, not the fixture, picks the level
    MenuStatics::newLevelNo = 0;
  });
  start("MainMenu");
  ASSERT_EQ(run().startError(), "");
  // Main menu → garage → modes → race grid, as a player taps.
  ASSERT_TRUE(until([&] { return active("Canvas/MenuPanel/PlayBtn") && !active("Canvas/SplashPanel"); }, 12));
  step(1.2);  // the play button ignores taps for 1 s after it shows
  click("Canvas/MenuPanel/PlayBtn");
  frames(2);
  click("TrainSelectionPanel/NextBtn");
  frames(2);
  click("Canvas/ModePanel/Modes/Race");
  frames(2);
  ASSERT_TRUE(active("Canvas/RaceModeLevelsPanel/Grid/Level16"));
  click("Canvas/RaceModeLevelsPanel/Grid/Level16");
  frames(1);
  ASSERT_TRUE(active("Canvas/InstructionPanel"));
  EXPECT_EQ(component<Text>("Canvas/InstructionPanel/Box/InstructionText").text(),
            "Reach Darwin Railway Station before opponent.");
  click("Canvas/InstructionPanel/Box/PlayBtn");
  ASSERT_TRUE(until([&] { return engine().scenes().activeIndex() != 1; }, 6));
  EXPECT_EQ(engine().scenes().activeIndex(), 17);
  frames(1);
  EXPECT_EQ(component<GameMaster>("GameMaster").levelNum, 16);
  EXPECT_TRUE(find("Rival/RivalTrain"));
  EXPECT_EQ(MenuStatics::newLevelNo.get(), 16) << "no first-level lesson stops the race at its junction";
  EXPECT_EQ(MenuStatics::lvl_Index.get(), 16);
}

}  // namespace level16
}  // namespace rh::test
