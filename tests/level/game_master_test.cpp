// The level controller: set-up, stops, failure, pause and the ways out.
#include "level/game_master.h"

#include "backends/headless/headless_device.h"
#include "driving/traffic_car_collision.h"
#include "modes/race/ai_race_train.h"
#include "platform/audio/audio_system.h"
#include "menu/menu_script.h"
#include "services/ads_manager_wrapper.h"
#include "services/rewarded_offers.h"
#include "tests/level/level_scene.h"

namespace rh::test {
namespace {

using GameMasterTest = LevelTest;

TEST_F(GameMasterTest, StartOpensTheDoorsHidesTheControlsAndClearsNext) {
  loadLevelAt(2, levelScene(), 0, [] { Keys::Next.set(7); });
  EXPECT_FALSE(active("Canvas/RaceBtnPanel")) << "the intro shows no controls";
  EXPECT_TRUE(component<Animator>("Loco").getBool("DoorOpen"));
  EXPECT_FALSE(active("Canvas/OpenDoor"));
  EXPECT_EQ(Keys::Next.get(), 0);
  EXPECT_EQ(Keys::TrainDB.get(), 0);
  EXPECT_EQ(GameMaster::_instance.get().get(), &master());

  ASSERT_TRUE(exec("call Level GameMaster DoorsClosedAll").ok);  // the camera rig at the end of the intro
  EXPECT_TRUE(active("Canvas/RaceBtnPanel"));
  EXPECT_FALSE(active("Canvas/CloseDoor"));
  EXPECT_TRUE(component<Animator>("Loco").getBool("DoorClosed"));
  EXPECT_FALSE(component<Animator>("Loco").getBool("DoorOpen"));
}

// The train buttons (levels 1 to 11) and the rank label (levels 16 to 20)
// go by the level number, build index - 1; other levels keep the scene's.
TEST_F(GameMasterTest, CreationShowsThePassengerButtonsAndStartTheRankLabelByLevelNumber) {
  const std::string buttons = R"(, {"name": "PassTrain", "active": false}, {"name": "PassBrake", "active": false},
    {"name": "PassHorn", "active": false}, {"name": "CargoBrake"}, {"name": "CargoHorn"})";
  const std::string fields = R"("PassangerTrain": "PassTrain", "PassangerTrain_BrakeBtn": "PassBrake",
    "PassangerTrain_HornBtn": "PassHorn", "CargoTrain_BrakeBtn": "CargoBrake", "CargoTrain_HornBtn": "CargoHorn")";
  const struct {
    int index;
    bool passenger;
    bool rank;
  } cases[] = {{2, true, false}, {12, true, false}, {13, false, false}, {17, false, true}, {21, false, true}, {22, false, false}};
  for (const auto& c : cases) {
    loadLevelAt(c.index, levelScene(fields, buttons));
    for (const char* o : {"PassTrain", "PassBrake", "PassHorn"}) EXPECT_EQ(active(o), c.passenger) << o << " at " << c.index;
    for (const char* o : {"CargoBrake", "CargoHorn"}) EXPECT_EQ(active(o), !c.passenger) << o << " at " << c.index;
    EXPECT_EQ(active("Canvas/PanelRaceBtnsPanel/RankShow"), c.rank) << "at " << c.index;
  }
}

TEST_F(GameMasterTest, ReadOutsShowSpeedAndDistanceInTheirFormats) {
  const std::string extra = R"(, {"name": "Route", "components": [{"type": "Spline", "fields": {"points": [[0, 0, 0], [900, 0, 0]]}}]},
    {"name": "Loco2", "components": [{"type": "SplineController", "fields": {"Spline": "Route", "Speed": 4}}]},
    {"name": "Kph", "components": [{"type": "Text"}]}, {"name": "Km", "components": [{"type": "Text"}]})";
  loadLevelAt(2, levelScene(R"("TrainEngineController": "Loco2", "KPH": "Kph", "StationDistance": "Km", "Distance": 760.9)", extra));
  frames(3);
  EXPECT_EQ(component<Text>("Kph").text(), "036") << "4 units/s = 36 km/h";
  EXPECT_EQ(component<Text>("Km").text(), "08") << "760 / 100 = 7.6, rounded";
}

