// The menu road on the real assets, headless, from a fresh data folder: the
// consent splash, the main menu, the garage, the career grid, level 1 driven
// to its payout and back to the menu; the video offer of a locked level; the
// second start with the stored answer; the links and the quit of the menu.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_run.h"
#include "backends/headless/headless_device.h"
#include "platform/core/log.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/sdk_services.h"
#include "platform/ui/text.h"
#include "progress/keys.h"
#include "tests/level/hud_paths.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

class MenuRoad : public GameTest {
 protected:
  static constexpr const char* kTerms = "Canvas/TermsPanel";
  static constexpr const char* kGarage = "TrainSelectionPanel";
  static constexpr const char* kCareer = "Canvas/ChallangeModeLevelsPanel";
  static constexpr const char* kGrid = "Canvas/ChallangeModeLevelsPanel/Grid";
  static constexpr const char* kBriefing = "Canvas/InstructionPanel";
  static constexpr const char* kBriefingText = "Canvas/InstructionPanel/Box/InstructionText";
  static constexpr const char* kOffer = "Canvas/playLevelOneTimePanel";
  static constexpr const char* kNoVideo = "Services/AdsCanvas/NoVideo";
  static constexpr const char* kComplete = "Canvas/MissionComplete";

  // Every panel of the main menu a player can be left looking at.
  static constexpr const char* kMenuPanels[] = {"Canvas/MenuPanel",      "Canvas/ModePanel",
                                                kCareer,                 "Canvas/RaceModeLevelsPanel",
                                                "Canvas/SettingsPanel",  "Canvas/AchivementPanel",
                                                kBriefing,               kOffer,
                                                "Canvas/LoadingPanel",   "Canvas/QuitPanel",
                                                "Canvas/InsufficientPanel", kTerms,
                                                kGarage};

