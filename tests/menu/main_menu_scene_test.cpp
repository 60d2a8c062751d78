// The real "MainMenu" scene: it loads clean, its buttons call the menu in the
// order the level flow relies on, and the lists the menu indexes hold an entry
// for every index the scene can pass.
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/connection.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

constexpr const char* kCareer = "Canvas/ChallangeModeLevelsPanel/Grid";
constexpr const char* kRace = "Canvas/RaceModeLevelsPanel/Grid";

std::string levelButton(int n) { return std::string(n <= 15 ? kCareer : kRace) + "/Level" + std::to_string(n); }

class MainMenuScene : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    start("MainMenu");
    ASSERT_EQ(run().startError(), "");
    frames(2);
  }
  Json field(const std::string& path, const std::string& typeAndField) {
    const Answer a = exec("get " + path + " " + typeAndField);
    EXPECT_TRUE(a.ok) << typeAndField << ": " << a.error;
    return a.value.value_or(Json());
  }
  const std::vector<Connection>& onClick(const std::string& path) {
    return component<Button>(path).onClick.connections;
  }
  std::string errorLines() const {
    std::string out;
    for (const LogLine& l : engine().log().lines())
      if (l.level == LogLevel::Error) out += l.text + "\n";
    return out;
  }
  // Index among the roots of the first root object that carries a component of this type.
  int rootIndexOf(const char* typeName) const {
    const auto& roots = engine().world().roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (findComponentByTypeName(*roots[i], typeName)) return int(i);
    return -1;
  }
};

TEST_F(MainMenuScene, LoadsAndRunsItsFirstSecondsWithoutErrorLines) {
  step(8.0);  // past the splash cover's 7 s
  EXPECT_EQ(errorLines(), "");
  EXPECT_FALSE(active("Canvas/SplashPanel"));
  EXPECT_TRUE(active("Canvas/MenuPanel"));
}

TEST_F(MainMenuScene, LevelButtonsPickGlowAndOpenTheirLevelInThatOrder) {
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE(levelButton(n));
    const std::vector<Connection>& calls = onClick(levelButton(n));
    ASSERT_EQ(calls.size(), 3u);
    const std::vector<std::pair<std::string, Json>> want = {
        {"ButtonInput", Json(n)}, {"SetLevlGlow", Json(n)}, {"Level" + std::to_string(n) + "_Click", Json()}};
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(calls[i].component, "MenuScript");
      EXPECT_EQ(calls[i].target.get(), find("Menu"));
      EXPECT_EQ(calls[i].operation, want[i].first);
      EXPECT_EQ(calls[i].argument, want[i].second);
    }
  }
}

TEST_F(MainMenuScene, BriefingPlaysThroughTheSelectButtonAndConsentComesAfterTheMenu) {
  const std::vector<Connection>& play = onClick("Canvas/InstructionPanel/Box/PlayBtn");
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].operation, "SelectButtonPressed");
  EXPECT_EQ(play[0].component, "MenuScript");
  // The return routing reads "Mainmenu" at the menu's start, before the consent behaviour clears it.
  const int menu = rootIndexOf("MenuScript"), consent = rootIndexOf("UserConsentManager");
  ASSERT_GE(menu, 0);
  ASSERT_GE(consent, 0);
  EXPECT_LT(menu, consent);
}

TEST_F(MainMenuScene, IndexedListsCoverEveryIndexTheSceneUses) {
  const Json flags = field("Menu", "MenuScript.flags_array");
  ASSERT_TRUE(flags.is_array());
  EXPECT_EQ(flags.size(), 10u);  // one picture per country number
  for (const Json& f : flags) EXPECT_TRUE(f.is_string() && !f.get<std::string>().empty()) << f.dump();

  // Every index a button passes to ButtonInput / SetLevlGlow names a glow object.
  const Json glows = field("Menu", "MenuScript.levelGlow");
  ASSERT_TRUE(glows.is_array());
  int highest = 0;
  for (int n = 1; n <= 20; ++n)
    for (const Connection& c : onClick(levelButton(n)))
      if (c.argument.is_number_integer()) highest = std::max(highest, c.argument.get<int>());
  ASSERT_GT(int(glows.size()), highest);
  for (const Json& g : glows) EXPECT_TRUE(g.is_string() && find(g.get<std::string>())) << g.dump();

  // Stars: CheckStars hides up to index 7.
  const Json stars = field("Menu", "MenuScript.Stars");
  ASSERT_TRUE(stars.is_array());
  EXPECT_GE(stars.size(), 8u);
}

