/*
 * Checks, operation by operation, which analytics records the listener produces. A table pairs
 * each operation with its event text and, where there is one, the progression sent to the second
 * SDK. The fixture sets known levels, calls the operations through the same command route as a
 * scene and reads the recorder back as one merged sequence, so order across both SDKs is compared
 * too. Further tests repeat this with a late SDK, a failed dependency check and refused consent.
 * Levels must be set before the calls, because the texts contain them.
 */
#include "menu/menu_statics.h"
#include "modes/race/race_statics.h"
#include "services/lumen_analytics.h"
#include "services/lumen_listener.h"
#include "services/service_consent.h"
#include "tests/services/services_fixture.h"

namespace rh::test {
namespace {

using AnalyticsCatalogueTest = ServicesTest;

// Career level 4, race level 2, 2D index 0 (level 1), stored stunt level 2 (3 in play).
struct Expected {
  // Passed as the operation name in the call command. It often differs from the event:
  // UserConsentYes_BtnClick sends UserConsent_Panel_Yes_BtnClick.
  const char* op;
  const char* event;
  // Null when the operation sends no progression. The prefix says on which side of the event the
  // record must arrive, and the rest is compared as text.
  const char* progression = nullptr;  // "before:..." or "after:<status>|group=..|level=.."
};
// The row order is both the order of the calls and the order expected from the recorder. Texts are
// compared exactly, including uneven ones: Mode_Level_:4_closed stands beside
// Mode1_Level_4_Started, and tidying one here makes the test fail. In the Mode5 rows the completed
// panel reports the stored level 2, while the other rows report 3, the level in play. The failed
// row uses the group Level, not Mode5Level.
const Expected kCatalogue[] = {
    {"UserConsent_Panel_Opened", "UserConsent_Panel_Opened"},
    {"UserConsent_Panel_Closed", "UserConsent_Panel_Closed"},
    {"UserConsentYes_BtnClick", "UserConsent_Panel_Yes_BtnClick"},
    {"UserConsentNo_BtnClick", "UserConsent_Panel_No_BtnClick"},
    {"MoreApps_BtnClick", "MainMenu_MoreApps_BtnClick"},
    {"RateUs_BtnClick", "MainMenu_RateUs_BtnClick"},
    {"PrivacyBtnClick", "MainMenu_PrivacyPlcy_BtnClick"},
    {"MenuScreenOpen", "MainMenu_Screen_Opened"},
    {"MenuScreenClose", "MainMenu_Screen_Closed"},
    {"Exit_Panel_Opened", "MainMenu_Exit_Panel_Opened"},
    {"Exit_Panel_Closed", "MainMenu_Exit_Panel_Closed"},
    {"Exit_Panel_Yes_BtnClick", "MainMenu_Exit_Pnl_Yes_BtnClk"},
    {"Exit_Panel_No_BtnClick", "MainMenu_Exit_Pnl_No_BtnClk"},
    {"TruckSelectionOpen", "TruckSelection_Screen_Opened"},
    {"TruckSelectionClose", "TruckSelection_Screen_Closed"},
    {"ModeSelectionOpen", "ModeSelection_Screen_Opened"},
    {"ModeSelectionClose", "ModeSelection_Screen_Closed"},
    {"Mode1LevelSelectionOpen", "Mode1LevelSelection_Screen_Opened"},
    {"Mode1LevelSelectionClose", "Mode1LevelSelection_Screen_Closed"},
    {"Mode2LevelSelectionOpen", "Mode2LevelSelection_Screen_Opened"},
    {"Mode2LevelSelectionClose", "Mode2LevelSelection_Screen_Closed"},
    {"Mode3LevelSelectionOpen", "Mode3LevelSelection_Screen_Opened"},
    {"Mode3LevelSelectionClose", "Mode3LevelSelection_Screen_Closed"},
    {"TrainSelectionOpen", "TrainSelection_Screen_Opened"},
    {"TrainSelectionClose", "TrainSelection_Screen_Closed"},
    {"Mode1_GamePlay_Scene_Opened", "Mode1_Level_4_Started"},
    {"Mode1_GamePlay_Scene_Closed", "Mode_Level_:4_closed"},
    {"Mode1Pause_Panel_Opened", "Mode1_Level_4_Paused"},
    {"Mode1Pause_Panel_Closed", "Mode1Level_4_Paused_Closed"},
    {"Mode1LevelComplete_Panel_Opened", "Mode1Level_4_Complete"},
    {"Mode1LevelComplete_Panel_Closed", "Mode1Level_4_Complete_Panel_Close"},
    {"Mode1LevelFailed_Panel_Opened", "Mode1Level_4_Failed"},
    {"Mode1LevelFailed_Panel_Closed", "Mode1Level_4_Fail_Panel_Close"},
    {"Mode2_GamePlay_Scene_Opened", "Mode2_Level_2_Started", "before:started|group=Mode2Level|level=2"},
    {"Mode2_GamePlay_Scene_Closed", "Mode2_Level_:2_closed"},
    {"Mode2Pause_Panel_Opened", "Mode2_Level_2_Paused"},
    {"Mode2Pause_Panel_Closed", "Mode2Level_2_Paused_Closed"},
    {"Mode2LevelComplete_Panel_Opened", "Mode2Level_2_Complete", "after:completed|group=Mode2Level|level=2"},
    {"Mode2LevelComplete_Panel_Closed", "Mode2Level_2_Complete_Panel_Close"},
    {"Mode2LevelFailed_Panel_Opened", "Mode2Level_2_Failed"},
    {"Mode2LevelFailed_Panel_Closed", "Mode2Level_2_Fail_Panel_Close"},
    {"Mode3_GamePlay_Scene_Opened", "Mode3_Level_1_Started", "after:started|group=Mode3Level|level=1"},
    {"Mode3_GamePlay_Scene_Closed", "Mode3_Level_:1_closed"},
    {"Mode3Pause_Panel_Opened", "Mode3_Level_1_Paused"},
    {"Mode3Pause_Panel_Closed", "Mode3Level_1_Paused_Closed"},
    {"Mode3LevelComplete_Panel_Opened", "Mode3Level_1_Complete"},
    {"Mode3LevelComplete_Panel_Closed", "Mode3Level_1_Complete_Panel_Close"},
    {"Mode3LevelFailed_Panel_Opened", "Mode3Level_1_Failed"},
    {"Mode3LevelFailed_Panel_Closed", "Mode3Level_1_Fail_Panel_Close"},
    {"Mode5_GamePlay_Scene_Opened", "Mode5_Level_3_Started", "after:started|group=Mode5Level|level=3"},
    {"Mode5_GamePlay_Scene_Closed", "Mode5_Level_:3_closed"},
    {"Mode5Pause_Panel_Opened", "Mode5_Level_3_Paused"},
    {"Mode5Pause_Panel_Closed", "Mode5Level_3_Paused_Closed"},
    {"Mode5LevelComplete_Panel_Opened", "Mode5_Level_2_Complete", "after:completed|group=Mode5Level|level=2"},
    {"Mode5LevelComplete_Panel_Closed", "Mode5Level_2_Complete_Panel_Close"},
    {"Mode5LevelFailed_Panel_Opened", "Mode5_Level_3_Failed", "after:failed|group=Level|level=3"},
    {"Mode5LevelFailed_Panel_Closed", "Mode5Level_3_Fail_Panel_Close"},
};
// An operation added without a row here stops the build. Only the number is compared; wrong names
// show up when the test runs.
static_assert(std::size(kCatalogue) == lumen_catalogue::kOperations);

class CatalogueRun : public AnalyticsCatalogueTest {
 protected:
  // The levels in play become 4, 2, 1 and 3, all different, so a mode that read another mode's
  // source would usually print a wrong number. Three sources are statics and one is a stored
  // setting.
  void setLevels() {
    MenuStatics::newLevelNo = 4;
    MatchMakingStatics::current_Race_lvl_index = 2;
    MenuStatics::TrainManagerSelectedLevel = 0;
    settings().setInt("StuntSelectedLevel", 2);
  }
  // Every operation once, through the binding, as scene connections call them.
  void callAll() {
    // A failed ASSERT leaves this function but not the test that called it, so the caller's own
    // checks still run afterwards.
    for (const Expected& e : kCatalogue) ASSERT_TRUE(exec(std::string("call Listener LumenListener ") + e.op).ok) << e.op;
    frames(1);
  }
  // Both SDKs' records in the order they arrived: "L:name" and "Q:status|group=..|level=..".
  std::vector<std::string> sequence() const {
    std::vector<std::string> out;
    // The limit is far above what a test produces. Records of other kinds, such as collection
    // changes, are left out of the result.
    for (const Json& e : layer().recorder().lastEvents(100000)) {
      if (e["sdk"] == "Lumen" && e["kind"] == "event") out.push_back("L:" + e["name"].get<std::string>());
      // Parameters are stored as name and value pairs in a fixed order: [0][1] is the value of the
      // group and [1][1] that of the level.
      if (e["sdk"] == "Quill" && e["kind"] == "progression")
        out.push_back("Q:" + e["name"].get<std::string>() + "|group=" + e["params"][0][1].get<std::string>() +
                      "|level=" + e["params"][1][1].get<std::string>());
    }
    return out;
  }
};

TEST_F(CatalogueRun, EveryOperationSendsItsEventAndItsProgressionInOrder) {
  load(kServicesScene);
  setLevels();
  step(1.5);  // both SDKs have started
  callAll();
  // Builds the full expected sequence from the table. For Mode2_GamePlay_Scene_Opened it gives the
  // Q: entry first and then L:Mode2_Level_2_Started; for an "after:" row the two are swapped.
  std::vector<std::string> expected;
  for (const Expected& e : kCatalogue) {
    const std::string p = e.progression ? e.progression : "";
    if (p.rfind("before:", 0) == 0) expected.push_back("Q:" + p.substr(7));
    expected.push_back(std::string("L:") + e.event);
    if (p.rfind("after:", 0) == 0) expected.push_back("Q:" + p.substr(6));
  }
  EXPECT_EQ(sequence(), expected);
}

TEST_F(CatalogueRun, EventsBeforeTheSdkIsReadyAreLostButProgressionsAreSent) {
  // With a check of 5 s the first SDK is still starting after the 1.5 s below, while the second is
  // already taking records. The file is written before the scene is loaded.
  writeBytes(dataDir() / "sdk.json", R"({"lumen": {"checkSeconds": 5}})");
  load(kServicesScene);
  setLevels();
  step(1.5);
  ASSERT_FALSE(LumenAnalytics::Instance.get()->InitSuccessful);
  ASSERT_TRUE(exec("call Listener LumenListener MenuScreenOpen").ok);
  ASSERT_TRUE(exec("call Listener LumenListener Mode2_GamePlay_Scene_Opened").ok);
  frames(1);
  // Two operations were called, yet one record remains: the menu event has no progression, and the
  // Mode2 event itself was lost.
  EXPECT_EQ(sequence(), (std::vector<std::string>{"Q:started|group=Mode2Level|level=2"}));
  step(5.0);
  ASSERT_TRUE(LumenAnalytics::Instance.get()->InitSuccessful);
  EXPECT_EQ(sequence().size(), 1u) << "lost, not delayed";
  ASSERT_TRUE(exec("call Listener LumenListener MenuScreenOpen").ok);
  EXPECT_EQ(sequence().back(), "L:MainMenu_Screen_Opened");
}

TEST_F(CatalogueRun, FailedDependencyCheckIsReportedOnceAndDropsTheRun) {
  writeBytes(dataDir() / "sdk.json", R"({"lumen": {"dependency": "UnavailableMissing"}})");
  load(kServicesScene);
  setLevels();
  step(2.0);
  // Counted before any operation is called, so the one error comes from the failed check and not
  // from a dropped event.
  EXPECT_EQ(engine().log().count(LogLevel::Error), 1u);
  EXPECT_TRUE(logged("Could not resolve all Lumen dependencies: UnavailableMissing"));
  callAll();
  for (const std::string& s : sequence()) EXPECT_EQ(s.rfind("Q:", 0), 0u) << s;
  EXPECT_EQ(sequence().size(), 6u) << "the six progressions still go to the second SDK";
}

TEST_F(CatalogueRun, ConsentNoStopsEveryAnalyticsSdk) {
  load(kServicesScene);
  setLevels();
  step(1.5);
  // Refused after both SDKs have started, so this covers switching off collection that is already
  // running. Progressions stop as well, unlike after a failed dependency check.
  ServiceConsent::Apply(false);
  callAll();
  EXPECT_TRUE(sequence().empty());
  EXPECT_EQ(recorded("Lumen", "collection"), (std::vector<std::string>{"collection off"}));
  EXPECT_EQ(recorded("Quill", "collection"), (std::vector<std::string>{"collection off"}));
  // The ads are started with the same refusal. An interstitial is then requested, and its revenue
  // must reach neither Attribution nor Lumen.
  ads().initialize(false);
  step(2.0);
  ads().ShowInterstitial();
  step(1.0);
  EXPECT_TRUE(recorded("Attribution", "revenue").empty());
  EXPECT_TRUE(recorded("Lumen", "event").empty());
  EXPECT_EQ(mediation().consent(), false);
}

TEST_F(CatalogueRun, CodeCallsAnOperationByItsCheckedName) {
  load(kServicesScene);
  setLevels();
  step(1.5);
  // The name is a template argument and therefore fixed at compile time, unlike the text in a call
  // command. The records are the same as those in the table.
  component<LumenListener>("Listener").op<"Mode5_GamePlay_Scene_Opened">();
  frames(1);
  EXPECT_EQ(sequence(), (std::vector<std::string>{"L:Mode5_Level_3_Started", "Q:started|group=Mode5Level|level=3"}));
}

}  // namespace
}  // namespace rh::test
