// The race manager: the race set up from the stored level, train and
// profiles, the countdown, how the first finish or crash trigger ends the
// race, the payout and the way back.
#include <set>

#include "modes/race/race_manager.h"
#include "modes/race/train_ai_controllerzz.h"
#include "platform/render/renderers.h"
#include "progress/keys.h"
#include "tests/race/race_manager_fixture.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

struct Stored {
  int level = 0, train = 0, playerCountry = 3, opponentCountry = 9, opponentIndex = 2;
  int selected = 0, unlocked = 0, balance = 700;
};

class RaceManagerTest : public GameTest {
 protected:
  void startRace(const Stored& s, int rivals = 3) {
    beforeLoad([s] { store(s); });
    scene_ = "Race" + std::to_string(++loads_);
    load(raceScene(rivals), scene_);
  }
  static void store(const Stored& s) {
    Keys::CurrentRaceLevel.set(s.level);
    Keys::SelectedTrain.set(s.train);
    Keys::KVX_Player_Country.set(s.playerCountry);
    Keys::KVX_Opponent_Country.set(s.opponentCountry);
    Keys::KVX_Opponent_Index.set(s.opponentIndex);
    Keys::KVX_Player_Name.set("Ana");
    Keys::SelectedRaceLevel.set(s.selected);
    Keys::UnlockedRaceLevels.set(s.unlocked);
    Keys::HighScoreDB.set(s.balance);
  }
  RaceManager& race() const { return component<RaceManager>("Race"); }
  TrainManager& train(const std::string& path) const { return component<TrainManager>(path); }
  int rivalIndex() const {
    for (int i = 0; i < 3; ++i)
      if (race().AI_T.get() == &train("R" + std::to_string(i))) return i;
    return -1;
  }
  // Puts a race train's locomotive at `distance` along its line.
  void placeAt(const TrainManager* t, float distance) {
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(exec("set " + t->gameObject().path() + "/Loco SplineController.Distance " + std::to_string(distance)).ok);
  }
  std::string text(const std::string& path) const { return component<Text>(path).text(); }
  const SpriteId& sprite(const std::string& path) const { return component<Image>(path).sprite; }
  // The balance each frame until NextButton shows (at most `seconds`): the
  // distinct values in order; waited holds the seconds it took.
  std::vector<int> payout(double seconds) {
    std::vector<int> seen{Keys::HighScoreDB.get()};
    int f = 0;
    for (; f < int(seconds * 60) && !active("Canvas/Result/Next"); ++f) {
      frames(1);
      if (Keys::HighScoreDB.get() != seen.back()) seen.push_back(Keys::HighScoreDB.get());
    }
    waited = f / 60.0;
    return seen;
  }
  double waited = 0;
  std::string scene_;  // each load adds a scene under a new name
  int loads_ = 0;
};

// Below level 10 the rival's train is drawn from those with another index
// than the player's; from 10 on it is always the first. Its top speed grows
// by 2 a level; its difficulty and line are the level's.
TEST_F(RaceManagerTest, SetupChoosesTheRivalAndItsLevel) {
  const struct {
    int level, train;
  } cases[] = {{0, 0}, {0, 2}, {5, 1}, {9, 2}, {10, 1}, {11, 2}};
  for (const auto& c : cases) {
    const std::string at = "level " + std::to_string(c.level) + " train " + std::to_string(c.train);
    startRace({.level = c.level, .train = c.train});
    std::set<int> drawn;
    for (int load = 0; load < 12; ++load) {
      if (load > 0) {
        ASSERT_TRUE(exec("load " + scene_).ok);
      }
      frames(1);
      const int rival = rivalIndex();
      ASSERT_GE(rival, 0) << at;
      drawn.insert(rival);
      EXPECT_EQ(race().P_T.get(), &train("P" + std::to_string(c.train))) << at;
      EXPECT_TRUE(active("P" + std::to_string(c.train)) && active("R" + std::to_string(rival))) << at;
      EXPECT_EQ(race().P_T->Spline.get(), find("Line1")->getComponent<Spline>()) << at;
      EXPECT_EQ(race().AI_T->Spline.get(), find("Line2")->getComponent<Spline>()) << at;
      const TrainAiControllerzz& ai = *race().AI_T->gameObject().getComponent<TrainAiControllerzz>();
      EXPECT_EQ(ai.Max_Speed, float(2 * c.level + 14)) << at;
      EXPECT_NEAR(ai.DifficultyLevel, 0.1f * float(c.level), 1e-5f) << at;
      EXPECT_TRUE(active("Pair" + std::to_string(c.level))) << at;
      EXPECT_FALSE(active(c.level == 0 ? "Pair1" : "Pair0")) << at;
      EXPECT_EQ(component<SmoothFollow>("CamP").target.get(), &find("P" + std::to_string(c.train) + "/Loco/Body")->transform()) << at;
      EXPECT_EQ(component<SmoothFollow>("CamR").target.get(), &race().AI_T->transform().child(0)->child(0)->gameObject().transform()) << at;
    }
    std::set<int> expected{0};
    if (c.level < 10) expected = {0, 1, 2}, expected.erase(c.train);
    EXPECT_EQ(drawn, expected) << at;
  }
  // A single rival: the draw over an empty range gives 0, so it is the rival
  // even with the player's own index.
  startRace({.level = 2, .train = 0}, 1);
  frames(1);
  EXPECT_EQ(race().AI_T.get(), &train("R0"));
}

