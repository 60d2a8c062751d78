// The race road end to end, through the real scenes and only what a tester
// has (widgets, `get`, `pref get`, `static get`): a fresh store in the main
// menu, the profile card, race mode, race button 0, the shuffle and the fee,
// the real race scene, the drive, the result panel and the way back to the
// menu's race grid.
#include <functional>
#include <string>
#include <vector>

#include "modes/race/opponents.h"
#include "platform/render/renderers.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

constexpr const char* kRoadMatch = "Canvas/MatchMakingPanel";
constexpr const char* kRoadHud = "Canvas/HUD";
constexpr const char* kRoadResult = "Canvas/GameEndPanel";
// The flag sprites in the order of the country values.
const char* const kRoadFlags[] = {"flags/usa",      "flags/england", "flags/bangladesh", "flags/india", "flags/pakistan",
                              "flags/canada",   "flags/finland", "flags/uae",        "flags/rsa",   "flags/japan"};

class RaceRoadTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    beforeLoad([] {
      if (!Keys::HighScoreDB.has()) Keys::HighScoreDB.set(1200);
    });
  }

  Json get(const std::string& what) {
    const Answer a = exec("get " + what);
    EXPECT_TRUE(a.ok) << what << ": " << a.error;
    return a.ok && a.value ? *a.value : Json();
  }
  std::string text(const std::string& path) {
    const Json v = get(path + " Text.text");
    return v.is_string() ? v.get<std::string>() : "";
  }
  std::string sprite(const std::string& path) {
    const Json v = get(path + " Image.sprite");
    return v.is_string() ? v.get<std::string>() : "";
  }
  int pref(const std::string& key) {
    const Answer a = exec("pref get " + key);
    return a.ok && a.value ? a.value->get<int>() : -1;
  }
  std::string scene() { return exec("scene").value->at("name").get<std::string>(); }
  double now() { return exec("time").value->at("unscaledTime").get<double>(); }
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  // A fresh store: the profile card takes a name and country 9 (Japan).
  void profile() {
    start("MainMenu");
    ASSERT_EQ(run().startError(), "");
    frames(2);
    ASSERT_TRUE(active("ProfilePanel"));
    ASSERT_TRUE(until([&] { return !active("Canvas/SplashPanel"); }, 12));
    ASSERT_TRUE(exec("text ProfilePanel/Card/NameField Mika").ok);
    ASSERT_TRUE(exec("select ProfilePanel/Card/CountryDropdown 9").ok);
    ASSERT_TRUE(exec("select ProfilePanel/Card/GenderDropdown 1").ok);
    click("ProfilePanel/Card/ProceedBtn");
    frames(1);
    ASSERT_FALSE(active("ProfilePanel"));
    EXPECT_EQ(pref("KVX_Profile_Shown"), 1);
    EXPECT_EQ(pref("KVX_Player_Country"), 9);
    EXPECT_EQ(pref("KVX_Player_Gender"), 1);
  }

  // Main menu → garage → modes → the race grid.
  void openRaceGrid() {
    ASSERT_TRUE(until([&] { return active("Canvas/MenuPanel/PlayBtn") && !active("Canvas/SplashPanel"); }, 12));
    step(1.2);  // the play button ignores taps for 1 s after it shows
    click("Canvas/MenuPanel/PlayBtn");
    frames(2);
    click("TrainSelectionPanel/NextBtn");
    frames(2);
    click("Canvas/ModePanel/Modes/Race");
    frames(2);
    ASSERT_TRUE(active("Canvas/RaceModeLevelsPanel"));
  }

  // Race button 0: the shuffle, 20 count-down steps to 700, and the real
  // race scene about 1.1 s after the last one.
  void matchToTheRace() {
    click("Canvas/RaceModeLevelsPanel/RaceRow/Match0");
    frames(1);
    ASSERT_TRUE(active(kRoadMatch));
    const std::string name = kRoadMatch + std::string("/OpponentCard/Name");
    std::string last = text(name);
    int namesShown = 0;
    std::vector<int> shown;
    double lastStep = -1, loadedAfter = -1;
    for (int i = 0; i < 60 * 10; ++i) {
      frames(1);
      if (scene() == "RaceScene") {
        loadedAfter = now() - lastStep;
        break;
      }
      if (const std::string n = text(name); shown.empty() && n != last) {
        ++namesShown;
        last = n;
      }
      const std::string coins = text(kRoadMatch + std::string("/Fee/Coins"));
      if (!coins.empty() && (shown.empty() || std::to_string(shown.back()) != coins)) {
        shown.push_back(std::stoi(coins));
        lastStep = now();
      }
    }
    std::vector<int> expected;
    for (int b = 1175; b >= 700; b -= 25) expected.push_back(b);
    EXPECT_EQ(shown, expected);
    EXPECT_GE(namesShown, 1) << "the shuffle showed no other name";
    ASSERT_EQ(scene(), "RaceScene");
    EXPECT_NEAR(loadedAfter, 1.1, 0.1);
    EXPECT_EQ(pref("HighScoreDB"), 700);
    EXPECT_EQ(exec("static get MatchMaking.current_Race_lvl_index").value, Json(1));
    EXPECT_EQ(pref("CurrentRaceLevel"), 0);
    EXPECT_EQ(pref("SelectedRaceLevel"), 0);
    drawnName_ = last;
  }

  // The HUD's two profiles and the rival's flag: the stored opponent.
  void profilesInTheRace() {
    frames(2);
    const int country = pref("KVX_Opponent_Country"), index = pref("KVX_Opponent_Index");
    ASSERT_TRUE(country >= 0 && country < KVX::kCountryCount) << country;
    ASSERT_TRUE(index >= 0 && index < KVX::kOpponentsPerCountry) << index;
    opponent_ = std::string(KVX::opponentName(country, index));
    opponentFlag_ = kRoadFlags[country];
    // A stored value out of range reads as 0: the fixed seed draws neither
    // value 0, so the checks below tell the stored opponent from the fallback.
    EXPECT_TRUE(country != 0 && index != 0) << country << " " << index;
    EXPECT_EQ(drawnName_, opponent_) << "the matchmaking card's last draw is the stored opponent";
    EXPECT_EQ(text(std::string(kRoadHud) + "/PlayerProfile/PlayerName"), "Mika");
    EXPECT_EQ(sprite(std::string(kRoadHud) + "/PlayerProfile/PlayerFlag"), "flags/japan");
    EXPECT_EQ(text(std::string(kRoadHud) + "/OpponentProfile/OpponentName"), opponent_);
    EXPECT_EQ(sprite(std::string(kRoadHud) + "/OpponentProfile/OpponentFlag"), opponentFlag_);
    // The automation names only the flag's shared material; the texture put
    // on it is read from the renderer.
    rival_ = get("RaceManager RaceManager.AI_T").get<std::string>();
    const MeshRenderer& flag = component<MeshRenderer>(rival_ + "/Loco/Flag");
    ASSERT_NE(flag.drawnMaterial(), nullptr);
    EXPECT_EQ(flag.drawnMaterial()->mainTexture.id, opponentFlag_);
    player_ = get("RaceManager RaceManager.P_T").get<std::string>();
  }

  bool rivalReleased() { return get(rival_ + " TrainAiControllerzz.AiTrainStartBool") == Json(true); }

  // Start overlay, 3-2-1-GO a second apart; the rival released and the HUD
  // shown a second after GO.
  void countdown() {
    ASSERT_TRUE(active("Canvas/StartRaceOverLay"));
    EXPECT_FALSE(active(kRoadHud));
    click("Canvas/StartRaceOverLay");
    frames(1);
    EXPECT_FALSE(active("Canvas/StartRaceOverLay"));
    for (const char* expected : {"3", "2", "1", "!!    GO    !!"}) {
      EXPECT_EQ(text("Canvas/CountdownPanel/Count"), expected);
      EXPECT_FALSE(rivalReleased()) << expected;
      EXPECT_FALSE(active(kRoadHud)) << expected;
      step(expected[0] == '!' ? 0.9 : 1);
    }
    EXPECT_FALSE(rivalReleased()) << "0.9 s after GO";
    EXPECT_FALSE(active(kRoadHud)) << "0.9 s after GO";
    step(0.15);
    EXPECT_TRUE(rivalReleased()) << "1.05 s after GO";
    ASSERT_TRUE(active(kRoadHud)) << "1.05 s after GO";
    EXPECT_FALSE(active("Canvas/CountdownPanel"));
  }

  // Lever 1 and, 50 units before each decision trigger of level 0, the side
  // that takes the right way (wrongAt: the junction where the other is pressed).
  void drive(int wrongAt) {
    ASSERT_TRUE(exec(std::string("value ") + kRoadHud + "/Throttle/Lever 1").ok);
    ASSERT_TRUE(exec("exists Pairs/Pair0/Player0").value == Json(true)) << "level 0 has a junction";
    for (int i = 0; exec("exists Pairs/Pair0/Player" + std::to_string(i)).value == Json(true) && !active(kRoadResult); ++i) {
      const std::string decision = "Pairs/Pair0/Player" + std::to_string(i) + "/Decision";
      const double at = get(decision + " Transform.position")[2].get<double>();
      auto z = [&] { return get(player_ + "/Loco Transform.position")[2].get<double>(); };
      ASSERT_TRUE(until([&] { return z() > at - 50 || active(kRoadResult); }, 120)) << decision;
      if (active(kRoadResult)) break;
      const bool branchRight = get(decision + " JunctionDecision.Right") == get(decision + " JunctionDecision.Active");
      const bool pressRight = get(decision + " JunctionDecision.ActiveGoesToSuccess").get<bool>() == branchRight;
      click(std::string(kRoadHud) + ((pressRight != (i == wrongAt)) ? "/RightBtn" : "/LeftBtn"));
    }
  }

  // The result panel with both profiles; the balance each frame until
  // NextButton shows.
  std::vector<int> resultAndPayout() {
    EXPECT_TRUE(until([&] { return active(kRoadResult); }, 150));
    EXPECT_EQ(text(std::string(kRoadResult) + "/Player/PlayerName"), "Mika");
    EXPECT_EQ(sprite(std::string(kRoadResult) + "/Player/PlayerFlag"), "flags/japan");
    EXPECT_EQ(text(std::string(kRoadResult) + "/Opponent/OpponentName"), opponent_);
    EXPECT_EQ(sprite(std::string(kRoadResult) + "/Opponent/OpponentFlag"), opponentFlag_);
    std::vector<int> balances{pref("HighScoreDB")};
    EXPECT_TRUE(until([&] {
      if (const int b = pref("HighScoreDB"); b != balances.back()) balances.push_back(b);
      return active(std::string(kRoadResult) + "/NextButton");
    }, 5));
    return balances;
  }

  // NextButton, about a second, the menu with the race grid open on
  // `unlocked` (the stored highest open race).
  void backToTheGrid(int unlocked) {
    click(std::string(kRoadResult) + "/NextButton");
    step(0.9);
    EXPECT_EQ(scene(), "RaceScene");
    ASSERT_TRUE(until([&] { return scene() == "MainMenu"; }, 3));
    frames(3);
    EXPECT_TRUE(active("Canvas/RaceModeLevelsPanel"));
    EXPECT_EQ(exec("static get RaceManager.FromRaceMode").value, Json(false));
    EXPECT_FALSE(active("ProfilePanel")) << "a confirmed profile stays hidden";
    // The whole road, both scene loads and unloads included, logs no error
    // but the race grid's own diagnostic each time it shows.
    const Answer log = exec("log 100000");
    ASSERT_TRUE(log.ok);
    std::vector<std::string> errors;
    for (const Json& line : *log.value)
      if (line["level"] == "error") errors.push_back(line["text"].get<std::string>());
    EXPECT_EQ(errors, (std::vector<std::string>{"UnlockedRaceLevels = 0", "UnlockedRaceLevels = " + std::to_string(unlocked)}));
  }

  void toTheRace() {
    ASSERT_NO_FATAL_FAILURE(profile());
    ASSERT_NO_FATAL_FAILURE(openRaceGrid());
    ASSERT_NO_FATAL_FAILURE(matchToTheRace());
    ASSERT_NO_FATAL_FAILURE(profilesInTheRace());
    ASSERT_NO_FATAL_FAILURE(countdown());
  }

  std::string drawnName_, opponent_, opponentFlag_, rival_, player_;
};

