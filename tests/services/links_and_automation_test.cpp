/*
 * Tests text links, a message that hides itself, and the automation commands for events and ads.
 * Link clicks are raised directly on the text component and judged by the calls that reach the
 * headless device, so no browser is involved. The command tests check both the answers and the
 * error texts. The last one starts with damaged configuration files and expects named complaints
 * in the log and working ads.
 */
#include "backends/headless/headless_device.h"
#include "services/achivement_msg.h"
#include "services/links.h"
#include "tests/services/services_fixture.h"

namespace rh::test {
namespace {

using LinksTest = ServicesTest;

// hyperlinkURL holds a key into the links of the build settings, not an address. The name privacy
// appears twice with different keys, which shows which entry wins.
constexpr const char* kLabel = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"},
      {"type": "HrefManager", "fields": {"hyperLinkDetails": [
         {"hyperlinkName": "privacy", "hyperlinkURL": "privacy"},
         {"hyperlinkName": "privacy", "hyperlinkURL": "rateUs"},
         {"hyperlinkName": "local", "hyperlinkURL": "notWeb"},
         {"hyperlinkName": "ghost", "hyperlinkURL": "noSuchLink"}]}}]}]}
]})";

TEST_F(LinksTest, OpensTheFirstMatchingWebLinkOnlyThroughTheDevice) {
  // The build settings gain one link that is not http(s).
  Json build = Json::parse(readBytes(defaultAssetsDir() / "config" / "build_settings.json"));
  build["links"]["notWeb"] = "file:///etc/passwd";
  load(kLabel);
  // A run must exist before its assets folder can be asked for, hence the load above. The path is
  // copied, the settings file is replaced, and start() comes after that so that the added link is
  // there.
  const std::filesystem::path assets = run().options().assetsDir;
  writeBytes(assets / "config" / "build_settings.json", build.dump());
  start("Test");
  frames(2);
  const struct { const char* name; const char* opened; bool warned; } cases[] = {
      {"privacy", "https://railhaven.example.org/privacy", false},  // the first of two entries
      {"Privacy", nullptr, false},                                  // names are case-sensitive: nothing
      {"local", nullptr, true},                                     // not http(s): refused
      {"ghost", nullptr, true},                                     // no such build setting
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Device calls and log lines are cleared for each case, otherwise the page opened by the first
    // one would count for the rest.
    run().device().reset();
    engine().log().clear();
    component<Text>("Canvas/Label").onLinkClick.invoke(engine(), c.name);
    EXPECT_TRUE(logged(std::string("Click on the ") + c.name));
    const std::vector<DeviceCall> opened = run().device().calls("openUrl");
    if (c.opened) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].args[0], c.opened);
    } else {
      EXPECT_TRUE(opened.empty());
    }
    // The warning is the game's own fixed text; the link's name follows on a debug line.
    bool exactWarning = false;
    // Compares the whole line, so a message that merely contains these words does not count as the
    // warning.
    for (const LogLine& l : engine().log().lines()) exactWarning |= l.text == "Can not open link";
    EXPECT_EQ(exactWarning, c.warned);
  }
}

TEST_F(LinksTest, AchievementMessageHidesTwoAndAHalfSecondsAfterEachShowing) {
  load(R"({"objects": [{"name": "Msg", "components": [{"type": "AchivementMsg", "fields": {"AchivementInformer": "Msg"}}]}]})");
  // The second pass shows that the delay starts again on activation: 2.4 s is just short of 2.5 s,
  // and 2.6 s is past it.
  for (int showing = 0; showing < 2; ++showing) {
    step(2.4);
    EXPECT_TRUE(active("Msg"));
    step(0.2);
    EXPECT_FALSE(active("Msg"));
    find("Msg")->setActive(true);
  }
}

using ServicesAutomationTest = ServicesTest;

TEST_F(ServicesAutomationTest, EventsAnswersTheLastEventsAndAdsRefusesBadInput) {
  load(kServicesScene);
  step(1.5);
  for (const char* op : {"MenuScreenOpen", "MenuScreenClose", "ModeSelectionOpen", "ModeSelectionClose",
                         "TrainSelectionOpen", "TrainSelectionClose"})
    ASSERT_TRUE(exec(std::string("call Listener LumenListener ") + op).ok);
  // Six events were sent and five are asked for, so the first, from MenuScreenOpen, drops out. The
  // answer runs from oldest to newest.
  const Answer a = exec("events 5");
  ASSERT_TRUE(a.ok);
  ASSERT_EQ(a.value->size(), 5u);
  EXPECT_EQ((*a.value)[0]["name"], "MainMenu_Screen_Closed");
  EXPECT_EQ((*a.value)[4]["name"], "TrainSelection_Screen_Closed");
  EXPECT_EQ((*a.value)[4]["sdk"], "Lumen");
  EXPECT_TRUE((*a.value)[4].contains("utc"));

  const struct { const char* command; const char* error; } bad[] = {
      {R"(ads {"rewarded": "maybe"})", "expected watched, closed_early or no_fill"},
      {R"(ads {"rewarded": {"fill": 2}})", "rewarded.fill"},
      {R"(ads {"sparkles": 1})", "unknown key 'sparkles'"},
      {R"(ads {"remote": {"InterDelay": 20}})", "remote values are text"},
      {"ads [1]", "expected an object"},
  };
  for (const auto& b : bad) {
    const Answer r = exec(b.command);
    EXPECT_FALSE(r.ok) << b.command;
    // Looks for a part of the message, so the wording around the key or the expected values may
    // change.
    EXPECT_NE(r.error.find(b.error), std::string::npos) << r.error;
  }
  EXPECT_FALSE(exec("app sleep").ok);
}

TEST_F(ServicesAutomationTest, BrokenConfigurationFilesNameTheFileAndKeyAndKeepDefaults) {
  // One value of the wrong type and one unknown key in the same file: both must be reported, so
  // the first problem does not end the check. The second file is not JSON at all.
  writeBytes(dataDir() / "sdk.json", R"({"rewarded": {"latency": "slow"}, "colour": 3})");
  writeBytes(dataDir() / "remote_config.json", "{ not json");
  load(kServicesScene);
  const std::string sdk = (dataDir() / "sdk.json").string();
  EXPECT_TRUE(logged(sdk + ": key 'rewarded.latency': expected a number, got string; the default is used"));
  EXPECT_TRUE(logged(sdk + ": unknown key 'colour' is ignored"));
  EXPECT_TRUE(logged((dataDir() / "remote_config.json").string() + ": not valid JSON"));
  EXPECT_EQ(layer().config().formats[size_t(AdFormat::Rewarded)].latency, 0.8) << "the shipped file's value stands";
  // Despite both broken files the ads start and a rewarded ad becomes available.
  startAds();
  EXPECT_TRUE(ads().IsRewardedVideoAvailable());
}

}  // namespace
}  // namespace rh::test
