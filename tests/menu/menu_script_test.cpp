// The menu's start-up, return routing, navigation, loader and back key.
#include "level/game_master.h"
#include "modes/race/race_manager.h"
#include "menu/briefings.h"
#include "progress/keys.h"
#include "tests/menu/menu_scene.h"

namespace rh::test {
namespace {

using Panels = std::vector<std::string>;

// The start-up steps that read statics and keys: the cover's 7 s, the coin
// notice at the race entry fee, the preselected level, the grids reopened
// after a race or a play-once level, and the flags they clear.
TEST_F(MenuTest, StartUpStepsFollowStatics) {
  struct Case {
    const char* name;
    int coins;
    bool fromRace, backToCareer;
    bool coinNotice;
    Panels panels;
  } cases[] = {
      {"fresh", 0, false, false, true, {"Canvas/Main"}},
      {"500 coins keep the notice", 500, false, false, true, {"Canvas/Main"}},
      {"501 coins hide it", 501, false, false, false, {"Canvas/Main"}},
      {"back from a race", 0, true, false, true, {"Canvas/Main", "Canvas/Race"}},
      {"back from a play-once level", 0, false, true, true, {"Canvas/Main", "Canvas/Career"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadMenu(false, "", [this, &c] {
      Keys::HighScoreDB.set(c.coins);
      Keys::CurrentUnlockLevel.set(4);
      RaceManager::FromRaceMode = c.fromRace;
      MenuScript::goBacktoCareerLevelSelection = c.backToCareer;
      MenuScript::playLevelOneTimeCheck = true;
      engine().clock().setTimeScale(0);
    });
    EXPECT_EQ(panels(), c.panels);
    EXPECT_EQ(active("Canvas/CoinNotice"), c.coinNotice);
    EXPECT_EQ(component<Text>("Canvas/Main/Score").text(), std::to_string(c.coins));
    EXPECT_EQ(MenuScript::selectedLevelNum.get(), 5);
    EXPECT_FALSE(RaceManager::FromRaceMode.get());
    EXPECT_FALSE(MenuScript::goBacktoCareerLevelSelection.get());
    EXPECT_FALSE(MenuScript::playLevelOneTimeCheck.get());
    EXPECT_EQ(engine().clock().timeScale(), 1.0f);
    EXPECT_EQ(deviceCalls("setScreenSleep").size(), 1u);
    EXPECT_EQ(MenuScript::instance(), &menu());
    step(6.9);
    EXPECT_TRUE(active("Canvas/Splash"));
    step(0.2);
    EXPECT_FALSE(active("Canvas/Splash"));
  }
}

// "Next" (the finished level's number) and "Mainmenu" from the level, and
// isOpenLevelScreen from its next button, decide what the menu reopens.
TEST_F(MenuTest, ReturnRoutingReopensTheLevelFlow) {
  struct Case {
    int next, mainmenu;
    bool openLevelScreen;
    int unlocked;  // an "UnlockedLevel" key set to 1, or 0
    Panels panels;
    int levelCounter;
  } cases[] = {
      {0, 1, false, 0, {"Canvas/Main"}, 1},
      {5, 0, false, 0, {"Canvas/Main"}, 1},
      {5, 0, true, 0, {"Canvas/Main"}, 1},
      {5, 1, false, 0, {"Canvas/Main", "Canvas/Offer"}, 1},        // level 6 locked: the video offer
      {5, 1, false, 6, {"Canvas/Briefing"}, 7},                    // level 6 open: its briefing
      {1, 1, true, 0, {"Canvas/Offer"}, 1},                        // the grid opened at creation closes again
      {14, 1, false, 15, {"Canvas/Briefing"}, 16},
      {15, 1, false, 0, {"Canvas/Main"}, 1},                       // end of the career list
      {15, 1, true, 0, {}, 1},
      {16, 1, false, 0, {"Canvas/Main"}, 1},                       // level 17 locked: nothing but the click
      {16, 1, false, 17, {"Canvas/Briefing"}, 18},
      {19, 1, false, 20, {"Canvas/Briefing"}, 21},
      {20, 1, true, 0, {"Canvas/Main"}, 1},                        // end of the list
      {21, 1, false, 0, {"Canvas/Main"}, 1},                       // no such level: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Next " + std::to_string(c.next) + " Mainmenu " + std::to_string(c.mainmenu) +
                 (c.openLevelScreen ? " open level screen" : ""));
    loadMenu(false, "", [&c] {
      Keys::Next.set(c.next);
      Keys::Mainmenu.set(c.mainmenu);
      if (c.unlocked) Keys::UnlockedLevel.set(c.unlocked, 1);
      MenuScript::isOpenLevelScreen = c.openLevelScreen;
    });
    EXPECT_EQ(panels(), c.panels);
    EXPECT_EQ(menu().LevelCounter, c.levelCounter);
    if (c.unlocked) {
      EXPECT_EQ(briefing(), levelButtonBriefing(c.next + 1, false, 0));
      // The briefing's play button starts the selected level: the one shown,
      // not the stored unlock count + 1.
      EXPECT_EQ(MenuScript::selectedLevelNum.get(), c.next + 1);
      EXPECT_EQ(MenuScript::CurrentLevel.get(), c.next + 1);
    }
  }
}

// The briefing's back button returns to the grid the chosen level belongs to.
TEST_F(MenuTest, BriefingBackReturnsToTheLevelsGrid) {
  struct Case {
    int levelCounter;
    Panels panels;
  } cases[] = {
      {1, {}}, {2, {"Canvas/Career"}}, {16, {"Canvas/Career"}}, {17, {"Canvas/Race"}}, {21, {"Canvas/Race"}}, {22, {}},
  };
  loadMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelCounter);
    for (const char* p : {"Canvas/Main", "Canvas/Modes", "Canvas/Briefing"}) find(p)->setActive(true);
    for (const char* p : {"Canvas/Career", "Canvas/Race"}) find(p)->setActive(false);
    Keys::Next.set(7);
    menu().LevelCounter = c.levelCounter;
    // A play-once briefing left by its back button gives the single play up.
    MenuScript::playLevelOneTimeCheck = true;
    MenuScript::goBacktoCareerLevelSelection = true;
    const size_t before = clicks();
    menu().PlayLoadLevelBack_Click();
    EXPECT_FALSE(MenuScript::playLevelOneTimeCheck.get());
    EXPECT_FALSE(MenuScript::goBacktoCareerLevelSelection.get());
    EXPECT_EQ(panels(), c.panels);
    EXPECT_EQ(Keys::Next.get(), 0);
    EXPECT_EQ(menu().LevelCounter, 1);
    EXPECT_EQ(clicks(), before + 1);
  }
}

// Handlers from the main menu: the panels they leave shown, their sounds and
// the keys they write.
TEST_F(MenuTest, NavigationHandlersSwitchPanels) {
  struct Case {
    const char* op;
    Panels panels;
    size_t clicks;
    bool playSound;
  } cases[] = {
      {"Play_Click", {"Canvas/Garage"}, 1, true},
      {"TrainSelection_Click", {"Canvas/Garage"}, 1, false},
      {"Select_Btn", {"Canvas/Modes"}, 1, false},
      {"PassangerTrain_Select_Click", {"Canvas/Career"}, 1, false},
      {"CargoTrain_Select_Click", {"Canvas/Career"}, 1, false},
      {"EasyMode_Click", {}, 1, false},
      {"ChallangeMode_Click", {"Canvas/Garage"}, 1, false},
      {"StationTrainManagerMode_Click", {"Canvas/TwoD"}, 1, false},
      {"StuntModeLevelSelection", {"Canvas/StuntGrid"}, 1, false},
      {"ModeBack_Click", {"Canvas/Modes"}, 1, false},
      {"Train_Back_Click", {"Canvas/Main", "Canvas/Modes"}, 1, false},
      {"CarrerMode_Back_Click", {"Canvas/Main"}, 1, false},
      {"Settings_Click", {"Canvas/Settings"}, 2, false},
      {"SettingsBack_Click", {"Canvas/Main"}, 1, false},
      {"AchivementsBtnClick", {"Canvas/Achievements"}, 0, false},
      {"Achivements_BackBtnClick", {"Canvas/Main"}, 0, false},
      {"QuitFunction", {"Canvas/Main", "Canvas/Quit"}, 1, false},
      {"No_Btn_Click", {"Canvas/Main"}, 1, false},
      {"click_btn_sound", {"Canvas/Main"}, 1, false},
      {"cpShow", {"Canvas/Main"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    loadMenu(false, "", [] { Keys::UnlockedLevel.set(15, 1); });
    const size_t before = clicks();
    ASSERT_TRUE(exec(std::string("call Menu MenuScript ") + c.op).ok);
    EXPECT_EQ(panels(), c.panels);
    EXPECT_EQ(clicks() - before, c.clicks);
    EXPECT_EQ(played("horn"), c.playSound ? 1u : 0u);
  }
  // The passenger button chose the career mode; the stunt entry, the last to write it, its mode number.
  EXPECT_EQ(Keys::CareerModeSelect.get(), 1);
  EXPECT_EQ(Keys::Modenumber.get(), 5);
}

TEST_F(MenuTest, AchievementsShowEarnedBadgesOnly) {
  loadMenu(false, "", [] { Keys::UnlockedLevel.set(15, 1); });
  menu().AchivementsBtnClick();
  EXPECT_EQ(shown({"Canvas/Achievements/Pro", "Canvas/Achievements/Expert", "Canvas/Achievements/Legend"}),
            Panels{"Canvas/Achievements/Pro"});
  menu().Yes_Btn_Click();
  EXPECT_EQ(deviceCalls("quit").size(), 1u);
}

// Race mode costs nothing to enter but needs 500 coins.
TEST_F(MenuTest, RaceEntryNeedsFiveHundredCoins) {
  for (int coins : {499, 500, 501}) {
    SCOPED_TRACE(coins);
    loadMenu(false, "", [coins] { Keys::HighScoreDB.set(coins); Keys::CareerModeSelect.set(1); });
    find("Canvas/Modes")->setActive(true);
    const size_t before = clicks();
    menu().RaceMode_Click();
    const bool enters = coins >= 500;
    EXPECT_EQ(active("Canvas/Race"), enters);
    EXPECT_EQ(active("Canvas/Insufficient"), !enters);
    EXPECT_EQ(active("Canvas/Modes"), !enters);
    EXPECT_EQ(clicks() - before, enters ? 1u : 0u);
    EXPECT_EQ(Keys::CareerModeSelect.get(), enters ? 0 : 1);
    EXPECT_EQ(Keys::HighScoreDB.get(), coins);
    if (enters) {
      EXPECT_FALSE(active("Canvas/CoinNotice"));
    }
  }
}

// The first start stores the device language; later starts keep it.
TEST_F(MenuTest, FirstRunLanguageComesFromTheDevice) {
  struct Case {
    const char* language;
    int languageSet;
  } cases[] = {{"Chinese", 1}, {"ChineseSimplified", 1}, {"ChineseTraditional", 1}, {"English", 0}, {"Japanese", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    loadMenu(false, "", [&] {
      Keys::DefaultLanguage.set(0);
      run().device().setSystemLanguage(c.language);
    });
    EXPECT_EQ(Keys::LanguageSet.get(), c.languageSet);
    EXPECT_EQ(Keys::DefaultLanguage.get(), 1);
    loadMenu(false, "", [&] { run().device().setSystemLanguage(c.languageSet ? "English" : "ChineseTraditional"); });
    EXPECT_EQ(Keys::LanguageSet.get(), c.languageSet) << "a later device language changes nothing";
  }
}

TEST_F(MenuTest, StoredLanguageOutsideZeroAndOneReadsAsEnglish) {
  loadMenu(false, "", [] {
    Keys::DefaultLanguage.set(1);
    Keys::LanguageSet.set(7);
  });
  EXPECT_EQ(Keys::LanguageSet.get(), 0);
  EXPECT_TRUE(logged("LanguageSet 7 is neither 0 nor 1"));
  loadMenu();
  EXPECT_FALSE(logged("is neither 0 nor 1")) << "nothing to say once it is 0";
}

// The player's badge: flag by the stored country, name, or hidden.
TEST_F(MenuTest, ProfileBadgeShowsTheStoredFlagAndName) {
  struct Case {
    int shownKey, country;
    bool badge;
    const char* sprite;
    bool error;
  } cases[] = {
      {0, 2, false, "", false}, {2, 2, false, "", false}, {1, 2, true, "grass", false},
      {1, -1, true, "checker", true}, {1, 3, true, "checker", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("shown " + std::to_string(c.shownKey) + " country " + std::to_string(c.country));
    loadMenu(false, "", [&c] {
      Keys::KVX_Profile_Shown.set(c.shownKey);
      Keys::KVX_Player_Country.set(c.country);
      Keys::KVX_Player_Name.set("Ada");
    });
    EXPECT_EQ(active("Canvas/Main/Flag"), c.badge);
    EXPECT_EQ(active("Canvas/Main/Name"), c.badge);
    if (c.badge) {
      EXPECT_EQ(component<Image>("Canvas/Main/Flag").sprite.id, c.sprite);
      EXPECT_EQ(component<Text>("Canvas/Main/Name").text(), "Ada");
    }
    EXPECT_EQ(logged("KVX_Player_Country " + std::to_string(c.country) + " has no flag"), c.error);
  }
}

// The loader: "tutorial", the loading panel, the indicator, 3 s, then the
// asynchronous load of LevelCounter; a load that fails comes back to the grid.
TEST_F(MenuTest, LevelLoaderLoadsAfterThreeSecondsOrComesBack) {
  struct Case {
    int levelCounter;
    bool loads;
    const char* grid;
  } cases[] = {{2, true, ""}, {6, true, ""}, {3, false, "Canvas/Career"}, {4, false, "Canvas/Career"},
               {18, false, "Canvas/Race"}};  // 3 and 18 are not in the list, 4 is a broken scene
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelCounter);
    loadMenu();
    GameMaster::ShowingLevelStartingAdbool = true;
    menu().LevelCounter = c.levelCounter;
    find("Canvas/Briefing")->setActive(true);
    menu().PlayLoadLevel_Click();
    EXPECT_EQ(Keys::tutorial.get(), 1);
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_FALSE(GameMaster::ShowingLevelStartingAdbool.get());
    ASSERT_FALSE(deviceCalls("setActivityIndicator").empty());
    EXPECT_EQ(deviceCalls("setActivityIndicator").back().text(), "setActivityIndicator(true, 2)");
    step(2.95);
    EXPECT_EQ(engine().scenes().activeIndex(), 1);
    step(0.1);
    if (c.loads) {
      EXPECT_EQ(engine().scenes().activeIndex(), c.levelCounter);
      EXPECT_TRUE(find("LevelStandIn"));
      continue;
    }
    EXPECT_EQ(engine().scenes().activeIndex(), 1) << "the menu stays";
    EXPECT_TRUE(logged("did not load"));
    EXPECT_FALSE(active("Canvas/Loading"));
    EXPECT_FALSE(active("Canvas/Briefing"));
    EXPECT_TRUE(active(c.grid));
  }
}

// The 2D and stunt entries load their named scenes 3 s after the press;
// those scenes are not in this build list, so the grid comes back.
TEST_F(MenuTest, ModeScenesThatDoNotLoadReturnToTheirGrid) {
  struct Case {
    const char* op;
    const char* grid;
  } cases[] = {{"TrainManagerLevelInput", "Canvas/TwoD"}, {"StuntModeLevelInput", "Canvas/StuntGrid"}};
  // Both mode scenes are in the build list: unreadable files make their loads fail.
  for (const char* file : {"scenes/two_d_train_manager.json", "scenes/stunt_mode.json"}) writeBytes(assetsDir() / file, "{");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    loadMenu();
    ASSERT_TRUE(exec(std::string("call Menu MenuScript ") + c.op + " 4").ok);
    EXPECT_TRUE(active("Canvas/Loading"));
    EXPECT_FALSE(active(c.grid));
    step(2.9);
    EXPECT_FALSE(logged("did not load"));
    step(0.2);
    EXPECT_TRUE(logged("did not load"));
    EXPECT_EQ(engine().scenes().activeIndex(), 1);
    EXPECT_FALSE(active("Canvas/Loading"));
    EXPECT_TRUE(active(c.grid));
  }
  EXPECT_EQ(MenuScript::stuntModeSelectedLevel.get(), 4);
  EXPECT_EQ(Keys::StuntSelectedLevel.get(), 4);
}

// Escape runs the back handler of the panel on top.
TEST_F(MenuTest, BackKeyAnswersThePanelOnTop) {
  struct Case {
    const char* name;
    Panels before, after;
  } cases[] = {
      {"main menu asks to quit", {"Canvas/Main"}, {"Canvas/Main", "Canvas/Quit"}},
      {"quit question closes", {"Canvas/Main", "Canvas/Quit"}, {"Canvas/Main"}},
      {"settings", {"Canvas/Settings"}, {"Canvas/Main"}},
      {"achievements", {"Canvas/Achievements"}, {"Canvas/Main"}},
      {"career grid", {"Canvas/Career"}, {"Canvas/Modes"}},
      {"modes", {"Canvas/Modes"}, {"Canvas/Garage"}},
      {"garage", {"Canvas/Garage"}, {"Canvas/Main"}},
      {"briefing", {"Canvas/Briefing"}, {"Canvas/Career"}},
      {"video offer over the grid", {"Canvas/Career", "Canvas/Offer"}, {"Canvas/Career"}},
      {"loading", {"Canvas/Loading"}, {"Canvas/Loading"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadMenu();
    step(7.1);  // the cover is gone
    for (const std::string& p : panels()) find(p)->setActive(false);
    for (const std::string& p : c.before) find(p)->setActive(true);
    menu().LevelCounter = 5;
    ASSERT_TRUE(exec("key down Escape").ok);
    frames(1);
    ASSERT_TRUE(exec("key up Escape").ok);
    frames(1);
    EXPECT_EQ(panels(), c.after);
  }
}

}  // namespace
}  // namespace rh::test
