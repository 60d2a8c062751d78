// The matchmaking panel: the entry check, the opponent draws, the fee's
// count-down and the timing up to the race scene's load.
#include <algorithm>
#include <ranges>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_mixer.h"
#include "modes/race/match_making.h"
#include "platform/anim/clip_player.h"
#include "modes/race/opponents.h"
#include "modes/race/race_statics.h"
#include "progress/keys.h"
#include "tests/menu/menu_scene.h"

namespace rh::test {
namespace {

using KVX::MatchMaking;

const char* const kFlags[] = {"flags/usa", "flags/england", "flags/bangladesh", "flags/india", "flags/pakistan",
                              "flags/canada", "flags/finland", "flags/uae", "flags/rsa", "flags/japan"};

// The small menu of the menu tests, with the profile (its flags only) and a
// hidden matchmaking panel whose two coin icons are copied at each step.
std::string matchScene() {
  Json scene = Json::parse(menuScene(false));
  Json flags = Json::array();
  for (const char* f : kFlags) flags.push_back(f);
  scene["objects"].push_back({{"name", "Profile"},
                              {"components", {{{"type", "ProfileManagement"}, {"fields", {{"Flags", flags}}}}}}});
  scene["objects"].push_back(Json::parse(R"({"name": "RaceLoading", "active": false})"));
  scene["objects"].push_back(Json::parse(R"({"name": "Match", "active": false, "components": [
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "ClipPlayer", "fields": {"clips": [{"name": "Found", "length": 0.5}], "clip": "Found", "playAutomatically": false}},
    {"type": "MatchMaking", "fields": {
      "LoadingScreen": "RaceLoading", "SelectingOverlay": "Match/Overlay",
      "PlayerFlag": "Match/PlayerFlag", "OpponentFlag": "Match/OpponentFlag",
      "PlayerName": "Match/PlayerName", "OpponentName": "Match/OpponentName", "Coins": "Match/Coins",
      "btn_click": "click", "sound": "announcement", "Coin_Sound": "coin",
      "_coins": ["Match/Icons/A", "Match/Icons/B"]}}],
    "children": [
      {"name": "Overlay", "active": false},
      {"name": "PlayerFlag", "components": [{"type": "Image"}]},
      {"name": "OpponentFlag", "components": [{"type": "Image"}]},
      {"name": "PlayerName", "components": [{"type": "Text"}]},
      {"name": "OpponentName", "components": [{"type": "Text"}]},
      {"name": "Coins", "components": [{"type": "Text"}]},
      {"name": "Icons", "children": [
        {"name": "A", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "B", "active": false, "components": [{"type": "RectTransform"}]}]}]})"));
  return scene.dump();
}

// The race scene itself is not under test: a stand-in takes its name in this
// run's copy of the build list.
void replaceScene(const std::filesystem::path& buildList, const std::string& name) {
  Json build = Json::parse(readBytes(buildList));
  Json kept = Json::array();
  for (const Json& e : build["scenes"])
    if (e["name"] != name) kept.push_back(e);
  build["scenes"] = kept;
  writeBytes(buildList, build.dump(2));
}

class MatchMakingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    replaceScene(assetsDir() / "build.json", "RaceScene");
    addScene("RaceScene", R"({"objects": [{"name": "RaceStandIn"}]})");
    addScene("MatchMenu", matchScene());
  }
  void open(int balance, const std::string& soundStatus = "True") {
    beforeLoad([balance, soundStatus] {
      Keys::HighScoreDB.set(balance);
      Keys::SoundStatus.set(soundStatus);
    });
    start("MatchMenu");
    ASSERT_EQ(run().startError(), "");
    frames(1);
  }
  void findMatch(int level) { ASSERT_TRUE(exec("call Match MatchMaking FindMatch " + std::to_string(level)).ok); }
  MatchMaking& match() const { return component<MatchMaking>("Match"); }
  std::string text(const char* path) const { return component<Text>(path).text(); }
  bool raceLoaded() const { return find("RaceStandIn") != nullptr; }
  double now() const { return engine().clock().unscaledTime(); }
  size_t played(std::string_view clip) const { return engine().service<HeadlessMixer>()->voicesOf(clip).size(); }
  // The opponent on screen as (country, index): the flag gives the country,
  // the name its place in that country's row; (-1, -1) when off the table.
  std::pair<int, int> shownOpponent() const {
    const std::string flag = component<Image>("Match/OpponentFlag").sprite.id;
    const std::string name = text("Match/OpponentName");
    for (int c = 0; c < KVX::kCountryCount; ++c) {
      if (flag != kFlags[c]) continue;
      for (int i = 0; i < KVX::kOpponentsPerCountry; ++i)
        if (name == KVX::opponentName(c, i)) return {c, i};
    }
    return {-1, -1};
  }
  int copiesOfIcons() const {
    int n = 0;
    for (GameObject* o : engine().world().findAll<RectTransform>() | std::views::transform([](RectTransform* r) {
                           return &r->gameObject();
                         }))
      if (o->parent() == find("Match/Icons") && o->activeSelf()) ++n;
    return n;
  }
};

