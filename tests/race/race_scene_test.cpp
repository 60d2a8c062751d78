// Whole races on the real "RaceScene", driven through its widgets as a
// player does: the start overlay, the lever, the left and right buttons, the
// result panel's NextButton; then back in the menu with the race grid open.
#include <functional>

#include "driving/junction_decision.h"
#include "modes/race/opponents.h"
#include "modes/race/race_manager.h"
#include "modes/race/train_ai_controllerzz.h"
#include "progress/keys.h"
#include "tests/services/services_fixture.h"

namespace rh::test {
namespace {

constexpr const char* kHud = "Canvas/HUD";
constexpr const char* kResult = "Canvas/GameEndPanel";

class RaceSceneTest : public ServicesTest {
 protected:
  // The race of `level` (0-based), its level the highest unlocked, 700 coins;
  // withServices: loaded from a first scene with the ad and analytics hooks,
  // whose SDKs have started, as a player arrives.
  void startRace(int level, bool withServices = false) {
    auto store = [level] {
      Keys::CurrentRaceLevel.set(level);
      Keys::SelectedRaceLevel.set(level);
      Keys::UnlockedRaceLevels.set(level);
      Keys::SelectedTrain.set(2);
      Keys::HighScoreDB.set(700);
      Keys::KVX_Profile_Shown.set(1);
      Keys::KVX_Player_Name.set("Ana");
      Keys::KVX_Player_Country.set(3);
      Keys::KVX_Opponent_Country.set(9);
      Keys::KVX_Opponent_Index.set(2);
    };
    if (withServices) {
      load(kServicesScene);
      step(1.5);
      startAds();
      store();
      ASSERT_TRUE(exec("load RaceScene").ok);
    } else {
      beforeLoad(store);
      start("RaceScene");
      ASSERT_EQ(run().startError(), "");
    }
    level_ = level;
  }
  RaceManager& race() const { return component<RaceManager>("RaceManager"); }
  TrainAiControllerzz& rival() const { return *race().AI_T->gameObject().getComponent<TrainAiControllerzz>(); }
  float playerZ() const { return race().P_T->locomotive()->transform().position().z; }
  std::string text(const std::string& path) const { return component<Text>(path).text(); }
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  // The start overlay, then 3, 2, 1 and GO a second apart; a second after GO
  // the rival is released and the HUD shows.
  void countdown() {
    frames(2);
    ASSERT_TRUE(active("Canvas/StartRaceOverLay"));
    EXPECT_FALSE(active(kHud));
    click("Canvas/StartRaceOverLay");
    frames(1);
    EXPECT_FALSE(active("Canvas/StartRaceOverLay"));
    for (const char* expected : {"3", "2", "1", "!!    GO    !!"}) {
      EXPECT_EQ(text("Canvas/CountdownPanel/Count"), expected);
      EXPECT_FALSE(rival().AiTrainStartBool) << expected;
      step(1);
    }
    frames(2);
    EXPECT_TRUE(rival().AiTrainStartBool);
    ASSERT_TRUE(active(kHud));
    EXPECT_FALSE(active("Canvas/CountdownPanel"));
  }

  // Full lever and, some way before each decision trigger, the button that
  // takes the right way (wrongAt: the junction where the other one is pressed).
  void drive(int wrongAt = -1) {
    ASSERT_TRUE(exec(std::string("value ") + kHud + "/Throttle/Lever 1").ok);
    const std::string pair = "Pairs/Pair" + std::to_string(level_) + "/Player";
    for (int i = 0; find(pair + std::to_string(i)) && !active(kResult); ++i) {
      const std::string junction = pair + std::to_string(i);
      const JunctionDecision& d = component<JunctionDecision>(junction + "/Decision");
      const float at = find(junction + "/Decision")->transform().position().z;
      ASSERT_TRUE(until([&] { return playerZ() > at - 50 || active(kResult); }, 120)) << junction;
      if (active(kResult)) break;
      // The branch is on the trigger's Right or Left side; the right way is
      // through it when ActiveGoesToSuccess, else straight on.
      const bool branchRight = d.Right.get() == d.Active.get();
      const bool pressRight = d.ActiveGoesToSuccess == branchRight;
      click(std::string(kHud) + ((pressRight != (i == wrongAt)) ? "/RightBtn" : "/LeftBtn"));
    }
  }