// Both profiles on the HUD and the trains' flags; a stored index outside its
// table is named in an error line and read as 0, and the race still plays.
TEST_F(RaceManagerTest, SetupShowsTheProfilesAndReadsBadIndicesAsZero) {
  const struct {
    const char* label;
    Stored stored;
    const char* error;  // "" for none
    int level, train, playerCountry, opponentCountry;
    const char* opponent;
  } cases[] = {
      {"in range", {}, "", 0, 0, 3, 9, "Tanaka"},
      {"level past the table", {.level = 12}, "CurrentRaceLevel: stored value 12", 0, 0, 3, 9, "Tanaka"},
      {"negative level", {.level = -1}, "CurrentRaceLevel: stored value -1", 0, 0, 3, 9, "Tanaka"},
      {"train past the table", {.train = 3}, "SelectedTrain: stored value 3", 0, 0, 3, 9, "Tanaka"},
      {"country past 9", {.playerCountry = 10}, "KVX_Player_Country: stored value 10", 0, 0, 0, 9, "Tanaka"},
      {"opponent country past 9", {.opponentCountry = 12}, "KVX_Opponent_Country: stored value 12", 0, 0, 3, 0, "Emma"},
      {"opponent index past 5", {.opponentIndex = 6}, "KVX_Opponent_Index: stored value 6", 0, 0, 3, 9, "Sato"},
  };
  const char* flags[] = {"flags/usa", "flags/england", "flags/bangladesh", "flags/india", "flags/pakistan",
                         "flags/canada", "flags/finland", "flags/uae", "flags/rsa", "flags/japan"};
  for (const auto& c : cases) {
    startRace(c.stored);
    frames(2);
    if (*c.error) EXPECT_TRUE(logged(c.error)) << c.label;
    else EXPECT_FALSE(logged("stored value")) << c.label;
    EXPECT_TRUE(active("Pair" + std::to_string(c.level))) << c.label;
    EXPECT_EQ(race().P_T.get(), &train("P" + std::to_string(c.train))) << c.label;
    EXPECT_EQ(sprite("Canvas/HUD/PlayerFlag").id, flags[c.playerCountry]) << c.label;
    EXPECT_EQ(text("Canvas/HUD/PlayerName"), "Ana") << c.label;
    EXPECT_EQ(text("Canvas/HUD/OpponentName"), c.opponent) << c.label;
    const Material* mine = race().P_T->Flag->drawnMaterial();
    const Material* theirs = race().AI_T->Flag->drawnMaterial();
    EXPECT_EQ(mine->mainTexture.id, flags[c.playerCountry]) << c.label;
    EXPECT_EQ(mine->emissionMap.id, flags[c.playerCountry]) << c.label;
    EXPECT_EQ(theirs->mainTexture.id, flags[c.opponentCountry]) << c.label;
    EXPECT_EQ(theirs->emissionMap.id, flags[c.opponentCountry]) << c.label;
  }
}

// 3, 2, 1 and GO a second apart; a second after GO the countdown goes, the
// rival is released and the HUD shows.
TEST_F(RaceManagerTest, CountdownReleasesTheRivalASecondAfterGo) {
  startRace({});
  frames(1);
  ASSERT_TRUE(exec("call Race RaceManager StartCountdown").ok);
  const TrainAiControllerzz& ai = *race().AI_T->gameObject().getComponent<TrainAiControllerzz>();
  const char* texts[] = {"3", "2", "1", "!!    GO    !!"};
  for (const char* expected : texts) {
    frames(1);
    EXPECT_EQ(text("Canvas/Countdown/Count"), expected);
    EXPECT_FALSE(ai.AiTrainStartBool) << expected;
    EXPECT_FALSE(active("Canvas/HUD")) << expected;
    step(0.98);
  }
  step(0.05);
  EXPECT_TRUE(ai.AiTrainStartBool);
  EXPECT_TRUE(active("Canvas/HUD"));
  EXPECT_FALSE(active("Canvas/Countdown"));
  EXPECT_EQ(race().counter, 3);
}