  // The road runs with level 1 as the only level, whatever levels the build
  // list gains: the missing-level paths are part of what it checks.
  void SetUp() override {
    GameTest::SetUp();
    const std::filesystem::path list = assetsDir() / "build.json";
    Json build = Json::parse(readBytes(list));
    Json kept = Json::array();
    for (const Json& e : build["scenes"])
      if (const int i = e["index"].get<int>(); i < 3 || i > 21) kept.push_back(e);
    build["scenes"] = kept;
    writeBytes(list, build.dump(2));
  }
  // A stand-in scene for level 2 at its build index.
  void addLevelTwo() {
    const std::filesystem::path list = assetsDir() / "build.json";
    Json build = Json::parse(readBytes(list));
    writeBytes(assetsDir() / "scenes/road_level_two.json", R"({"objects": [{"name": "LevelTwoStandIn"}]})");
    build["scenes"].push_back(Json{{"index", 3}, {"name", "Level2"}, {"file", "scenes/road_level_two.json"}});
    writeBytes(list, build.dump(2));
  }
  int scene() const { return engine().scenes().activeIndex(); }
  double now() const { return engine().clock().unscaledTime(); }
  // Frames until `done` holds; false after `limit` seconds of unscaled time.
  bool until(const std::function<bool()>& done, double limit) {
    for (int i = 0, n = int(limit * 60); i < n; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  // Runs frames until `at` seconds of unscaled time since the run began.
  void stepTo(double at) { step(at - now()); }
  int logCount(std::string_view text) const {
    int n = 0;
    for (const LogLine& l : engine().log().lines()) n += l.text == text;
    return n;
  }
  std::vector<std::string> shownPanels() const {
    std::vector<std::string> out;
    for (const char* p : kMenuPanels)
      if (active(p)) out.emplace_back(p);
    return out;
  }
  // A player's tap. A full-window ad takes every tap while it is up (the
  // window's overlay does; headless nothing covers the menu), so the player
  // waits until it has closed itself.
  void tap(const std::string& path) {
    ASSERT_TRUE(until(
        [] {
          const AdMediationSdk* ads = sdk::mediation();
          return !ads || !ads->shownAd();
        },
        10))
        << "a full-window ad over " << path;
    click(path);
  }
  std::string text(const char* path) const { return component<Text>(path).text(); }
  std::vector<std::string> eventNames() {
    const Answer a = exec("events 1000");
    EXPECT_TRUE(a.ok) << a.error;
    std::vector<std::string> out;
    if (a.value)
      for (const Json& e : *a.value) out.push_back(e["name"].get<std::string>());
    return out;
  }
  Json staticValue(const std::string& name) {
    const Answer a = exec("static get " + name);
    EXPECT_TRUE(a.ok) << name << ": " << a.error;
    return a.value.value_or(Json());
  }

  // A first start: the consent question, yes, and the menu 17 s after the answer.
  void throughTheSplash() {
    start("0");
    ASSERT_EQ(run().startError(), "");
    frames(1);
    ASSERT_EQ(engine().scenes().activeName(), "Splash");
    ASSERT_TRUE(active(kTerms)) << "a fresh data folder asks";
    const double answeredAt = now();
    tap("Canvas/TermsPanel/Card/YesBtn");
    frames(1);
    EXPECT_FALSE(active(kTerms));
    EXPECT_EQ(Keys::TermsShown.get(), 1);
    EXPECT_EQ(Keys::userConsent.get(), 1);
    EXPECT_TRUE(logged("***** Setting User Consent For Tandem: True *****"));
    stepTo(answeredAt + 16.9);
    EXPECT_EQ(scene(), 0) << "still on the splash at " << now() - answeredAt << " s";
    stepTo(answeredAt + 17.1);
    ASSERT_EQ(engine().scenes().activeName(), "MainMenu") << "the menu by 17.1 s";
  }
  // From the main menu through the garage (train 0 shown) and the modes to the career grid.
  void toCareerGrid() {
    tap("Canvas/MenuPanel/PlayBtn");
    frames(1);
    ASSERT_TRUE(active(kGarage));
    tap("TrainSelectionPanel/NextBtn");
    frames(1);
    ASSERT_TRUE(active("Canvas/ModePanel"));
    tap("Canvas/ModePanel/Modes/Career");
    frames(1);
    ASSERT_TRUE(active(kCareer));
  }
  // Level 1 as a tester drives it: play on the trial-train offer (a rewarded
  // video is loaded, so it waits for a choice), skip the intro, lever half
  // open, the left button at the junction lesson, the brake at the brake
  // lesson, then the stop.
  void driveLevelOne() {
    ASSERT_TRUE(active("Canvas/TrialPanel")) << "with a video loaded the level waits on the trial offer";
    EXPECT_EQ(engine().clock().timeScale(), 0.f);
    ASSERT_TRUE(until([&] { return active("Canvas/TrialPanel/Box/PlayBtn"); }, 4)) << "its play button";
    tap("Canvas/TrialPanel/Box/PlayBtn");
    frames(1);
    EXPECT_FALSE(active("Canvas/TrialPanel"));
    ASSERT_TRUE(until([&] { return active("Canvas/SkipBtn"); }, 5)) << "the skip button";
    tap("Canvas/SkipBtn");
    frames(1);
    ASSERT_TRUE(active("Canvas/PanelRaceBtnsPanel"));
    ASSERT_TRUE(exec(std::string("value ") + kLever + " 0.5").ok);
    ASSERT_TRUE(until([&] { return engine().clock().timeScale() == 0.f; }, 80)) << "the junction lesson";
    ASSERT_TRUE(active("Canvas/PanelRaceBtnsPanel/point_image_left"));
    tap("Canvas/PanelRaceBtnsPanel/TrackChangePanel/LeftBtn");
    frames(1);
    ASSERT_TRUE(until([&] { return engine().clock().timeScale() == 0.f; }, 150)) << "the brake lesson";
    ASSERT_TRUE(active("Canvas/PanelRaceBtnsPanel/point_image_brake"));
    tap(kBrake);
    frames(1);
    ASSERT_TRUE(until([&] { return active(kComplete); }, 40)) << "the completion panel";
  }
  // The whole first road up to level 1's completion panel, checked on the way.
  void roadToLevelOneCompletion() {
    ASSERT_NO_FATAL_FAILURE(throughTheSplash());
    const double menuAt = now();
    EXPECT_TRUE(active("Canvas/SplashPanel"));
    stepTo(menuAt + 6.9);
    EXPECT_TRUE(active("Canvas/SplashPanel"));
    stepTo(menuAt + 7.1);
    EXPECT_FALSE(active("Canvas/SplashPanel")) << "the cover goes 7 s after the menu's start";
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"Canvas/MenuPanel"});

    // The garage opens on train 0; train 1 is bought with the coins given.
    ASSERT_TRUE(exec("pref set HighScoreDB int 2000").ok);
    tap("Canvas/MenuPanel/PlayBtn");
    frames(1);
    ASSERT_TRUE(active(kGarage));
    EXPECT_TRUE(active("TrainSelectionPanel/Cards/Card0"));
    EXPECT_TRUE(active("TrainSelectionPanel/NextBtn")) << "train 0 is owned";
    EXPECT_EQ(text("TrainSelectionPanel/CoinBox/Coin"), "2000");
    tap("TrainSelectionPanel/RightArrow");
    frames(1);
    EXPECT_TRUE(active("TrainSelectionPanel/Cards/Card1"));
    EXPECT_FALSE(active("TrainSelectionPanel/NextBtn")) << "train 1 is not owned yet";
    ASSERT_TRUE(active("TrainSelectionPanel/PurchaseBtn"));
    tap("TrainSelectionPanel/PurchaseBtn");
    frames(1);
    EXPECT_EQ(Keys::HighScoreDB.get(), 500);
    EXPECT_EQ(Keys::TrainPurchased.get(1), 1);
    EXPECT_EQ(Keys::TruckSelected.get(), 1);
    EXPECT_EQ(Keys::SelectedTrain.get(), 1);
    EXPECT_EQ(text("TrainSelectionPanel/CoinBox/Coin"), "500");
    EXPECT_FALSE(active("TrainSelectionPanel/PurchaseBtn"));
    ASSERT_TRUE(active("TrainSelectionPanel/NextBtn"));

    tap("TrainSelectionPanel/NextBtn");
    frames(1);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"Canvas/ModePanel"});
    tap("Canvas/ModePanel/Modes/Career");
    frames(1);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{kCareer});
    EXPECT_TRUE(active(std::string(kGrid) + "/Level2/Lock2")) << "level 2 is locked on a first run";

    tap(std::string(kGrid) + "/Level1");
    frames(1);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{kBriefing});
    EXPECT_EQ(text(kBriefingText),
              "Drive Train from Camellia Railway Station to Rydalmere Railway Station.");

    tap("Canvas/InstructionPanel/Box/PlayBtn");
    const double playAt = now();
    frames(1);
    EXPECT_TRUE(active("Canvas/LoadingPanel"));
    stepTo(playAt + 2.95);
    EXPECT_EQ(scene(), 1) << "the load starts 3 s after the press";
    ASSERT_TRUE(until([&] { return scene() == 2; }, 1)) << "the async load of level 1";
    frames(1);  // the level's start pass
    EXPECT_GE(now() - playAt, 3.0);
    EXPECT_EQ(engine().scenes().activeName(), "Level1");
    EXPECT_EQ(staticValue("MenuScript.lvl_Index"), 1);
    EXPECT_EQ(staticValue("MenuScript.newLevelNo"), 1);
    EXPECT_EQ(Keys::tutorial.get(), 1);

    ASSERT_NO_FATAL_FAILURE(driveLevelOne());
    EXPECT_EQ(Keys::HighScoreDB.get(), 2500) << "the first completion bonus on top of the 500 left";
    EXPECT_EQ(Keys::UnlockedLevel.get(2), 1);
    EXPECT_EQ(Keys::Completed.get(1), 1);
    step(1);
    EXPECT_EQ(text("Canvas/MissionComplete/Box/LevelNo"), "LEVEL NO : 1");
  }
};