  // The result panel with both profiles; payout steps counted each frame
  // until NextButton shows.
  std::vector<int> resultAndPayout() {
    EXPECT_TRUE(until([&] { return active(kResult); }, 150));
    EXPECT_EQ(text(std::string(kResult) + "/Player/PlayerName"), "Ana");
    EXPECT_EQ(text(std::string(kResult) + "/Opponent/OpponentName"), "Tanaka");
    EXPECT_FALSE(active(kHud));
    std::vector<int> balances{Keys::HighScoreDB.get()};
    until([&] {
      if (Keys::HighScoreDB.get() != balances.back()) balances.push_back(Keys::HighScoreDB.get());
      return active(std::string(kResult) + "/NextButton");
    }, 5);
    return balances;
  }

  // NextButton, a second, and the menu with the race level grid open.
  void backToTheMenu() {
    ASSERT_TRUE(active(std::string(kResult) + "/NextButton"));
    click(std::string(kResult) + "/NextButton");
    step(0.9);
    EXPECT_FALSE(active("Canvas/LoadingScreen"));
    ASSERT_TRUE(until([&] { return exec("scene").value->at("name") == "MainMenu"; }, 3)) << exec("log 5").value->dump();
    frames(3);
    EXPECT_TRUE(active("Canvas/RaceModeLevelsPanel"));
    EXPECT_FALSE(RaceManager::FromRaceMode);
  }