// Arrival at the final station: the payout is scheduled from each door call
// (at once and 2 s later) but pays once; levelNum 10 is stored as 0.
TEST_F(GameMasterTest, FinalStopPaysOnceAlthoughScheduledTwice) {
  const struct {
    int levelNum;
    int stored;
  } cases[] = {{4, 4}, {10, 0}};
  for (const auto& c : cases) {
    loadLevelAt(2, levelScene(R"("levelNum": )" + std::to_string(c.levelNum), kServiceObjects), 0, [] {
      Keys::HighScoreDB.set(100);
      Keys::FirstReward.set(0);
      MenuScript::lvl_Index = 1;
      MenuScript::newLevelNo = 1;
    });
    train().TrainStopBool = true;
    train().MissionCompleteBool = true;
    frames(1);
    EXPECT_TRUE(active("Canvas/Congrats"));
    EXPECT_TRUE(master().ExitCamBool);
    EXPECT_TRUE(active("Exit")) << "passengers leave";
    EXPECT_FALSE(active("Station"));
    EXPECT_EQ(Keys::CurrentUnlockLevel.get(), c.stored) << "levelNum " << c.levelNum;
    step(4.9);
    EXPECT_FALSE(active("Canvas/MissionComplete")) << "not before 5 s";
    step(0.2);
    EXPECT_TRUE(active("Canvas/MissionComplete"));
    EXPECT_TRUE(active("AdsCanvas/A1"));
    EXPECT_EQ(Keys::HighScoreDB.get(), 2100) << "first completion adds 2000";
    step(3);  // the second payout, 5 s after the repeated door call
    EXPECT_FALSE(master().isInvoking(&GameMaster::MissionCompleteMsg));
    EXPECT_EQ(Keys::HighScoreDB.get(), 2100) << "paid once";
    EXPECT_EQ(Keys::UnlockedLevel.get(2), 1);
    EXPECT_EQ(progressions(), (std::vector<std::string>{"started|1", "completed|1"})) << "completed once, with the coins";
  }
}

// The final stop's door call pays out 5 s later in a career level, 11 s
// later in a race the player won, and not at all in a race still open.
TEST_F(GameMasterTest, FinalStopPayoutDelayByLevelAndRaceOutcome) {
  const struct {
    int index;
    int playerWinCounter;
    double payoutAfter;  // 0: no payout
  } cases[] = {{16, 0, 5}, {17, 0, 0}, {18, 1, 11}, {21, 1, 11}, {18, 2, 0}};
  for (const auto& c : cases) {
    loadLevelAt(c.index, levelScene(), 0, [] { MenuScript::lvl_Index = 1; });
    master().PlayerWinCounter = c.playerWinCounter;
    train().TrainStopBool = true;
    train().MissionCompleteBool = true;
    frames(1);
    const std::string at = "index " + std::to_string(c.index) + " win counter " + std::to_string(c.playerWinCounter);
    EXPECT_EQ(master().ExitCamBool, c.payoutAfter > 0) << at;
    EXPECT_TRUE(active("Canvas/Congrats")) << at;
    if (c.payoutAfter > 0) {
      step(c.payoutAfter - 0.1);
      EXPECT_FALSE(active("Canvas/MissionComplete")) << at << ": too early";
      step(0.2);
      EXPECT_TRUE(active("Canvas/MissionComplete")) << at;
    } else {
      step(12);
      EXPECT_FALSE(active("Canvas/MissionComplete")) << at;
    }
  }
}

// The rival's goal detector against the player's: the first to arrive decides.
TEST_F(GameMasterTest, RaceResultFromTheTwoGoalCounters) {
  const std::string rival = R"(, {"name": "RivalGoal", "components": [{"type": "RaceTrainCol"}]})";
  const struct {
    int rival;
    int player;
    int winCounter;
    const char* line;
  } cases[] = {{1, 0, 2, "Player Lost"}, {0, 1, 1, "Player Wins"}, {1, 1, 0, nullptr}, {0, 0, 0, nullptr}};
  for (const auto& c : cases) {
    loadLevelAt(18, levelScene(R"("RaceTrainColScript": "RivalGoal")", rival));
    component<RaceTrainCol>("RivalGoal").AITraincounter = c.rival;
    train().PlayerTraincounter = c.player;
    frames(1);
    EXPECT_EQ(master().PlayerWinCounter, c.winCounter) << c.rival << "/" << c.player;
    EXPECT_EQ(logged("Player Lost"), c.line && std::string(c.line) == "Player Lost") << c.rival << "/" << c.player;
    EXPECT_EQ(logged("Player Wins"), c.line && std::string(c.line) == "Player Wins") << c.rival << "/" << c.player;
  }
}