TEST_F(MenuRoad, FreshRunToLevelOneCompletionThenNextLoadsLevelTwo) {
  addLevelTwo();
  ASSERT_NO_FATAL_FAILURE(roadToLevelOneCompletion());
  tap("Canvas/MissionComplete/Box/NextBtn");
  ASSERT_TRUE(until([&] { return scene() == 3; }, 1));
  EXPECT_TRUE(active("LevelTwoStandIn"));
  EXPECT_EQ(Keys::Next.get(), 1) << "the finished level's number";
  EXPECT_EQ(staticValue("MenuScript.lvl_Index"), 2);
  EXPECT_EQ(staticValue("MenuScript.newLevelNo"), 2);
  EXPECT_EQ(Keys::TruckSelected.get(), 1) << "the bought train stays chosen";
}

TEST_F(MenuRoad, FreshRunToLevelOneCompletionThenNextOpensLevelTwoInTheMenuWhileLevelOneIsLast) {
  ASSERT_NO_FATAL_FAILURE(roadToLevelOneCompletion());
  tap("Canvas/MissionComplete/Box/NextBtn");
  ASSERT_TRUE(until([&] { return scene() == 1; }, 1)) << "level 2 is not in the build list: the menu";
  step(7.2);  // the menu's cover
  EXPECT_EQ(Keys::Next.get(), 1) << "the finished level's number";
  EXPECT_EQ(Keys::TruckSelected.get(), 1) << "the bought train stays chosen";
  // The return routing presses level 2's button, now open: its briefing.
  EXPECT_EQ(shownPanels(), std::vector<std::string>{kBriefing});
  EXPECT_EQ(text(kBriefingText), "Drive Train from Adeliade Railway Station to Alice Springs Railway Station.");
  EXPECT_FALSE(active(std::string(kGrid) + "/Level2/Lock2"));
  EXPECT_EQ(text("Canvas/MenuPanel/Coins/ScoreText"), "2500");

  // Its play button tries level 2's scene, which is missing: the grid comes back.
  tap("Canvas/InstructionPanel/Box/PlayBtn");
  step(3.5);
  EXPECT_EQ(scene(), 1);
  EXPECT_TRUE(logged("MenuScript: build index 3 did not load"));
  EXPECT_EQ(shownPanels(), std::vector<std::string>{kCareer});
}