// Over many shuffle steps every country and every name of each country's row
// comes up, and nothing off the table is ever shown.
TEST_F(MatchMakingTest, ShuffleReachesEveryOpponentAndNothingElse) {
  open(1200);
  find("Match")->setActive(true);
  ASSERT_TRUE(exec("set Match MatchMaking.time 130").ok);
  ASSERT_TRUE(exec("call Match MatchMaking RandomEnemySelection").ok);
  std::set<std::pair<int, int>> seen;
  for (int f = 0; f < 60 * 100; ++f) {  // about 1,000 draws, within the 130 s of shuffle
    frames(1);
    const auto shown = shownOpponent();
    ASSERT_NE(shown.first, -1) << "off the table: " << component<Image>("Match/OpponentFlag").sprite.id << " "
                               << text("Match/OpponentName");
    seen.insert(shown);
  }
  for (int c = 0; c < KVX::kCountryCount; ++c)
    for (int i = 0; i < KVX::kOpponentsPerCountry; ++i) EXPECT_TRUE(seen.count({c, i})) << c << " " << i;
}

// Below the fee nothing happens but the notice: no panel, nothing stored, no load.
TEST_F(MatchMakingTest, BalanceBelowTheFeeIsRefused) {
  struct Case {
    int balance;
    bool refused;
  } cases[] = {{0, true}, {200, true}, {499, true}, {500, false}};
  beforeLoad([] {  // a previous race's choices, which a refusal leaves alone
    Keys::CurrentRaceLevel.set(7);
    Keys::SelectedRaceLevel.set(7);
    Keys::KVX_Opponent_Country.set(8);
    Keys::KVX_Opponent_Index.set(5);
  });
  for (const Case& c : cases) {
    open(c.balance);
    findMatch(4);
    step(6);
    EXPECT_EQ(active("Canvas/Insufficient"), c.refused) << c.balance;
    EXPECT_EQ(raceLoaded(), !c.refused) << c.balance;
    EXPECT_EQ(Keys::HighScoreDB.get(), c.refused ? c.balance : 0) << c.balance;
    EXPECT_EQ(Keys::CurrentRaceLevel.get(), c.refused ? 7 : 4) << c.balance;
    EXPECT_EQ(Keys::SelectedRaceLevel.get(), c.refused ? 7 : 4) << c.balance;
    if (c.refused) {
      EXPECT_EQ(Keys::KVX_Opponent_Country.get(), 8) << c.balance;
      EXPECT_EQ(Keys::KVX_Opponent_Index.get(), 5) << c.balance;
    }
    if (c.refused) {
      EXPECT_EQ(played("click"), 0u) << c.balance;
    }
  }
}

// 1200 coins: the overlay for 1 s, a shuffle of 1 to 3 s, then the fee in one
// store write while the shown balance counts down 1175 ... 700 every 0.1 s;
// the race scene loads about 1.1 s after the last step.
TEST_F(MatchMakingTest, FeeCountsDownAndTheRaceLoads) {
  open(1200);
  findMatch(3);
  EXPECT_TRUE(active("Match"));
  EXPECT_TRUE(active("Match/Overlay"));
  EXPECT_EQ(Keys::CurrentRaceLevel.get(), 3);
  EXPECT_EQ(Keys::SelectedRaceLevel.get(), 3);
  EXPECT_EQ(int(MatchMakingStatics::current_Race_lvl_index), 4);
  EXPECT_EQ(text("Match/PlayerName"), "Guest");
  EXPECT_EQ(component<Image>("Match/PlayerFlag").sprite.id, "flags/usa");
  const double start = now();

  std::vector<std::string> shownBalances;
  std::set<int> stored;
  double overlayOff = -1, lastStep = -1, loadedAt = -1, firstStep = -1;
  int shuffles = 0, maxCopies = 0;
  std::pair<int, int> last{-1, -1};
  while (!raceLoaded() && now() - start < 10) {
    frames(1);
    if (raceLoaded()) {
      loadedAt = now();
      break;
    }
    stored.insert(Keys::HighScoreDB.get());
    if (overlayOff < 0 && !active("Match/Overlay")) overlayOff = now() - start;
    if (const auto o = shownOpponent(); o != last && firstStep < 0 && o.first >= 0) {
      ++shuffles;
      last = o;
    }
    const std::string coins = text("Match/Coins");
    if (!coins.empty() && (shownBalances.empty() || shownBalances.back() != coins)) {
      if (shownBalances.empty()) {
        firstStep = now();
        EXPECT_EQ(Keys::HighScoreDB.get(), 700) << "the fee is taken before the count-down shows it";
        EXPECT_TRUE(component<ClipPlayer>("Match").isPlaying("Found"));
      }
      shownBalances.push_back(coins);
      lastStep = now();
    }
    maxCopies = std::max(maxCopies, copiesOfIcons());
  }
  ASSERT_GT(loadedAt, 0) << "RaceScene never loaded";
  EXPECT_NEAR(overlayOff, 1.0, 0.02);
  EXPECT_GE(shuffles, 1);
  EXPECT_GE(firstStep - start, 2.0 - 0.02);  // 1 s overlay + at least 1 s of shuffle
  EXPECT_LE(firstStep - start, 4.2);
  std::vector<std::string> expected;
  for (int b = 1175; b >= 700; b -= 25) expected.push_back(std::to_string(b));
  EXPECT_EQ(shownBalances, expected);
  EXPECT_EQ(stored, (std::set<int>{1200, 700}));
  EXPECT_NEAR(loadedAt - lastStep, 1.1, 0.1);
  // Each step copies both icons for 0.51 s: five steps' copies at once, none left at the end.
  EXPECT_GE(maxCopies, 8);
  EXPECT_LE(maxCopies, 12);
  // The opponent stored is the last one shown.
  EXPECT_EQ(Keys::KVX_Opponent_Country.get(), last.first);
  EXPECT_EQ(Keys::KVX_Opponent_Index.get(), last.second);
  EXPECT_EQ(Keys::HighScoreDB.get(), 700);
}

