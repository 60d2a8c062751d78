// The level buttons, the pick-then-select flow, the video unlock and the play-once path.
#include "menu/briefings.h"
#include "progress/keys.h"
#include "tests/menu/menu_scene.h"

namespace rh::test {
namespace {

using Panels = std::vector<std::string>;

// Both helpers work on the menu as it stands, so a test calls loadMenu first. A failed ASSERT_TRUE
// inside press leaves only press; the test itself carries on with its next line.
class MenuLevelsTest : public MenuTest {
 protected:
  // Hides whatever panels() reports as shown, then shows the main panel. Keys, LevelCounter and
  // the static choices keep their values, so a test that depends on those resets them itself.
  void onlyMainMenu() {
    for (const std::string& p : panels()) find(p)->setActive(false);
    find("Canvas/Main")->setActive(true);
  }
  void press(int level) { ASSERT_TRUE(exec("call Menu MenuScript Level" + std::to_string(level) + "_Click").ok); }
};

// Every level button, open and locked, in both languages.
TEST_F(MenuLevelsTest, LevelButtonsShowTheBriefingOrTheOffer) {
  // One menu serves all 40 passes, so what it remembers, such as level 3's first locked press,
  // carries over from English to Chinese. Panels, selectedLevelNum and the level's key are put
  // back in each pass.
  loadMenu();
  for (int chinese : {0, 1}) {
    Keys::LanguageSet.set(chinese);
    for (int n = 1; n <= 20; ++n) {
      SCOPED_TRACE("level " + std::to_string(n) + (chinese ? " Chinese" : " English"));
      const bool records = n >= 2 && n <= 15;
      // Locked first: level 3's first locked press of the menu only clicks.
      onlyMainMenu();
      // 99 is no level, so it still stands after a press that does not record its choice. Only
      // levels 2 to 15 record theirs, locked or open.
      MenuScript::selectedLevelNum = 99;
      const bool alwaysOpen = n == 1 || n == 16;
      size_t before = clicks();
      press(n);
      if (!alwaysOpen) {
        const bool offer = n != 3 || chinese == 1;  // the English pass came first
        const bool raceLevel = n >= 17;
        // A locked press leaves the main panel up and adds the offer over it. Race levels 17 to 20
        // get no offer, and neither does level 3 on its first locked press, which falls in the
        // English pass.
        const Panels want = (offer && !raceLevel) ? Panels{"Canvas/Main", "Canvas/Offer"} : Panels{"Canvas/Main"};
        EXPECT_EQ(panels(), want);
        EXPECT_EQ(clicks() - before, 1u);
        EXPECT_EQ(MenuScript::selectedLevelNum.get(), records ? n : 99);
        Keys::UnlockedLevel.set(n, 1);
        onlyMainMenu();
        // The count is taken again so that the open press is measured alone; the locked press has
        // already added its own click.
        before = clicks();
        press(n);
      }
      EXPECT_EQ(panels(), Panels{"Canvas/Briefing"});
      // LevelCounter holds the build index of the level's scene, one above its number: level 5
      // gives 6, the index the select button test expects to load.
      EXPECT_EQ(menu().LevelCounter, n + 1);
      EXPECT_EQ(briefing(), levelButtonBriefing(n, chinese == 1, 0));
      EXPECT_EQ(clicks() - before, 1u);
      EXPECT_EQ(MenuScript::selectedLevelNum.get(), records ? n : 99);
      // The Chinese pass needs the level locked again. A key left at 1 would make its first press
      // open the briefing instead of the offer.
      Keys::UnlockedLevel.set(n, 0);
    }
  }
  EXPECT_TRUE(logged("watch video"));
}

// The texts are spelled out here because the test above compares with levelButtonBriefing, which
// would not notice a changed text in that function itself.
TEST_F(MenuLevelsTest, BriefingTextsAsThePlayerReadsThem) {
  loadMenu();
  struct Case {
    int level, chinese;
    const char* text;
  } cases[] = {
      {1, 0, "Drive Train from Camellia Railway Station to Rydalmere Railway Station."},
      {7, 0, "Drive Train from Werrington Railway Station to St MarysRailway Station."},
      {16, 1, "达到 Darwin 铁路 站 之前 对手"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Keys::LanguageSet.set(c.chinese);
    // Level 7 needs its key, or the press would bring up the offer. Levels 1 and 16 are open
    // without one.
    Keys::UnlockedLevel.set(c.level, 1);
    press(c.level);
    EXPECT_EQ(briefing(), c.text);
  }
}

// Play once: the long briefing for levels 2 to 15, and the flags that make
// the level unlock nothing and return to the career grid.
TEST_F(MenuLevelsTest, PlayOnceShowsTheLongBriefing) {
  loadMenu();
  for (int chinese : {0, 1}) {
    Keys::LanguageSet.set(chinese);
    for (int n = 1; n <= 20; ++n) {
      SCOPED_TRACE("level " + std::to_string(n) + (chinese ? " Chinese" : " English"));
      onlyMainMenu();
      find("Canvas/Offer")->setActive(true);
      // Both flags are cleared in each pass, so finding them true proves that this call set them
      // and not an earlier one.
      MenuScript::goBacktoCareerLevelSelection = false;
      MenuScript::playLevelOneTimeCheck = false;
      MenuScript::selectedLevelNum = n;
      // 1 is a value that no level from 2 to 15 leads to, so it shows whether the call chose a
      // scene. Levels 2 to 15 replace it with n + 1, the others must leave it alone.
      menu().LevelCounter = 1;
      ASSERT_TRUE(exec("call Menu MenuScript Play_Level_Fun").ok);
      EXPECT_TRUE(MenuScript::goBacktoCareerLevelSelection.get());
      EXPECT_TRUE(MenuScript::playLevelOneTimeCheck.get());
      if (n >= 2 && n <= 15) {
        EXPECT_EQ(panels(), Panels{"Canvas/Briefing"});
        EXPECT_EQ(menu().LevelCounter, n + 1);
        EXPECT_EQ(briefing(), playOnceBriefing(n, chinese == 1));
      } else {
        // Outside 2 to 15 the offer still closes and both flags are still set, but no briefing
        // opens.
        EXPECT_EQ(panels(), Panels{"Canvas/Main"});
        EXPECT_EQ(menu().LevelCounter, 1);
      }
    }
  }
  // The loop ends in Chinese, and the text expected below is the English one.
  Keys::LanguageSet.set(0);
  MenuScript::selectedLevelNum = 9;
  menu().Play_Level_Fun();
  EXPECT_EQ(briefing(), "Drive Train from Flemington Railway Station to Homebush and Strathfield Railway Station.");
  EXPECT_TRUE(logged("Run Time1122"));
}

// The level buttons' diagnostic lines by train kind.
TEST_F(MenuLevelsTest, LevelButtonsWriteTheirDiagnosticLines) {
  // Kind 0 writes "in N" and kind 1 "in in N", while level 12 writes neither "in 12" nor a line
  // checked here. "zzz" marks a column with nothing to check: as line it is skipped, as notLine it
  // is a text that must not be found anyway.
  struct Case {
    int level, kind;
    const char* line;     // written
    const char* notLine;  // not written
  } cases[] = {
      {2, 0, "ara haunlock leve 2 = 1 cUnlock = 0 trainDb0", "in in 2"},
      {2, 0, "in 2", "in in 2"},
      {2, 1, "ara haunlock leve 2 = 0 cUnlock = 1 trainDb1", "zzz"},
      {2, 1, "in in 2", "zzz"},
      {3, 1, "in in 3", "zzz"},
      {11, 0, "in 11", "in in 11"},
      {12, 0, "zzz", "in 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    loadMenu(false, "", [&c] {
      Keys::TrainDB.set(c.kind);
      // Just the key of the row's own train kind is set, which opens the level and gives the two
      // numbers in the expected line, 1 and 0 for kind 0, 0 and 1 for kind 1.
      Keys::UnlockedLevel.set(c.level, c.kind == 0 ? 1 : 0);
      Keys::CUnlockedLevel.set(c.level, c.kind == 1 ? 1 : 0);
    });
    press(c.level);
    EXPECT_TRUE(active("Canvas/Briefing"));
    if (std::string(c.line) != "zzz") {
      EXPECT_TRUE(logged(c.line));
    }
    EXPECT_FALSE(logged(c.notLine));
  }
}

// The video unlock by selectedLevelNum, after a watched video.
TEST_F(MenuLevelsTest, VideoUnlockWritesTheKeysOfTheChosenLevel) {
  // Level 5 also completes level 4, while 12 completes nothing and 15 adds the achievement. Level
  // 16 writes the achievement alone and 17 writes nothing, and for these two the offer stays open.
  struct Case {
    int level;
    std::vector<std::string> keys;  // stored as 1 afterwards
    bool offerCloses;
  } cases[] = {
      {5, {"UnlockedLevel5", "Completed4"}, true},
      {2, {"UnlockedLevel2", "Completed1"}, true},
      {12, {"UnlockedLevel12"}, true},
      {15, {"UnlockedLevel15", "AchivementUnlocked"}, true},
      {16, {"AchivementUnlocked"}, false},
      {17, {}, false},
  };
  // The list holds keys that no case expects, such as Completed11 and UnlockedLevel17, so that a
  // write too many fails the comparison as well.
  const char* watched[] = {"UnlockedLevel2", "UnlockedLevel5", "UnlockedLevel12", "UnlockedLevel15", "UnlockedLevel17",
                           "Completed1", "Completed4", "Completed11", "AchivementUnlocked"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    loadMenu(true, "", [this] {
      for (const char* k : {"UnlockedLevel2", "UnlockedLevel5", "UnlockedLevel12", "UnlockedLevel15", "UnlockedLevel17",
                            "Completed1", "Completed4", "Completed11", "AchivementUnlocked"})
        engine().settings().setInt(k, 0);
    });
    ads().initialize(true);
    step(2);
    MenuScript::selectedLevelNum = c.level;
    // Any start other than 2 would do: the check at the end wants 2 for each level, even for those
    // whose offer stays open.
    menu().LevelCounter = 9;
    find("Canvas/Offer")->setActive(true);
    menu().playLevelOneTimeFunc();
    step(5.3);  // the video; the reward; 0.1 s
    std::vector<std::string> set;
    for (const char* k : watched)
      if (settings().getInt(k, 0) == 1) set.push_back(k);
    // Both lists are sorted because watched and the case table name the keys in different orders.
    // For level 5 the table has UnlockedLevel5 first, the sorted list Completed4.
    std::sort(set.begin(), set.end());
    std::vector<std::string> want = c.keys;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(set, want);
    EXPECT_EQ(active("Canvas/Offer"), !c.offerCloses);
    EXPECT_EQ(menu().LevelCounter, 2);
  }
}

// A video that is not watched to its end, not filled, or no ad facade at all: nothing unlocks.
TEST_F(MenuLevelsTest, VideoUnlockWithoutAWatchedVideoUnlocksNothing) {
  // Closing the video early leaves the offer open for another try. With no video to show, the
  // offer closes and the notice appears; without a facade the offer closes too, and the notice is
  // not checked.
  struct Case {
    const char* outcome;  // "" : no ad facade
    bool notice, offerOpen;
  } cases[] = {{"closed_early", false, true}, {"no_fill", true, false}, {"", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    const bool facade = *c.outcome != 0;
    loadMenu(true);
    if (facade) {
      ASSERT_TRUE(exec(std::string(R"(ads {"rewarded": {"outcome": ")") + c.outcome + R"("}})").ok);
      ads().initialize(true);
      step(2);
    } else {
      AdsManagerWrapper::Instance = Ref<AdsManagerWrapper>();  // as in a menu loaded without the splash
    }
    MenuScript::selectedLevelNum = 5;
    find("Canvas/Offer")->setActive(true);
    menu().playLevelOneTimeFunc();
    step(6);
    EXPECT_EQ(Keys::UnlockedLevel.get(5), 0);
    EXPECT_EQ(active("Canvas/Offer"), c.offerOpen);
    if (facade) {
      EXPECT_EQ(active("Services/NoVideo"), c.notice);
    }
    // The line goes with the closing of the offer: it is expected for no_fill and for the missing
    // facade, and must be absent after a video closed early.
    EXPECT_EQ(logged("Play Watch Video Panel11223344"), !c.offerOpen);
  }
}

// The briefing's play button: it loads open levels, level 1, and a locked
// level only after the play-once path; otherwise it offers the video.
TEST_F(MenuLevelsTest, SelectButtonLoadsOpenOrPlayOnceLevels) {
  struct Case {
    const char* name;
    int level;
    bool unlocked, playOnce;
    int loads;  // build index, or 1: the menu stays
  } cases[] = {
      {"level 1", 1, false, false, 2},
      {"open level 5", 5, true, false, 6},
      {"locked level 5", 5, false, false, 1},
      {"locked level 5 played once", 5, false, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadMenu(false, "", [&c] { Keys::UnlockedLevel.set(5, c.unlocked ? 1 : 0); });
    // ButtonInput comes before the level's own click, in the order the scene's buttons use.
    menu().ButtonInput(c.level);
    press(c.level);
    // This has to follow the press: a locked press stores 5 in selectedLevelNum, and
    // Play_Level_Fun takes its level from there.
    if (c.playOnce) menu().Play_Level_Fun();
    // A locked press has opened the offer already. Closing it here means that an open offer below
    // can only come from SelectButtonPressed.
    find("Canvas/Offer")->setActive(false);
    menu().SelectButtonPressed();
    // The choice is recorded in all three places even when the level is locked and the menu stays.
    EXPECT_EQ(MenuScript::newLevelNo.get(), c.level);
    EXPECT_EQ(MenuScript::lvl_Index.get(), c.level);
    EXPECT_EQ(Keys::lastSelectedLevel.get(), c.level);
    EXPECT_EQ(active("Canvas/Offer"), c.loads == 1);
    EXPECT_EQ(active("Canvas/Loading"), c.loads != 1);
    // The loading panel is up at once, but the scene changes later, so the active index is read
    // only after this wait. The locked case must still be at 1.
    step(3.1);
    EXPECT_EQ(engine().scenes().activeIndex(), c.loads);
  }
}

TEST_F(MenuLevelsTest, GlowAndStarsSkipIndexesOutOfRange) {
  loadMenu();
  menu().ButtonInput(1);
  menu().SetLevlGlow(2);
  EXPECT_EQ(shown({"Canvas/Glows/G0", "Canvas/Glows/G1", "Canvas/Glows/G2", "Canvas/Glows/G3"}),
            (Panels{"Canvas/Glows/G1", "Canvas/Glows/G2"}));
  // The index is out of range, yet the call still puts out G2, the glow of the call before. G1,
  // picked through ButtonInput, stays lit, and the missing element costs a log line and nothing
  // more.
  menu().SetLevlGlow(9);
  EXPECT_EQ(shown({"Canvas/Glows/G0", "Canvas/Glows/G1", "Canvas/Glows/G2", "Canvas/Glows/G3"}),
            Panels{"Canvas/Glows/G1"});
  EXPECT_TRUE(logged("levelGlow has no element 9"));

  menu().CheckStars();  // no cargo keys: nothing hides
  EXPECT_EQ(shown({"Canvas/Stars/S0", "Canvas/Stars/S1"}), (Panels{"Canvas/Stars/S0", "Canvas/Stars/S1"}));
  // One cargo key for level 4 is enough to hide both stars of this scene. CheckStars then goes on
  // to index 2, which the short list lacks, and logs that instead of stopping the menu.
  Keys::CUnlockedLevel.set(4, 1);
  menu().CheckStars();
  EXPECT_EQ(shown({"Canvas/Stars/S0", "Canvas/Stars/S1"}), Panels{});
  EXPECT_TRUE(logged("Stars has no element 2"));
}

}  // namespace
}  // namespace rh::test