// Every failure cause shows the panel and stops time; the sound, the
// interstitial request and the failed event come once however long the
// panel stays up.
TEST_F(GameMasterTest, EachFailureShowsThePanelOnceWithOneSoundRequestAndEvent) {
  const struct {
    const char* cause;
    int index;
    std::function<void(GameMasterTest&)> fail;
  } cases[] = {
      {"overrun or collision", 2, [](GameMasterTest& t) { t.train().MissionFailedBool = true; }},
      {"road car", 5, [](GameMasterTest&) { TrafficCarCollision::MissionFailedBool = true; }},
      {"rival won the race", 18, [](GameMasterTest& t) {
         t.master().PlayerWinCounter = 2;
         AiRaceTrain::counter = 2;
       }},
  };
  for (const auto& c : cases) {
    loadLevelAt(c.index, levelScene("", kServiceObjects), 0, [] {
      Keys::SoundStatus.set("True");
      MenuScript::newLevelNo = 4;
    });
    step(2.5);  // the SDKs have started; the level-started event is out
    c.fail(*this);
    frames(1);
    const double requestedAt = AdsManagerWrapper::TimeForInterAds.get();
    frames(30);
    EXPECT_TRUE(active("Canvas/MissionFailed")) << c.cause;
    EXPECT_FALSE(active("Canvas/RaceBtnPanel")) << c.cause;
    EXPECT_TRUE(active("AdsCanvas/A2")) << c.cause;
    EXPECT_EQ(engine().clock().timeScale(), 0.0f) << c.cause;
    EXPECT_EQ(played("crash"), 1u) << c.cause;
    EXPECT_EQ(AdsManagerWrapper::TimeForInterAds.get(), requestedAt) << c.cause << ": one interstitial request";
    EXPECT_EQ(progressions(), (std::vector<std::string>{"started|4", "failed|4"})) << c.cause;
  }
}

// A level loaded directly has no ad facade: pause, failure and the ways out
// skip their ad calls.
TEST_F(GameMasterTest, WithoutTheAdFacadePauseAndFailureDoNotCrash) {
  loadLevelAt(2, levelScene());
  ASSERT_EQ(AdsManagerWrapper::Instance.get().get(), nullptr);
  ASSERT_TRUE(exec("call Level GameMaster Pause_Click").ok);
  ASSERT_TRUE(exec("call Level GameMaster Resume_Click").ok);
  train().MissionFailedBool = true;
  frames(2);
  EXPECT_TRUE(active("Canvas/MissionFailed"));
}

TEST_F(GameMasterTest, PauseCreepsOnAtATenThousandthAndResumeRestoresTime) {
  loadLevelAt(2, levelScene());
  ASSERT_TRUE(exec("call Level GameMaster Pause_Click").ok);
  EXPECT_EQ(engine().clock().timeScale(), 0.0001f);
  EXPECT_TRUE(active("Canvas/Pause"));
  EXPECT_FALSE(active("Canvas/RaceBtnPanel"));
  EXPECT_TRUE(AudioSystem::current()->paused());
  ASSERT_TRUE(exec("call Level GameMaster Resume_Click").ok);
  EXPECT_EQ(engine().clock().timeScale(), 1.0f);
  EXPECT_FALSE(active("Canvas/Pause"));
  EXPECT_TRUE(active("Canvas/RaceBtnPanel"));
  EXPECT_FALSE(AudioSystem::current()->paused());
}

// The intermediate stop is handled once: passengers change under the exit
// camera and control comes back 25.5 s later.
TEST_F(GameMasterTest, IntermediateStopIsHandledOnceAndGivesControlBackAfter25AndAHalfSeconds) {
  loadLevelAt(3, levelScene());
  ASSERT_TRUE(exec("call Level GameMaster DoorsClosedAll").ok);
  train().TrainStopBoolMulti = true;
  train().TrainStopCounter = 1;
  frames(1);
  EXPECT_TRUE(active("ExitCam"));
  EXPECT_FALSE(active("MainCam"));
  EXPECT_FALSE(active("StationMulti"));
  EXPECT_FALSE(active("OverrunMulti"));
  EXPECT_FALSE(active("Enter0"));
  EXPECT_TRUE(active("EnterAgain0"));
  EXPECT_TRUE(active("Exit0")) << "passengers leave";
  EXPECT_EQ(AiRaceTrain::counter.get(), 1);
  EXPECT_EQ(train().TrainStopCounter, 0);
  EXPECT_FALSE(train().TrainStopBoolMulti);
  EXPECT_FALSE(active("Canvas/RaceBtnPanel"));
  step(25.4);
  EXPECT_TRUE(active("ExitCam"));
  step(0.2);
  EXPECT_FALSE(active("ExitCam"));
  EXPECT_TRUE(active("MainCam"));
  EXPECT_TRUE(active("Canvas/CloseDoor"));
  EXPECT_TRUE(active("Canvas/RaceBtnPanel"));
  EXPECT_FALSE(active("Canvas/MissionComplete")) << "an intermediate stop completes nothing";
}

