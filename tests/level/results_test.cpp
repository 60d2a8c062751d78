// The completion payout's keys by build index, the stunt results and the
// stopwatch.
#include <set>

#include "backends/headless/headless_device.h"
#include "level/coin_collection_script.h"
#include "level/level_failed.h"
#include "level/success_fail.h"
#include "level/timer.h"
#include "menu/menu_script.h"
#include "modes/race/race_manager.h"
#include "modes/race/train_ai_controllerzz.h"
#include "platform/ui/text.h"
#include "tests/level/level_scene.h"

namespace rh::test {
namespace {

using ResultsTest = LevelTest;

// The unlock keys that read 1 after the payout.
std::set<std::string> unlocked() {
  std::set<std::string> out;
  for (int n = 0; n <= 22; ++n) {
    if (Keys::UnlockedLevel.get(n) == 1) out.insert("UnlockedLevel" + std::to_string(n));
    if (Keys::Completed.get(n) == 1) out.insert("Completed" + std::to_string(n));
  }
  if (Keys::AchivementUnlocked.get() == 1) out.insert("AchivementUnlocked");
  return out;
}

// The store outlives each load of the table: every unlock back to 0.
void lockAll() {
  for (int n = 0; n <= 22; ++n) {
    Keys::UnlockedLevel.set(n, 0);
    Keys::Completed.set(n, 0);
  }
  Keys::AchivementUnlocked.set(0);
}

TEST_F(ResultsTest, PayoutUnlocksByBuildIndexAndPaysTheFirstRewardOnTopOfTheBalance) {
  const struct {
    int b;
    bool playedOnce;  // opened by a rewarded video
    std::set<std::string> keys;
  } cases[] = {
      {2, false, {"UnlockedLevel2", "Completed1"}},
      {11, false, {"UnlockedLevel11", "Completed10"}},
      {12, false, {"UnlockedLevel12"}},
      {15, false, {"UnlockedLevel15", "AchivementUnlocked"}},
      {16, false, {"AchivementUnlocked"}},
      {17, false, {"UnlockedLevel17"}},
      {20, false, {"UnlockedLevel20", "AchivementUnlocked"}},
      {21, false, {"AchivementUnlocked"}},
      {2, true, {}},
      {16, true, {}},
      {19, true, {"UnlockedLevel19"}},
  };
  for (const auto& c : cases) {
    const std::string at = "b=" + std::to_string(c.b) + (c.playedOnce ? " played once" : "");
    loadLevelAt(c.b, levelScene(), 0, [&c] {
      lockAll();
      Keys::HighScoreDB.set(5000);
      Keys::FirstReward.set(0);
      MenuScript::playLevelOneTimeCheck = c.playedOnce;
    });
    ASSERT_TRUE(exec("call Level GameMaster MissionCompleteMsg").ok);
    EXPECT_EQ(Keys::HighScoreDB.get(), 7000) << at << ": 2000 added to 5000";
    EXPECT_EQ(unlocked(), c.keys) << at;
    EXPECT_FALSE(MenuScript::playLevelOneTimeCheck.get()) << at;
    ASSERT_TRUE(exec("call Level GameMaster MissionCompleteMsg").ok);
    EXPECT_EQ(Keys::HighScoreDB.get(), 7000) << at << ": the second run in the level pays nothing";
  }
  // A later level: the first reward is spent, 300 is added.
  loadLevelAt(3, levelScene());
  ASSERT_TRUE(exec("call Level GameMaster MissionCompleteMsg").ok);
  EXPECT_EQ(Keys::HighScoreDB.get(), 7300);
}

// lvl_Index 10 finishes the career; every other value shows the level panel
// and sends the completed event (above 10 included, so the player is never
// left without a way on).
TEST_F(ResultsTest, CompletionPanelByTheMenusLevelIndex) {
  const struct {
    int lvlIndex;
    bool levelPanel;
    bool modePanel;
  } cases[] = {{1, true, false}, {9, true, false}, {10, false, true}, {11, true, false}};
  for (const auto& c : cases) {
    loadLevelAt(2, levelScene(), 0, [&c] {
      MenuScript::lvl_Index = c.lvlIndex;
      MenuScript::newLevelNo = 6;
    });
    ASSERT_TRUE(exec("call Level GameMaster MissionCompleteMsg").ok);
    EXPECT_EQ(active("Canvas/MissionComplete"), c.levelPanel) << c.lvlIndex;
    EXPECT_EQ(active("Canvas/ModeComplete"), c.modePanel) << c.lvlIndex;
    EXPECT_FALSE(active("Canvas/RaceBtnPanel")) << c.lvlIndex;
  }
}

// The vehicle train falls twice: the first is the checkpoint's, the second
// shows the failure panel and vibrates; a coin pays once.
constexpr const char* kStuntScene = R"({"objects": [
  {"name": "Vehicle", "tag": "RCCTrain", "transform": {"position": [0, 0, 0]}, "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
  {"name": "Fall", "transform": {"position": [50, 0, 0]}, "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
    {"type": "LevelFailed", "fields": {"failPanel": "FailPanel", "trainAudioSources": "Sounds"}}]},
  {"name": "FailPanel", "active": false}, {"name": "Sounds"},
  {"name": "Coin", "transform": {"position": [6, 0, 0]}, "components": [
    {"type": "CoinCollectionScript", "fields": {"players": "Vehicle", "coinCollectSpeed": 1}}]}
]})";