  int level_ = 0;
};

TEST_F(RaceSceneTest, WinPaysAThousandAndUnlocksTheNextRace) {
  ASSERT_NO_FATAL_FAILURE(startRace(9));
  frames(1);
  for (const LogLine& line : engine().log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
  EXPECT_EQ(text("Canvas/HUD/OpponentProfile/OpponentName"), "Tanaka");
  ASSERT_NO_FATAL_FAILURE(countdown());
  ASSERT_NO_FATAL_FAILURE(drive());
  const std::vector<int> balances = resultAndPayout();
  EXPECT_TRUE(race().winner);
  EXPECT_TRUE(active(std::string(kResult) + "/WinOverlay"));
  EXPECT_FALSE(active("Canvas/MiniMap/ResultLabel")) << "the rival had not finished";
  ASSERT_EQ(balances.size(), 21u);
  EXPECT_EQ(balances.back(), 1700);
  EXPECT_EQ(Keys::UnlockedRaceLevels.get(), 10);
  ASSERT_NO_FATAL_FAILURE(backToTheMenu());
}

// The whole road from the menu: race button 0's matchmaking takes the fee
// and loads the race; the drawn opponent is on the HUD and on the rival's
// flag; a win pays 1,000 and the way back opens the race grid.
TEST_F(RaceSceneTest, FromTheMenusRaceButtonAndBack) {
  beforeLoad([] {
    Keys::KVX_Profile_Shown.set(1);
    Keys::KVX_Player_Name.set("Ana");
    Keys::HighScoreDB.set(1200);
  });
  start("MainMenu");
  ASSERT_EQ(run().startError(), "");
  frames(5);
  ASSERT_TRUE(exec("call Canvas/MatchMakingPanel MatchMaking FindMatch 0").ok);
  ASSERT_TRUE(until([&] { return exec("scene").value->at("name") == "RaceScene"; }, 15));
  frames(2);
  EXPECT_EQ(Keys::HighScoreDB.get(), 700);
  const int country = Keys::KVX_Opponent_Country.get();
  ASSERT_TRUE(country >= 0 && country < 10);
  EXPECT_EQ(race().AI_T->Flag->drawnMaterial()->mainTexture, race().Countries[size_t(country)]);
  const int index = Keys::KVX_Opponent_Index.get();
  ASSERT_TRUE(index >= 0 && index < 6);
  const std::string opponent(KVX::opponentName(country, index));
  EXPECT_EQ(text("Canvas/HUD/OpponentProfile/OpponentName"), opponent);
  level_ = 0;
  ASSERT_NO_FATAL_FAILURE(countdown());
  ASSERT_NO_FATAL_FAILURE(drive());
  ASSERT_TRUE(until([&] { return active(kResult); }, 150));
  EXPECT_EQ(text(std::string(kResult) + "/Opponent/OpponentName"), opponent);
  EXPECT_TRUE(race().winner) << "level 0's rival is slower, when it does not crash";
  EXPECT_TRUE(until([&] { return active(std::string(kResult) + "/NextButton"); }, 5));
  EXPECT_EQ(Keys::HighScoreDB.get(), 1700);
  ASSERT_NO_FATAL_FAILURE(backToTheMenu());
}

// A wrong turn (into the dead-end spur of level 9's third junction) runs
// into its crash zone; standing still lets the rival win. Either pays
// nothing and unlocks nothing. Level 9's rival never goes wrong.
TEST_F(RaceSceneTest, WrongTurnOrStandingStillLoses) {
  const struct {
    const char* label;
    int level;
    int wrongAt;  // -1: the player stands still
    const char* mapLabel;  // "" : hidden
  } cases[] = {{"wrong turn", 9, 2, ""}, {"standing still", 9, -1, "Won"}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(startRace(c.level)) << c.label;
    ASSERT_NO_FATAL_FAILURE(countdown()) << c.label;
    if (c.wrongAt >= 0) {
      ASSERT_NO_FATAL_FAILURE(drive(c.wrongAt)) << c.label;
    }
    const std::vector<int> balances = resultAndPayout();
    EXPECT_FALSE(race().winner) << c.label;
    EXPECT_TRUE(active(std::string(kResult) + "/LoseOverlay")) << c.label;
    EXPECT_EQ(active("Canvas/MiniMap/ResultLabel"), *c.mapLabel != '\0') << c.label;
    if (*c.mapLabel) {
      EXPECT_EQ(text("Canvas/MiniMap/ResultLabel"), c.mapLabel) << c.label;
    }
    EXPECT_EQ(balances, std::vector<int>{700}) << c.label;
    EXPECT_EQ(Keys::UnlockedRaceLevels.get(), c.level) << c.label;
    ASSERT_NO_FATAL_FAILURE(backToTheMenu()) << c.label;
  }
}

// A rival at difficulty 0.5 nearly always takes the wrong way: it crashes
// and the player wins without moving.
TEST_F(RaceSceneTest, RivalCrashHandsThePlayerTheWin) {
  ASSERT_NO_FATAL_FAILURE(startRace(0));
  frames(1);
  rival().DifficultyLevel = 0.5f;
  ASSERT_NO_FATAL_FAILURE(countdown());
  const std::vector<int> balances = resultAndPayout();
  EXPECT_TRUE(race().winner);
  EXPECT_EQ(text("Canvas/MiniMap/ResultLabel"), "Crashed");
  EXPECT_TRUE(active("Canvas/MiniMap/ResultLabel"));
  EXPECT_EQ(balances.size(), 21u);
  EXPECT_EQ(Keys::UnlockedRaceLevels.get(), 1);
}

// With the services of a real start: the race manager's own start event
// once, then the level events of the HUD shown and hidden and of the win
// overlay.
TEST_F(RaceSceneTest, RaceReportsItsAnalytics) {
  ASSERT_NO_FATAL_FAILURE(startRace(9, true));
  frames(2);
  EXPECT_EQ(count("Lumen", "event", "Mode2_GamePlay_Scene_Opened"), 1u);
  ASSERT_NO_FATAL_FAILURE(countdown());
  ASSERT_NO_FATAL_FAILURE(drive());
  resultAndPayout();
  std::vector<std::string> level;
  for (const std::string& e : recorded("Lumen", "event"))
    if (e.rfind("Mode2", 0) == 0 && e != "Mode2_GamePlay_Scene_Opened") level.push_back(e.substr(e.rfind('_')));
  EXPECT_EQ(level, (std::vector<std::string>{"_Started", "_closed", "_Complete"})) << "HUD shown, HUD hidden, win overlay";
}

}  // namespace
}  // namespace rh::test