TEST_F(RaceRoadTest, WinFromAFreshStorePaysAThousandAndUnlocks) {
  ASSERT_NO_FATAL_FAILURE(toTheRace());
  ASSERT_NO_FATAL_FAILURE(drive(-1));
  const std::vector<int> balances = resultAndPayout();
  EXPECT_TRUE(active(std::string(kRoadResult) + "/WinOverlay"));
  EXPECT_FALSE(active(std::string(kRoadResult) + "/LoseOverlay"));
  std::vector<int> expected;
  for (int b = 700; b <= 1700; b += 50) expected.push_back(b);
  EXPECT_EQ(balances, expected) << "1,000 coins in 20 steps";
  EXPECT_EQ(pref("UnlockedRaceLevels"), 1);
  ASSERT_NO_FATAL_FAILURE(backToTheGrid(1));
  EXPECT_FALSE(active("Canvas/RaceModeLevelsPanel/RaceRow/Match1/Lock")) << "race 2 is open";
}

TEST_F(RaceRoadTest, WrongTurnLosesAndPaysNothing) {
  ASSERT_NO_FATAL_FAILURE(toTheRace());
  ASSERT_NO_FATAL_FAILURE(drive(0));
  const std::vector<int> balances = resultAndPayout();
  EXPECT_TRUE(active(std::string(kRoadResult) + "/LoseOverlay"));
  EXPECT_FALSE(active(std::string(kRoadResult) + "/WinOverlay"));
  EXPECT_EQ(balances, std::vector<int>{700});
  EXPECT_FALSE(active("Canvas/MiniMap/ResultLabel")) << "the crash, not the rival, ended the race";
  EXPECT_EQ(pref("UnlockedRaceLevels"), 0);
  ASSERT_NO_FATAL_FAILURE(backToTheGrid(0));
  EXPECT_TRUE(active("Canvas/RaceModeLevelsPanel/RaceRow/Match1/Lock")) << "race 2 stays locked";
}

}  // namespace
}  // namespace rh::test