TEST_F(ResultsTest, SecondFallFailsTheStuntLevelAndACoinPaysOnce) {
  loadLevelAt(30, kStuntScene, 0, [] {
    Keys::Vibration.set("True");
    Keys::HighScoreDB.set(0);
  });
  step(0.1);  // within 8 units: the coin rushes in a unit a frame and pays within 1
  EXPECT_EQ(find("Coin"), nullptr);
  EXPECT_EQ(Keys::HighScoreDB.get(), 1);
  step(1);
  EXPECT_EQ(Keys::HighScoreDB.get(), 1) << "paid once";

  const struct {
    int count;
    bool panel;
    size_t vibrations;
  } falls[] = {{1, false, 0}, {2, true, 1}, {3, true, 1}};
  for (const auto& f : falls) {
    find("Vehicle")->transform().setPosition(Vec3(50, 0, 0));
    frames(3);
    find("Vehicle")->transform().setPosition(Vec3(0, 0, 0));
    frames(3);
    EXPECT_EQ(LevelFailed::count.get(), f.count);
    EXPECT_EQ(active("FailPanel"), f.panel) << "fall " << f.count;
    EXPECT_EQ(active("Sounds"), !f.panel) << "fall " << f.count;
    EXPECT_EQ(run().device().calls("vibrate").size(), f.vibrations) << "fall " << f.count;
  }
}

// The stunt finish line: past the last stunt level only the mode panel;
// otherwise 100 coins, the next level unlocked when this was the highest,
// the next level selected, the level panel 3 s later.
TEST_F(ResultsTest, StuntFinishPaysUnlocksAndShowsItsPanelThreeSecondsLater) {
  constexpr const char* kFinishScene = R"({"objects": [
    {"name": "Vehicle", "tag": "RCCTrain", "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
    {"name": "Finish", "transform": {"position": [50, 0, 0]}, "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
      {"type": "LevelCompleteTrigger", "fields": {"LevelCompletePanel": "LevelPanel", "ModeCompletePanel": "ModePanel",
        "rccCanvas": "Controls", "radioSound": "Radio"}}]},
    {"name": "LevelPanel", "active": false}, {"name": "ModePanel", "active": false}, {"name": "Controls"},
    {"name": "Radio", "components": [{"type": "AudioSource"}]}
  ]})";
  const struct {
    int selected, unlocked;
    int coins, unlockedAfter, selectedAfter;
    bool modePanel;
  } cases[] = {
      {9, 9, 50, 9, 9, true},     // the last stunt level: nothing paid
      {3, 3, 150, 4, 4, false},   // the highest unlocked one: the next opens
      {2, 5, 150, 5, 3, false},   // a replay of a lower level
  };
  for (const auto& c : cases) {
    const std::string at = "selected " + std::to_string(c.selected) + " unlocked " + std::to_string(c.unlocked);
    loadLevelAt(30, kFinishScene, 0, [&c] {
      Keys::HighScoreDB.set(50);
      Keys::StuntSelectedLevel.set(c.selected);
      Keys::StuntLevelsUnlocked.set(c.unlocked);
    });
    find("Vehicle")->transform().setPosition(Vec3(50, 0, 0));
    frames(3);
    EXPECT_EQ(Keys::HighScoreDB.get(), c.coins) << at;
    EXPECT_EQ(Keys::StuntLevelsUnlocked.get(), c.unlockedAfter) << at;
    EXPECT_EQ(Keys::StuntSelectedLevel.get(), c.selectedAfter) << at;
    EXPECT_EQ(active("Controls"), c.modePanel) << at << ": the controls go with a level completion";
    step(2.8);
    EXPECT_FALSE(active("LevelPanel") || active("ModePanel")) << at << ": not before 3 s";
    step(0.3);
    EXPECT_EQ(active("ModePanel"), c.modePanel) << at;
    EXPECT_EQ(active("LevelPanel"), !c.modePanel) << at;
  }
}