// What the trigger a train touches first decides; the result panel shows both
// profiles, and a winner is paid 1,000 coins in 20 steps of 50, a second
// after the end, with NextButton after the last. A win unlocks the next race
// level only when it was the highest unlocked.
TEST_F(RaceManagerTest, FirstTriggerDecidesAndTheWinnerIsPaid) {
  const struct {
    const char* label;
    bool player;      // the player's train touches the trigger, else the rival
    float at;         // 200 finish, 300 crash
    int unlocked;     // stored "UnlockedRaceLevels" (SelectedRaceLevel is 0)
    bool win;
    const char* mapLabel;  // "" : hidden
    int unlockedAfter;
  } cases[] = {
      {"player finishes", true, 200, 0, true, "", 1},
      {"player finishes below the frontier", true, 200, 3, true, "", 3},
      {"player crashes", true, 300, 0, false, "", 0},
      {"rival finishes", false, 200, 0, false, "Won", 0},
      {"rival crashes", false, 300, 0, true, "Crashed", 1},
  };
  for (const auto& c : cases) {
    startRace({.unlocked = c.unlocked});
    frames(2);
    placeAt(c.player ? race().P_T.get() : race().AI_T.get(), c.at);
    frames(2);
    EXPECT_TRUE(active("Canvas/Result")) << c.label;
    EXPECT_EQ(race().winner, c.win) << c.label;
    EXPECT_EQ(active("Canvas/Result/Won"), c.win) << c.label;
    EXPECT_EQ(active("Canvas/Result/Lost"), !c.win) << c.label;
    EXPECT_FALSE(active("Canvas/HUD") || active("Pair0") || active("P0") || race().AI_T->gameObject().activeSelf()) << c.label;
    EXPECT_EQ(active("Canvas/Map/Label"), *c.mapLabel != '\0') << c.label;
    if (*c.mapLabel) {
      EXPECT_EQ(text("Canvas/Map/Label"), c.mapLabel) << c.label;
    }
    EXPECT_EQ(sprite("Canvas/Result/MyFlag").id, "flags/india") << c.label;
    EXPECT_EQ(sprite("Canvas/Result/TheirFlag").id, "flags/japan") << c.label;
    EXPECT_EQ(text("Canvas/Result/MyName"), "Ana") << c.label;
    EXPECT_EQ(text("Canvas/Result/TheirName"), "Tanaka") << c.label;
    EXPECT_EQ(Keys::UnlockedRaceLevels.get(), c.unlockedAfter) << c.label;

    step(0.95);
    EXPECT_EQ(Keys::HighScoreDB.get(), 700) << c.label << ": nothing before 1 s";
    const std::vector<int> balances = payout(3);
    EXPECT_TRUE(active("Canvas/Result/Next")) << c.label;
    if (c.win) {
      ASSERT_EQ(balances.size(), 21u) << c.label;
      for (size_t i = 0; i < balances.size(); ++i) EXPECT_EQ(balances[i], 700 + 50 * int(i)) << c.label;
      EXPECT_EQ(text("Canvas/Result/Coins"), "1700") << c.label;
    } else {
      EXPECT_EQ(balances, std::vector<int>{700}) << c.label;
    }
    EXPECT_NEAR(waited, 2.05, 0.05) << c.label << ": Next 0.1 s after the 20th step";
  }
}

// Both trains touch a trigger in the same physics step: the first report
// decides and the second changes nothing (one overlay, one payout chain, one
// unlock).
TEST_F(RaceManagerTest, SecondEndInTheSameStepChangesNothing) {
  startRace({});
  frames(2);
  race().EndRace(true);
  race().EndRace(false);
  race().EndRace(true);
  EXPECT_TRUE(race().winner);
  EXPECT_TRUE(active("Canvas/Result/Won"));
  EXPECT_FALSE(active("Canvas/Result/Lost"));
  EXPECT_EQ(Keys::UnlockedRaceLevels.get(), 1);
  step(0.95);
  const std::vector<int> balances = payout(3);
  EXPECT_EQ(balances.size(), 21u) << "a second chain would pay in steps of 100";
  EXPECT_EQ(Keys::HighScoreDB.get(), 1700);

  // Through the triggers: the player at the finish and the rival in the crash
  // zone in the same step.
  startRace({});
  frames(2);
  placeAt(race().P_T.get(), 200);
  placeAt(race().AI_T.get(), 300);
  frames(2);
  EXPECT_NE(active("Canvas/Result/Won"), active("Canvas/Result/Lost"));
  step(0.95);
  const std::vector<int> paid = payout(3);
  EXPECT_EQ(paid.size(), race().winner ? 21u : 1u);
}

// NextButton leaves a second later: the menu is told to open the race level
// list, time runs at scale 1, the loading screen shows and the menu loads.
TEST_F(RaceManagerTest, NextButtonGoesBackToTheMenu) {
  startRace({});
  frames(2);
  race().EndRace(false);
  step(0.95);
  payout(3);
  ASSERT_TRUE(active("Canvas/Result/Next"));
  engine().clock().setTimeScale(0.5f);
  click("Canvas/Result/Next");
  EXPECT_TRUE(RaceManager::FromRaceMode);
  const double clicked = engine().clock().time();
  for (int f = 0; f < 600 && !active("Canvas/Loading"); ++f) frames(1);
  ASSERT_TRUE(active("Canvas/Loading"));
  EXPECT_NEAR(engine().clock().time() - clicked, 1.0, 0.02) << "scaled seconds";
  EXPECT_EQ(engine().clock().timeScale(), 1.0f);
  step(1);
  EXPECT_EQ(exec("scene").value->at("name"), "MainMenu") << exec("log 10").value->dump();
}
}  // namespace
}  // namespace rh::test
