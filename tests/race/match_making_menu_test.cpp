// From the real main menu, through its widgets: the profile, then race mode,
// race button 0, the shuffle and the fee, up to the race scene; a second race
// with 700 coins left, and a refusal with 200.
#include <functional>
#include <string>
#include <vector>

#include "modes/race/opponents.h"
#include "services/lumen_analytics.h"
#include "platform/ui/text.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

constexpr const char* kProfile = "ProfilePanel";
constexpr const char* kMatch = "Canvas/MatchMakingPanel";
constexpr const char* kRaceButton0 = "Canvas/RaceModeLevelsPanel/RaceRow/Match0";

class MatchFromMenuTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The race scene is not under test here: a stand-in takes its name.
    const auto list = assetsDir() / "build.json";
    Json build = Json::parse(readBytes(list));
    Json kept = Json::array();
    for (const Json& e : build["scenes"])
      if (e["name"] != "RaceScene") kept.push_back(e);
    build["scenes"] = kept;
    writeBytes(list, build.dump(2));
    addScene("RaceScene", R"({"objects": [{"name": "RaceStandIn"}]})");
    beforeLoad([] {
      if (!Keys::HighScoreDB.has()) Keys::HighScoreDB.set(1200);
    });
  }
  double now() const { return engine().clock().unscaledTime(); }
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n && !done(); ++i) frames(1);
    return done();
  }
  std::string text(const std::string& path) const { return component<Text>(path).text(); }
  bool sent(const std::string& event) {
    const Answer a = exec("events 50");
    for (const Json& e : a.value.value_or(Json::array()))
      if (e["name"] == event) return true;
    return false;
  }

  // Main menu → garage → modes → race grid, as a player taps.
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

  struct Match {
    std::vector<int> shown;   // balances the count-down showed
    int opponentsShown = 0;   // changes of the rival's name during the shuffle
    double loadAfterLastStep = -1;
  };
  // Race button 0, then frames until the race scene stands in.
  Match raceButton0() {
    Match m;
    click(kRaceButton0);
    const std::string name = kMatch + std::string("/OpponentCard/Name");
    std::string last = text(name);
    double lastStep = -1;
    for (int i = 0; i < 60 * 10 && !find("RaceStandIn"); ++i) {
      frames(1);
      if (find("RaceStandIn")) {
        m.loadAfterLastStep = now() - lastStep;
        break;
      }
      if (const std::string n = text(name); n != last && m.shown.empty()) {
        ++m.opponentsShown;
        last = n;
      }
      const std::string coins = text(kMatch + std::string("/Fee/Coins"));
      if (!coins.empty() && (m.shown.empty() || std::to_string(m.shown.back()) != coins)) {
        m.shown.push_back(std::stoi(coins));
        lastStep = now();
      }
    }
    return m;
  }
};

TEST_F(MatchFromMenuTest, ProfileThenTwoRacesThenARefusal) {
  start("MainMenu");
  ASSERT_EQ(run().startError(), "");
  // The analytics service the splash would have left running, so the grid's events are sent.
  GameObject* services = engine().world().create("Services");
  services->addComponent<LumenAnalytics>();
  engine().world().keepAcrossLoads(services);
  frames(2);

  // The profile card, beside the main menu's buttons once the splash has lifted.
  ASSERT_TRUE(active(kProfile));
  ASSERT_TRUE(until([&] { return !active("Canvas/SplashPanel"); }, 12));
  ASSERT_TRUE(exec("text ProfilePanel/Card/NameField Ren 'R2' Ōta").ok);
  ASSERT_TRUE(exec("select ProfilePanel/Card/CountryDropdown 9").ok);
  ASSERT_TRUE(exec("select ProfilePanel/Card/GenderDropdown 1").ok);
  click("ProfilePanel/Card/ProceedBtn");
  frames(1);
  EXPECT_FALSE(active(kProfile));
  EXPECT_EQ(Keys::KVX_Player_Name.get(), "Ren 'R2' Ōta");
  EXPECT_EQ(Keys::KVX_Player_Country.get(), 9);
  EXPECT_EQ(Keys::KVX_Player_Gender.get(), 1);
  EXPECT_EQ(text("Canvas/MenuPanel/Profile/Name"), "Ren 'R2' Ōta");

  // A locked race button takes no match: only race 1 is open on a fresh install.
  ASSERT_NO_FATAL_FAILURE(openRaceGrid());
  EXPECT_TRUE(sent("Mode2LevelSelection_Screen_Opened"));
  ASSERT_TRUE(active("Canvas/RaceModeLevelsPanel/RaceRow/Match5/Lock"));
  click("Canvas/RaceModeLevelsPanel/RaceRow/Match5");
  step(1.5);
  EXPECT_FALSE(active(kMatch));
  EXPECT_FALSE(Keys::CurrentRaceLevel.has());

  // First race: 1200 → 700 in steps of 25, the load about 1.1 s after the last step.
  Match first = raceButton0();
  std::vector<int> expected;
  for (int b = 1175; b >= 700; b -= 25) expected.push_back(b);
  EXPECT_EQ(first.shown, expected);
  EXPECT_GE(first.opponentsShown, 1);
  EXPECT_NEAR(first.loadAfterLastStep, 1.1, 0.1);
  EXPECT_EQ(Keys::HighScoreDB.get(), 700);
  EXPECT_TRUE(sent("Mode2LevelSelection_Screen_Closed"));
  EXPECT_FALSE(logged("no longer exists")) << "a panel event after the menu's listener was gone";
  EXPECT_EQ(Keys::CurrentRaceLevel.get(), 0);
  EXPECT_EQ(Keys::SelectedRaceLevel.get(), 0);
  const int country = Keys::KVX_Opponent_Country.get(), index = Keys::KVX_Opponent_Index.get();
  EXPECT_TRUE(country >= 0 && country < KVX::kCountryCount) << country;
  EXPECT_TRUE(index >= 0 && index < KVX::kOpponentsPerCountry) << index;

  // Back in the menu the profile stays hidden; a second race costs 500 more.
  ASSERT_TRUE(exec("load MainMenu").ok);
  frames(2);
  EXPECT_FALSE(active(kProfile));
  ASSERT_NO_FATAL_FAILURE(openRaceGrid());
  Match second = raceButton0();
  ASSERT_FALSE(second.shown.empty());
  EXPECT_EQ(second.shown.front(), 675);
  EXPECT_EQ(second.shown.back(), 200);
  EXPECT_EQ(Keys::HighScoreDB.get(), 200);

  // A lost race reopens the grid without the menu's coin check: the match refuses.
  ASSERT_TRUE(exec("static set RaceManager.FromRaceMode true").ok);
  ASSERT_TRUE(exec("load MainMenu").ok);
  ASSERT_TRUE(until([&] { return active("Canvas/RaceModeLevelsPanel") && !active("Canvas/SplashPanel"); }, 12));
  click(kRaceButton0);
  step(6);
  EXPECT_TRUE(active("Canvas/InsufficientPanel"));
  EXPECT_FALSE(active(kMatch));
  EXPECT_EQ(find("RaceStandIn"), nullptr);
  EXPECT_EQ(Keys::HighScoreDB.get(), 200);

  // And in a new run the profile does not come back.
  ASSERT_TRUE(exec("restart").ok);
  frames(2);
  EXPECT_FALSE(active(kProfile));
}

}  // namespace
}  // namespace rh::test