// The race scene's finish line and crash zone: a rival that touches one is
// stopped, labelled on the mini-map and decides the race the other way.
TEST_F(ResultsTest, RaceLineStopsTheRivalAndEndsTheRace) {
  auto scene = [](bool isSuccess) {
    return std::string(R"({"objects": [
      {"name": "Race", "components": [{"type": "RaceManager", "fields": {"MiniMap": "Map"}}]},
      {"name": "Map", "children": [{"name": "M0"}, {"name": "Label", "active": false, "components": [{"type": "Text"}]}]},
      {"name": "Rival", "components": [{"type": "TrainManager", "fields": {"Speed": 5}}, {"type": "TrainAiControllerzz"}],
       "children": [{"name": "Body", "children": [{"name": "Col", "components": [
         {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
         {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}]}]},
      {"name": "Line", "transform": {"position": [50, 0, 0]}, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},
        {"type": "SuccessFail", "fields": {"isSuccess": )") +
           (isSuccess ? "true" : "false") + R"(}}]}
    ]})";
  };
  const struct {
    bool isSuccess;
    const char* label;
    bool playerWon;
  } cases[] = {{true, "Won", false}, {false, "Crashed", true}};
  for (const auto& c : cases) {
    loadLevelAt(30, scene(c.isSuccess));
    find("Rival")->transform().setPosition(Vec3(50, 0, 0));
    frames(3);
    const RaceManager& race = component<RaceManager>("Race");
    EXPECT_TRUE(race.raceEnded) << c.label;
    EXPECT_EQ(race.winner, c.playerWon) << c.label;
    EXPECT_TRUE(active("Map/Label")) << c.label;
    EXPECT_EQ(component<Text>("Map/Label").text(), c.label);
    EXPECT_FALSE(component<TrainAiControllerzz>("Rival").enabled()) << c.label;
    EXPECT_FALSE(component<TrainManager>("Rival").enabled()) << c.label;
    EXPECT_EQ(component<TrainManager>("Rival").Speed, 0.0f) << c.label;
    EXPECT_EQ(SuccessFail::FirstTrain.get().get() == &component<TrainManager>("Rival"), c.isSuccess) << c.label;
  }
}

// The result panels' small displays read their values when they start or
// are enabled; the stars fill in real time, so also with time stopped.
TEST_F(ResultsTest, ResultDisplaysShowStarsAndTheLevelNumber) {
  const std::string scene = R"({"objects": [
    {"name": "Starred", "components": [{"type": "CheckStars", "fields": {"ID": "LevelStars3", "Stars": "Starred/S"}}],
     "children": [{"name": "S"}]},
    {"name": "Unstarred", "components": [{"type": "CheckStars", "fields": {"ID": "LevelStars4", "Stars": "Unstarred/S"}}],
     "children": [{"name": "S"}]},
    {"name": "Reveal", "components": [{"type": "AnimateStars", "fields": {"stars": ["R0", "R1", "R2"]}}]},
    {"name": "R0", "active": false}, {"name": "R1", "active": false}, {"name": "R2", "active": false},
    {"name": "Third", "components": [{"type": "StarsByLevels", "fields": {"star3": "Star3"}}]}, {"name": "Star3"},
    {"name": "LevelNo", "components": [{"type": "Text"}, {"type": "CurrentNoGet"}]}
  ]})";
  const struct {
    bool fromGrid;
    int twoDLevel;
    const char* levelText;
    bool star3;
  } cases[] = {{true, 2, "LEVEL NO : 7", true}, {false, 3, "LEVEL NO : 4", false}};
  for (const auto& c : cases) {
    loadLevelAt(30, scene, 0, [this, &c] {
      settings().setInt("LevelStars3", 1);
      MenuScript::goBacktoCareerLevelSelection = c.fromGrid;
      MenuScript::selectedLevelNum = 7;
      MenuScript::newLevelNo = 4;
      MenuScript::TrainManagerSelectedLevel = c.twoDLevel;
    });
    EXPECT_FALSE(active("Starred/S")) << "a stored 1 hides the stars";
    EXPECT_TRUE(active("Unstarred/S"));
    EXPECT_EQ(component<Text>("LevelNo").text(), c.levelText);
    EXPECT_EQ(active("Star3"), c.star3) << "2D level " << c.twoDLevel;
  }
  engine().clock().setTimeScale(0);
  const struct {
    double after;  // real seconds since the last check
    int shown;
  } reveal[] = {{0.4, 0}, {0.2, 1}, {0.8, 1}, {0.2, 2}, {1.2, 2}, {0.4, 3}};  // due at 0.5, 1.5, 3
  for (const auto& r : reveal) {
    step(r.after);
    const int shown = int(active("R0")) + int(active("R1")) + int(active("R2"));
    EXPECT_EQ(shown, r.shown);
  }
}

TEST_F(ResultsTest, TimerStopsWhilePausedAndTicksEveryDelay) {
  load(R"({"objects": [{"name": "Clock", "components": [{"type": "Timer", "fields": {"timeDelay": 2}}]}]})");
  frames(1);
  Timer& t = component<Timer>("Clock");
  step(3);
  EXPECT_NEAR(t.GetElapsedSeconds(), 3, 0.05);
  EXPECT_TRUE(t.Toggle()) << "2 s passed since the last tick";
  EXPECT_FALSE(t.Toggle()) << "and not again at once";
  t.pause();
  step(5);
  EXPECT_NEAR(t.GetElapsedSeconds(), 3, 0.05) << "paused";
  EXPECT_FALSE(t.Toggle());
  t.resume();
  step(1);
  EXPECT_NEAR(t.GetElapsedSeconds(), 4, 0.05);
  EXPECT_EQ(t.GetElapsedTime(), 4);
  t.Increment(10);  // a start in the future restarts the clock
  EXPECT_NEAR(t.GetElapsedSeconds(), 0, 0.05);
  step(2);
  t.Decrement(1);
  EXPECT_NEAR(t.GetElapsedSeconds(), 3, 0.05);
}

}  // namespace
}  // namespace rh::test