TEST_F(MenuRoad, MenuButtonOfTheCompletionPanelReturnsToTheMainMenu) {
  ASSERT_NO_FATAL_FAILURE(roadToLevelOneCompletion());
  tap("Canvas/MissionComplete/Box/MenuBtn");
  ASSERT_TRUE(until([&] { return scene() == 1; }, 1));
  step(7.2);  // the menu's cover
  EXPECT_EQ(Keys::Mainmenu.get(), 0);
  EXPECT_EQ(Keys::TruckSelected.get(), 1);
  EXPECT_EQ(shownPanels(), std::vector<std::string>{"Canvas/MenuPanel"});
  EXPECT_EQ(text("Canvas/MenuPanel/Coins/ScoreText"), "2500");
  // The career grid now shows level 2 open.
  ASSERT_NO_FATAL_FAILURE(toCareerGrid());
  EXPECT_FALSE(active(std::string(kGrid) + "/Level2/Lock2"));
  EXPECT_TRUE(active(std::string(kGrid) + "/Level3/Lock3"));
}

// The video offer of locked level 5, by the simulated video's outcome.
struct OfferCase {
  const char* name;
  const char* ads;      // the `ads` command's configuration before the press
  bool unlocked;        // level 5 open afterwards
  bool offerStays;      // the offer panel still up
  bool notice;          // the "no video" notice shown
};

class MenuRoadOffer : public MenuRoad, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(MenuRoadOffer, LockedLevelFiveByVideo) {
  const OfferCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(throughTheSplash());
  step(8);  // past the menu's cover; the rewarded video has loaded long since
  ASSERT_NO_FATAL_FAILURE(toCareerGrid());
  tap(std::string(kGrid) + "/Level5");
  frames(1);
  ASSERT_TRUE(active(kOffer)) << "level 5 is locked: the video offer";
  EXPECT_FALSE(active(kBriefing));

  if (*c.ads) {
    ASSERT_TRUE(exec(std::string("ads ") + c.ads).ok);
  }
  tap("Canvas/playLevelOneTimePanel/Box/WatchVideoBtn");
  step(6);  // the 5 s video, its reward and the 0.1 s delay after it
  EXPECT_EQ(Keys::UnlockedLevel.get(5) == 1, c.unlocked);
  EXPECT_EQ(Keys::Completed.get(4) == 1, c.unlocked);
  EXPECT_EQ(active(kOffer), c.offerStays);
  EXPECT_EQ(active(kNoVideo), c.notice);
  EXPECT_EQ(active(std::string(kGrid) + "/Level5/Lock5"), !c.unlocked);