TEST_F(MainMenuScene, TrainPricesRiseFromZeroForEightTrains) {
  const std::string path = "TrainSelectionPanel";
  ASSERT_NE(find(path), nullptr);
  // The garage's TractorContainer may sit below the panel's root: look for it there.
  std::string owner;
  std::vector<GameObject*> todo{find(path)};
  while (!todo.empty() && owner.empty()) {
    GameObject* o = todo.back();
    todo.pop_back();
    if (findComponentByTypeName(*o, "TractorContainer")) owner = o->path();
    for (int i = 0; i < o->transform().childCount(); ++i) todo.push_back(&o->transform().child(i)->gameObject());
  }
  ASSERT_FALSE(owner.empty()) << "no TractorContainer below " << path;
  const Json prices = field(owner, "TractorContainer.tractorPrice");
  ASSERT_TRUE(prices.is_array());
  ASSERT_EQ(prices.size(), 8u);
  EXPECT_EQ(prices[0], 0);
  for (size_t i = 1; i < prices.size(); ++i) EXPECT_GT(prices[i].get<int>(), prices[i - 1].get<int>()) << "train " << i;
}

// A player's first steps on the real scene: each press lands on the panel the
// flow expects, and the briefing of level 1 is the one its button shows.
TEST_F(MainMenuScene, FirstRunReachesTheLevelOneBriefing) {
  step(8.0);
  click("Canvas/MenuPanel/PlayBtn");
  frames(2);
  EXPECT_TRUE(active("TrainSelectionPanel"));
  EXPECT_FALSE(active("Canvas/MenuPanel"));
  ASSERT_TRUE(exec("call Menu MenuScript Select_Btn").ok);
  frames(1);
  EXPECT_TRUE(active("Canvas/ModePanel"));
  click("Canvas/ModePanel/Modes/Career");
  frames(1);
  EXPECT_TRUE(active("Canvas/ChallangeModeLevelsPanel"));
  EXPECT_TRUE(active(levelButton(2) + "/Lock2")) << "level 2 is locked on a fresh install";
  click(levelButton(1));
  frames(1);
  EXPECT_TRUE(active("Canvas/InstructionPanel"));
  EXPECT_TRUE(find(levelButton(1) + "/Glow")->activeSelf()) << "the grid is hidden behind the briefing, its glow set";
  EXPECT_EQ(component<Text>("Canvas/InstructionPanel/Box/InstructionText").text(),
            "Drive Train from Camellia Railway Station to Rydalmere Railway Station.");
}

// Escape on the daily reward panel answers it as its claim button does.
TEST_F(MainMenuScene, BackKeyClaimsTheDailyReward) {
  Keys::LastDateTime.set("2024-05-31T12:00:00");  // the day before the headless device's date
  ASSERT_TRUE(exec("load MainMenu").ok);
  step(8.0);
  ASSERT_TRUE(active("Canvas/DailyRwdPanel"));
  ASSERT_TRUE(exec("key down Escape").ok);
  frames(1);
  ASSERT_TRUE(exec("key up Escape").ok);
  frames(1);
  EXPECT_FALSE(active("Canvas/DailyRwdPanel"));
  EXPECT_EQ(Keys::UnlockedLevels.get(), 1);
  EXPECT_FALSE(active("Canvas/QuitPanel")) << "the main menu under it did not take the key as well";
}

}  // namespace
}  // namespace rh::test
