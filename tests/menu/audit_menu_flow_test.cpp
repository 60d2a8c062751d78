// The menu's handlers against every panel at once, the adverts they ask for,
// and the return routing for the cargo train kind.
#include <algorithm>

#include "menu/briefings.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "tests/menu/menu_scene.h"

namespace rh::test {
namespace {
namespace audit_flow {

using Panels = std::vector<std::string>;

class MenuFlowAudit : public MenuTest {
 protected:
  // Every panel a handler may switch, the garage area and the race notice included.
  static constexpr const char* kAll[] = {
      "Canvas/Main",    "Canvas/Modes",        "Canvas/Career",   "Canvas/Race",     "Canvas/Garage", "GarageArea",
      "Canvas/TwoD",    "Canvas/StuntGrid",    "Canvas/Settings", "Canvas/Quit",     "Canvas/Briefing",
      "Canvas/Offer",   "Canvas/Loading",      "Canvas/Achievements", "Canvas/Insufficient", "Canvas/CoinNotice"};
  void showAll() {
    for (const char* p : kAll) find(p)->setActive(true);
  }
  Panels shownOfAll() const {
    Panels out;
    for (const char* p : kAll)
      if (active(p)) out.push_back(p);
    return out;
  }
  static Panels allBut(std::initializer_list<const char*> hidden) {
    Panels out;
    for (const char* p : kAll)
      if (std::find_if(hidden.begin(), hidden.end(), [p](const char* h) { return std::string_view(h) == p; }) ==
          hidden.end())
        out.push_back(p);
    return out;
  }
};

// With every panel shown, each handler hides exactly the panels it lists and
// leaves the others as they were: a panel missing from a hide list stays on
// screen over the next one.
TEST_F(MenuFlowAudit, HandlersHideExactlyTheirPanels) {
  struct Case {
    const char* op;
    Panels after;
  } cases[] = {
      {"Play_Click", allBut({"Canvas/Main", "Canvas/Briefing", "Canvas/Settings"})},
      {"TrainSelection_Click", allBut({"Canvas/Main", "Canvas/Briefing", "Canvas/Settings"})},
      {"Select_Btn", allBut({"Canvas/Main", "Canvas/Garage", "GarageArea", "Canvas/Briefing", "Canvas/Settings"})},
      {"PassangerTrain_Select_Click",
       allBut({"Canvas/Main", "Canvas/Modes", "Canvas/Briefing", "Canvas/Settings", "Canvas/Garage"})},
      {"CargoTrain_Select_Click",
       allBut({"Canvas/Main", "Canvas/Modes", "Canvas/Briefing", "Canvas/Settings", "Canvas/Garage"})},
      {"EasyMode_Click", allBut({"Canvas/Main", "Canvas/Modes", "Canvas/Career", "Canvas/Briefing", "Canvas/Settings"})},
      {"ChallangeMode_Click", allBut({"Canvas/Main", "Canvas/Modes", "Canvas/Career", "Canvas/Race", "Canvas/Briefing",
                                      "Canvas/Settings"})},
      {"RaceMode_Click", allBut({"Canvas/CoinNotice", "Canvas/Main", "Canvas/Modes", "Canvas/Career", "Canvas/Briefing",
                                 "Canvas/Settings"})},
      {"StationTrainManagerMode_Click",
       allBut({"Canvas/Main", "Canvas/Modes", "Canvas/Career", "Canvas/Race", "Canvas/Settings"})},
      {"TrainManagerLevelInput 3", allBut({"Canvas/TwoD", "Canvas/Main", "Canvas/Modes", "Canvas/Career", "Canvas/Race",
                                           "Canvas/Settings"})},
      {"StuntModeLevelSelection",
       allBut({"Canvas/TwoD", "Canvas/Main", "Canvas/Modes", "Canvas/Career", "Canvas/Race", "Canvas/Settings"})},
      {"StuntModeLevelInput 3", allBut({"Canvas/StuntGrid", "Canvas/TwoD", "Canvas/Main", "Canvas/Modes",
                                        "Canvas/Career", "Canvas/Race", "Canvas/Settings"})},
      {"ModeBack_Click", allBut({"Canvas/Main", "Canvas/Briefing", "Canvas/Settings", "Canvas/Career"})},
      {"Train_Back_Click", allBut({"Canvas/Briefing", "Canvas/Settings", "Canvas/Career", "Canvas/Race", "Canvas/TwoD",
                                   "Canvas/StuntGrid"})},
      {"CarrerMode_Back_Click",
       allBut({"GarageArea", "Canvas/Briefing", "Canvas/Settings", "Canvas/Career", "Canvas/Garage"})},
      {"Settings_Click",
       allBut({"Canvas/Main", "Canvas/Modes", "Canvas/Career", "Canvas/Achievements", "Canvas/Briefing"})},
      {"SettingsBack_Click", allBut({"Canvas/Modes", "Canvas/Briefing", "Canvas/Settings"})},
      {"AchivementsBtnClick", allBut({"Canvas/Main"})},
      {"Achivements_BackBtnClick", allBut({"Canvas/Achievements"})},
      {"QuitFunction", allBut({})},
      {"No_Btn_Click", allBut({"Canvas/Quit"})},
      {"Yes_Btn_Click", allBut({})},
      // LevelCounter 5 is a career level: the career grid shows, the race grid goes.
      {"PlayLoadLevelBack_Click", allBut({"Canvas/Main", "Canvas/Modes", "Canvas/Race", "Canvas/Briefing"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    loadMenu(false, "", [] { Keys::HighScoreDB.set(500); });
    showAll();
    menu().LevelCounter = 5;
    ASSERT_TRUE(exec(std::string("call Menu MenuScript ") + c.op).ok);
    EXPECT_EQ(shownOfAll(), c.after);
  }
}

// The handlers that ask for an interstitial, and those that do not; the ad
// layer records a passed pacing check in TimeForInterAds.
TEST_F(MenuFlowAudit, InterstitialsOnlyFromTheirHandlers) {
  struct Case {
    const char* op;
    bool asks;
  } cases[] = {
      {"Play_Click", true},          {"PassangerTrain_Select_Click", true}, {"StationTrainManagerMode_Click", true},
      {"StuntModeLevelSelection", true}, {"CargoTrain_Select_Click", false}, {"TrainSelection_Click", false},
      {"Select_Btn", false},         {"RaceMode_Click", false},             {"Train_Back_Click", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    loadMenu(true, "", [] { Keys::HighScoreDB.set(600); });
    AdsManagerWrapper::TimeForInterAds = 0;  // the next check passes
    ASSERT_TRUE(exec(std::string("call Menu MenuScript ") + c.op).ok);
    EXPECT_EQ(AdsManagerWrapper::TimeForInterAds.get() != 0, c.asks);
  }
}

// The return routing opens the following level by the stored train kind's
// keys: a cargo player sees the cargo wording of level 7.
TEST_F(MenuFlowAudit, ReturnRoutingFollowsTheStoredTrainKind) {
  struct Case {
    int next, kind;
    bool passengerKey, cargoKey;
    Panels panels;
  } cases[] = {
      {6, 1, false, true, {"Canvas/Briefing"}},
      {6, 1, true, false, {"Canvas/Main", "Canvas/Offer"}},
      {6, 0, false, true, {"Canvas/Main", "Canvas/Offer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.cargoKey ? " cargo key" : " passenger key"));
    loadMenu(false, "", [&c] {
      Keys::Next.set(c.next);
      Keys::Mainmenu.set(1);
      Keys::TrainDB.set(c.kind);
      Keys::UnlockedLevel.set(c.next + 1, c.passengerKey ? 1 : 0);
      Keys::CUnlockedLevel.set(c.next + 1, c.cargoKey ? 1 : 0);
    });
    EXPECT_EQ(panels(), c.panels);
    if (c.panels == Panels{"Canvas/Briefing"}) {
      EXPECT_EQ(briefing(), "Drive Train from Werrington Railway Station to St Marys Railway Station.");
      EXPECT_EQ(menu().LevelCounter, c.next + 2);
    }
  }
}

}  // namespace audit_flow
}  // namespace
}  // namespace rh::test
