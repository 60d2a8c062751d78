#pragma once
// What the rival-level playthroughs share: the level picked in the menu's
// grid with the career behind it, and the race's steps seen through the HUD
// (the rank label, the throttle, the brake) and the level's result panels.
#include <string>

#include "modes/race/ai_race_train.h"
#include "modes/race/race_train_col.h"
#include "tests/level/playthrough.h"

namespace rh::test {

inline constexpr const char* kRankLabel = "Canvas/PanelRaceBtnsPanel/RankShow";
inline constexpr double kRacePayoutDelay = 11;  // s from the won race's final stop to the payout

// Rival level `Level` (build index Level + 1) picked in the grid with `HighScore` banked.
template <int Level, int HighScore>
class RivalPlaythrough : public PlaythroughTest {
 protected:
  static constexpr int kBuildIndex = Level + 1;
  void SetUp() override {
    PlaythroughTest::SetUp();
    beforeLoad([] {
      MenuStatics::lvl_Index = Level;
      MenuStatics::newLevelNo = Level;
      Keys::FirstReward.set(1);
      Keys::HighScoreDB.set(HighScore);
      for (int n = 3; n <= Level; ++n) Keys::UnlockedLevel.set(n, 1);
      Keys::CurrentUnlockLevel.set(Level - 1);
    });
  }
  const std::string& rank() const { return component<Text>(kRankLabel).text(); }
  const SplineController& rival() const { return component<SplineController>("Rival/RivalTrain"); }
  const RaceTrainCol& rivalGoal() const { return component<RaceTrainCol>("Rival/RivalTrain"); }
  int outcome() const { return component<GameMaster>("GameMaster").PlayerWinCounter; }

  void startRace() {
    ASSERT_NO_FATAL_FAILURE(startLevel(("Level" + std::to_string(Level)).c_str(), Level));
    EXPECT_TRUE(active(kRankLabel)) << "the rank label shows in a rival level";
    EXPECT_EQ(rank(), "");
    EXPECT_EQ(AiRaceTrain::counter.get(), 0) << "the rival waits for the player";
    EXPECT_EQ(rival().Speed, 0.f);
  }

  // Lever 0.5 from the start: the rival keeps pace but started behind, so the
  // player leads at every checkpoint and passes the finish first.
  void winRace(int checkpoints) {
    ASSERT_NO_FATAL_FAILURE(lever("0.5"));
    ASSERT_TRUE(until([&] { return AiRaceTrain::counter == 1; }, 5)) << "the rival sets off with the player";
    ASSERT_TRUE(until([&] { return train().PlayerTrainPoints == 1; }, 60)) << "at " << loco().Distance;
    frames(2);
    EXPECT_EQ(rank(), "1st");
    EXPECT_TRUE(active("Rival/Signal/Green")) << "the rival passed its signal";
    EXPECT_FALSE(active("Rival/Signal/Red"));
    ASSERT_TRUE(until([&] { return outcome() != 0; }, 120)) << "at " << loco().Distance;
    EXPECT_EQ(outcome(), 1) << "the player passed the finish first";
    EXPECT_TRUE(logged("Player Wins"));
    EXPECT_EQ(train().PlayerTrainPoints, checkpoints);
    EXPECT_EQ(rivalGoal().AITraincounter, 0);
    EXPECT_LT(rivalGoal().AITrainpoints, checkpoints + 1);
    EXPECT_EQ(rank(), "1st");
  }

  // Braked onto the goal's stop point; the payout 11 s later, once.
  void stopAndCollect(float stopPoint, const std::string& station, int highScore) {
    ASSERT_NO_FATAL_FAILURE(approachStop(stopPoint));
    ASSERT_NO_FATAL_FAILURE(brakeToStop(stopPoint, station));
    EXPECT_FALSE(until([&] { return active("Canvas/MissionComplete"); }, kRacePayoutDelay - 0.5))
        << "no payout before 11 s";
    ASSERT_NO_FATAL_FAILURE(expectPayout(Level, highScore, 1));
    EXPECT_EQ(AiRaceTrain::counter.get(), 2) << "the rival stood at the end of its line";
    EXPECT_EQ(rivalGoal().AITraincounter, 1) << "and reached its finish after the player";
    EXPECT_EQ(outcome(), 1) << "which changes nothing";
    const int b = kBuildIndex;
    if (b <= 20) EXPECT_EQ(Keys::UnlockedLevel.get(b), 1) << "the next rival level unlocked";
    EXPECT_EQ(Keys::AchivementUnlocked.get(), b >= 20 ? 1 : 0);
    step(12);
    EXPECT_EQ(Keys::HighScoreDB.get(), highScore) << "paid once";
  }

  // The result panel's next button: the next rival level, or the menu after the last.
  void leaveThroughNext() {
    click("Canvas/MissionComplete/Box/NextBtn");
    frames(3);
    const int next = Level < 20 ? kBuildIndex + 1 : 1;
    EXPECT_EQ(engine().scenes().activeIndex(), next);
  }
};

}  // namespace rh::test