// The distance message is for scenes outside the level list only, when the
// distance figure (whole units / 100, not whole hundreds) is exactly 4, and once.
TEST_F(GameMasterTest, ReduceSpeedMessageByDistanceOnlyOutsideTheLevelsAndOnce) {
  const struct {
    int index;
    float distance;
    bool shown;
  } cases[] = {{2, 400, false}, {21, 400, false}, {25, 400, true}, {25, 400.7f, true},
                 {25, 450, false}, {25, 499, false}, {25, 500, false}, {25, 399, false}};
  for (const auto& c : cases) {
    loadLevelAt(c.index, levelScene(R"("Distance": )" + std::to_string(c.distance)));
    frames(2);
    EXPECT_EQ(active("Canvas/ReduceSpeed"), c.shown) << "index " << c.index << " distance " << c.distance;
    step(1.6);
    EXPECT_FALSE(active("Canvas/ReduceSpeed")) << "hidden 1.5 s later, not shown again";
  }
}

// Next: the following level with the level flow reopened, or the menu from
// the last level of the list or when the player came from the grid; always
// with time running and the level's own train back.
TEST_F(GameMasterTest, NextGoesToTheFollowingLevelOrTheMenu) {
  const struct {
    int index;
    int levelsAfter;
    bool fromGrid;
    int loaded;
    int nextKey;
  } cases[] = {{2, 1, false, 3, 0}, {16, 0, false, 1, 15}, {21, 0, false, 1, 20}, {5, 1, true, 1, 0}};
  for (const auto& c : cases) {
    loadLevelAt(c.index, levelScene(), c.levelsAfter, [&c] {
      MenuScript::goBacktoCareerLevelSelection = c.fromGrid;
      MenuScript::lvl_Index = 3;
      VideoForTrialReward::saveTrainIndex = 5;
      Keys::TruckSelected.set(2);
    });
    engine().clock().setTimeScale(0);
    ASSERT_TRUE(exec("call Level GameMaster Next").ok);
    frames(2);
    EXPECT_EQ(engine().scenes().activeIndex(), c.loaded) << "from " << c.index;
    EXPECT_EQ(engine().clock().timeScale(), 1.0f) << "from " << c.index;
    EXPECT_EQ(Keys::TruckSelected.get(), 5) << "from " << c.index;
    EXPECT_EQ(Keys::Next.get(), c.nextKey) << "from " << c.index << " (a level that starts clears it)";
    EXPECT_EQ(MenuScript::lvl_Index.get(), c.fromGrid ? 3 : 4) << "from " << c.index;
    // The busy indicator spins from the click; a level that starts stops it.
    const auto spins = run().device().calls("setActivityIndicator");
    ASSERT_GE(spins.size(), 2u);
    EXPECT_EQ(spins[spins.size() - (c.loaded == 1 ? 1 : 2)].text(), "setActivityIndicator(true, 2)") << c.index;
    if (c.loaded != 1) {
      EXPECT_EQ(spins.back().text(), "setActivityIndicator(false, 0)");
    }
  }
}

TEST_F(GameMasterTest, RestartAndMenuRunTimeAgainAndLoadTheirScene) {
  const struct {
    const char* op;
    int loaded;
    int mainmenu;
  } cases[] = {{"Restart_Click", 4, -1}, {"Menu_Click", 1, 0}};
  for (const auto& c : cases) {
    loadLevelAt(4, levelScene(), 0, [] {
      Keys::Mainmenu.set(-1);
      VideoForTrialReward::saveTrainIndex = 6;
    });
    train().MissionFailedBool = true;
    frames(1);
    ASSERT_EQ(engine().clock().timeScale(), 0.0f);
    ASSERT_TRUE(exec(std::string("call Level GameMaster ") + c.op).ok);
    frames(2);
    EXPECT_EQ(engine().scenes().activeIndex(), c.loaded) << c.op;
    EXPECT_EQ(engine().clock().timeScale(), 1.0f) << c.op;
    EXPECT_EQ(Keys::TruckSelected.get(), 6) << c.op;
    EXPECT_EQ(Keys::Mainmenu.get(), c.mainmenu) << c.op;
    if (c.loaded == 4) {
      EXPECT_FALSE(active("Canvas/MissionFailed")) << "a fresh level";
    }
  }
}

TEST_F(GameMasterTest, RateUsOpensTheStoreLinkOnly) {
  loadLevelAt(2, levelScene());
  ASSERT_TRUE(exec("call Level GameMaster RateUs").ok);
  const auto calls = run().device().calls("openUrl");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.at(0).rfind("https://", 0), 0u) << calls[0].args.at(0);
  EXPECT_FALSE(logged("Can not open link"));
}

}  // namespace
}  // namespace rh::test