// A second call while a match runs (any of its stages) changes nothing: one fee, one load.
TEST_F(MatchMakingTest, SecondCallDuringAMatchIsIgnored) {
  for (double after : {0.5, 2.5, 5.5}) {  // the overlay, then later stages of the shuffle, count-down and wait
    open(1200);
    findMatch(2);
    step(after);
    findMatch(5);
    step(8 - after);
    EXPECT_EQ(Keys::HighScoreDB.get(), 700) << after;
    EXPECT_EQ(Keys::CurrentRaceLevel.get(), 2) << after;
    EXPECT_TRUE(raceLoaded()) << after;
  }
}

// Only the click follows "Sound Status"; the shuffle and coin sounds always play.
TEST_F(MatchMakingTest, OnlyTheClickFollowsSoundStatus) {
  for (const char* status : {"True", "False"}) {
    open(1200, status);
    findMatch(0);
    step(6);
    EXPECT_EQ(played("click"), std::string(status) == "True" ? 1u : 0u) << status;
    EXPECT_GE(played("announcement"), 1u) << status;
    EXPECT_EQ(played("coin"), 40u) << status;  // 20 steps, two icons
  }
}

// A stored country or opponent index outside its table reads as 0 with an
// error line naming the key and the value.
TEST_F(MatchMakingTest, StoredIndicesOutsideTheTableReadAsZero) {
  struct Case {
    const IntKey* key;
    int value;
    int (*read)();
    int expected;
    const char* error;
  } cases[] = {
      {&Keys::KVX_Opponent_Country, 9, KVX::storedOpponentCountry, 9, nullptr},
      {&Keys::KVX_Opponent_Country, 10, KVX::storedOpponentCountry, 0, "KVX_Opponent_Country: stored value 10 is outside 0..9"},
      {&Keys::KVX_Opponent_Index, 5, KVX::storedOpponentIndex, 5, nullptr},
      {&Keys::KVX_Opponent_Index, 6, KVX::storedOpponentIndex, 0, "KVX_Opponent_Index: stored value 6 is outside 0..5"},
      {&Keys::KVX_Opponent_Index, -3, KVX::storedOpponentIndex, 0, "KVX_Opponent_Index: stored value -3 is outside 0..5"},
      {&Keys::KVX_Player_Country, 42, KVX::storedPlayerCountry, 0, "KVX_Player_Country: stored value 42 is outside 0..9"},
  };
  open(0);
  for (const Case& c : cases) {
    c.key->set(c.value);
    EXPECT_EQ(c.read(), c.expected) << c.key->name << " " << c.value;
    if (c.error) {
      EXPECT_TRUE(logged(c.error)) << c.error;
    }
  }
}

// A damaged stored player country shows the first flag, not an out-of-range one.
TEST_F(MatchMakingTest, PlayerWithAnOutOfRangeCountryShowsTheFirstFlag) {
  beforeLoad([] { Keys::KVX_Player_Country.set(12); });
  open(1200);
  findMatch(0);
  EXPECT_EQ(component<Image>("Match/PlayerFlag").sprite.id, "flags/usa");
  EXPECT_TRUE(logged("KVX_Player_Country: stored value 12 is outside 0..9, read as 0"));
}

}  // namespace
}  // namespace rh::test