  if (c.notice) {
    // The notice covers the whole screen; a tap on it closes it.
    tap(kNoVideo);
    frames(1);
    EXPECT_FALSE(active(kNoVideo));
  }
  if (!c.offerStays) {
    tap(std::string(kGrid) + "/Level5");
    frames(1);
  }
  if (c.unlocked) {
    EXPECT_EQ(shownPanels(), std::vector<std::string>{kBriefing}) << "an open level shows its briefing";
    return;
  }
  // Still locked: play it once. The long briefing shows and its play button
  // loads build index 6, missing for now, so the grid comes back.
  ASSERT_TRUE(active(kOffer));
  tap("Canvas/playLevelOneTimePanel/Box/PlayOnceBtn");
  frames(1);
  EXPECT_EQ(shownPanels(), std::vector<std::string>{kBriefing});
  EXPECT_NE(text(kBriefingText).find("Railway Station"), std::string::npos) << text(kBriefingText);
  tap("Canvas/InstructionPanel/Box/PlayBtn");
  frames(1);
  EXPECT_TRUE(active("Canvas/LoadingPanel"));
  step(3.5);
  EXPECT_EQ(scene(), 1);
  EXPECT_TRUE(logged("MenuScript: build index 6 did not load"));
  EXPECT_EQ(shownPanels(), std::vector<std::string>{kCareer});
  EXPECT_EQ(Keys::UnlockedLevel.get(5), 0) << "playing once unlocks nothing";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, MenuRoadOffer,
                         ::testing::Values(OfferCase{"watched", "", true, false, false},
                                           OfferCase{"closed_early", R"({"rewarded":"closed_early"})", false, true,
                                                     false},
                                           OfferCase{"no_fill", R"({"rewarded":"no_fill"})", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuRoad, SecondStartSkipsTheQuestionAndOpensTheMenuAfter17Seconds) {
  ASSERT_NO_FATAL_FAILURE(throughTheSplash());
  ASSERT_TRUE(exec("restart").ok);
  EXPECT_EQ(engine().scenes().activeName(), "Splash");
  EXPECT_EQ(logCount("***** Setting User Consent For Tandem: True *****"), 0) << "a new run's log";
  frames(1);
  EXPECT_FALSE(active(kTerms));
  EXPECT_EQ(logCount("***** Setting User Consent For Tandem: True *****"), 1) << "the stored answer";
  stepTo(16.9);
  EXPECT_EQ(scene(), 0);
  stepTo(17.1);
  EXPECT_EQ(engine().scenes().activeName(), "MainMenu");
  frames(1);
  EXPECT_FALSE(active(kTerms));
  EXPECT_TRUE(active("Canvas/MenuPanel"));
}

TEST_F(MenuRoad, MenuSendsItsPanelEventsAndOpensLinksAndQuits) {
  ASSERT_NO_FATAL_FAILURE(throughTheSplash());
  step(8);
  const std::vector<std::string> events = eventNames();
  EXPECT_EQ(std::count(events.begin(), events.end(), "MainMenu_Screen_Opened"), 1);

  tap("Canvas/MenuPanel/RateBtn");
  tap("Canvas/MenuPanel/MoreGamesBtn");
  ASSERT_TRUE(active("Canvas/MenuPanel/PrivacyBtn")) << "the consent behaviour shows it in the menu";
  tap("Canvas/MenuPanel/PrivacyBtn");
  frames(1);
  ASSERT_TRUE(active(kTerms));
  tap("Canvas/TermsPanel/Box/PolicyBtn");
  frames(1);
  std::vector<std::string> urls;
  for (const DeviceCall& call : run().device().calls("openUrl")) urls.push_back(call.args.at(0));
  EXPECT_EQ(urls, (std::vector<std::string>{"https://store.example.org/apps/railhaven",
                                            "https://store.example.org/developer/railhaven-studio",
                                            "https://railhaven.example.org/privacy#ads"}));
  tap("Canvas/TermsPanel/Box/YesBtn");
  frames(1);
  EXPECT_FALSE(active(kTerms));
  EXPECT_EQ(scene(), 1) << "an answer in the menu loads nothing";

  EXPECT_TRUE(run().device().calls("quit").empty());
  tap("Canvas/MenuPanel/QuitBtn");
  frames(1);
  ASSERT_TRUE(active("Canvas/QuitPanel"));
  tap("Canvas/QuitPanel/Box/YesBtn");
  EXPECT_EQ(run().device().calls("quit").size(), 1u);

  const std::vector<std::string> later = eventNames();
  for (const char* name : {"MainMenu_RateUs_BtnClick", "MainMenu_MoreApps_BtnClick", "MainMenu_PrivacyPlcy_BtnClick",
                           "UserConsent_Panel_Opened", "UserConsent_Panel_Closed", "MainMenu_Exit_Panel_Opened",
                           "MainMenu_Exit_Pnl_Yes_BtnClk"})
    EXPECT_NE(std::find(later.begin(), later.end(), name), later.end()) << name;
}

}  // namespace
}  // namespace rh::test
