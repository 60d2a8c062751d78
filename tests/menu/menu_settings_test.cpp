// The menu's sound and vibration switches, coin videos and links.
#include "progress/keys.h"
#include "tests/menu/menu_scene.h"

namespace rh::test {
namespace {

using Panels = std::vector<std::string>;
// The expected lists are compared as vectors, so they must keep this order. Music is no settings
// face, but listing it here lets one comparison cover the switches and the music together.
const std::initializer_list<const char*> kFaces = {"Canvas/Settings/SoundOff", "Canvas/Settings/SoundOn",
                                                   "Canvas/Settings/VibOff", "Canvas/Settings/VibOn", "Music"};

using MenuSettingsTest = MenuTest;

// The stored switches at menu start; a value that is neither "True" nor
// "False" counts as absent.
TEST_F(MenuSettingsTest, StartUpAppliesTheStoredSwitches) {
  // The two settings vary independently, and a null pointer leaves a key unwritten. The After
  // columns are what the keys hold once the menu has started, so a missing or bad value is
  // expected to be stored as "True".
  struct Case {
    const char* sound;      // nullptr: absent
    const char* vibration;  // nullptr: absent
    const char* soundAfter;
    const char* vibrationAfter;
    Panels faces;
    bool warning;
  } cases[] = {
      {nullptr, nullptr, "True", "True", {"Canvas/Settings/SoundOn", "Canvas/Settings/VibOn", "Music"}, false},
      {"", "False", "True", "False", {"Canvas/Settings/SoundOn", "Canvas/Settings/VibOff", "Music"}, false},
      {"False", "True", "False", "True", {"Canvas/Settings/SoundOff", "Canvas/Settings/VibOn"}, false},
      {"maybe", "sometimes", "True", "True", {"Canvas/Settings/SoundOn", "Canvas/Settings/VibOn", "Music"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound ? c.sound : "absent");
    // The raw strings are written before the menu starts, because start-up is what reads and
    // repairs them.
    loadMenu(false, "", [&c, this] {
      if (c.sound) settings().setString("Sound Status", c.sound);
      if (c.vibration) settings().setString("Vibration", c.vibration);
    });
    // The faces are children of the settings panel, so it is opened before they are looked at.
    find("Canvas/Settings")->setActive(true);
    EXPECT_EQ(shown(kFaces), c.faces);
    EXPECT_EQ(Keys::SoundStatus.get(), c.soundAfter);
    EXPECT_EQ(Keys::Vibration.get(), c.vibrationAfter);
    // Only an unusable sound value is reported: "maybe" logs the line, while "sometimes" in the
    // same case must leave no trace.
    EXPECT_EQ(logged("is neither \"True\" nor \"False\""), c.warning);
    EXPECT_EQ(logged("\"sometimes\""), false) << "a bad vibration value reads as on without a line";
  }
}

// The press writes the setting; the faces and the music follow in the next frame.
TEST_F(MenuSettingsTest, SoundSwitchFollowsTheSettingNextFrame) {
  // The press that turns the sound off is silent and the one that turns it back on clicks, so two
  // presses give one click in total.
  struct Case {
    int presses;
    const char* after;
    Panels faces;
    size_t clicks;
  } cases[] = {
      {1, "False", {"Canvas/Settings/SoundOff"}, 0},
      {2, "True", {"Canvas/Settings/SoundOn", "Music"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    loadMenu(false, "", [] { Keys::SoundStatus.set("True"); });
    find("Canvas/Settings")->setActive(true);
    // Hidden so that the expected lists hold nothing but the sound face and the music.
    find("Canvas/Settings/VibOn")->setActive(false);
    const size_t before = clicks();
    // No frame runs between the presses, so the second must flip the value the first has just
    // stored; the faces only ever see the final one.
    for (int i = 0; i < c.presses; ++i) menu().SoundBtn_Click();
    EXPECT_EQ(Keys::SoundStatus.get(), c.after);
    frames(1);
    EXPECT_EQ(shown(kFaces), c.faces);
    EXPECT_EQ(clicks() - before, c.clicks);
  }
}

// No frame runs between a press and its checks: unlike the sound switch, this handler changes the
// face itself. A fresh menu reads vibration as on, so the first press gives "False".
TEST_F(MenuSettingsTest, VibrationSwitchFlipsAndShowsItsFace) {
  loadMenu();
  find("Canvas/Settings")->setActive(true);
  menu().VibrationBtn_Click();
  EXPECT_EQ(Keys::Vibration.get(), "False");
  EXPECT_EQ(shown({"Canvas/Settings/VibOff", "Canvas/Settings/VibOn"}), Panels{"Canvas/Settings/VibOff"});
  menu().VibrationBtn_Click();
  EXPECT_EQ(Keys::Vibration.get(), "True");
  EXPECT_EQ(shown({"Canvas/Settings/VibOff", "Canvas/Settings/VibOn"}), Panels{"Canvas/Settings/VibOn"});
}

// Coins for a watched video: 200, or 400 from the daily reward panel.
TEST_F(MenuSettingsTest, RewardedVideosPayCoinsOnlyWhenWatched) {
  // The balance starts at 1000, so a watched video ends at 1200, or at 1400 for the double one.
  // Closing early pays nothing and stays quiet; having no video to show pays nothing but opens the
  // notice.
  struct Case {
    const char* op;
    const char* outcome;  // "": no ad facade
    int coins;
    bool notice;
  } cases[] = {
      {"RewardedVideoButton", "watched", 1200, false},
      {"Double_RewardedVideoButton", "watched", 1400, false},
      {"RewardedVideoButton", "closed_early", 1000, false},
      {"Double_RewardedVideoButton", "no_fill", 1000, true},
      {"RewardedVideoButton", "", 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.outcome);
    const bool facade = *c.outcome != 0;
    loadMenu(true, "", [] { Keys::HighScoreDB.set(1000); });
    if (facade) {
      // The outcome is set before the ads start up, and two seconds pass before the press. For the
      // first case the command reads ads {"rewarded": {"outcome": "watched"}}.
      ASSERT_TRUE(exec(std::string(R"(ads {"rewarded": {"outcome": ")") + c.outcome + R"("}})").ok);
      ads().initialize(true);
      step(2);
    } else {
      // Emptied after the load and before the press, so the handler finds no facade; it must then
      // log a line and leave the coins alone.
      AdsManagerWrapper::Instance = Ref<AdsManagerWrapper>();  // as in a menu loaded without the splash
    }
    ASSERT_TRUE(exec(std::string("call Menu MenuScript ") + c.op).ok);
    step(6);
    EXPECT_EQ(Keys::HighScoreDB.get(), c.coins);
    // The label is compared as well as the key, so a payment must also reach the score on the main
    // panel.
    EXPECT_EQ(component<Text>("Canvas/Main/Score").text(), std::to_string(c.coins));
    if (facade) {
      EXPECT_EQ(active("Services/NoVideo"), c.notice);
    } else {
      EXPECT_TRUE(logged("no rewarded video without the ad facade"));
    }
  }
}

// Links open through the device; share pages only on the phones.
TEST_F(MenuSettingsTest, LinksOpenTheBuildSettingsPages) {
  // On Android the share page gets the store address percent-encoded, a colon as %3A and a slash
  // as %2F, so that it stays one query value. On iPhone that parameter is left empty. The last
  // four handlers are run on the desktop, where they still open their page.
  struct Case {
    const char* op;
    const char* platform;
    const char* url;  // "" : nothing opens
  } cases[] = {
      {"FBBtn_Click", "Android", "https://social.example.org/share?u=https%3A%2F%2Fstore.example.org%2Fapps%2Frailhaven"},
      {"FBBtn_Click", "iPhone", "https://social.example.org/share?u="},
      {"FBBtn_Click", "Desktop", ""},
      {"g_plusBtn_Click", "Android", "https://circle.example.org/share?url=https%3A%2F%2Fstore.example.org%2Fapps%2Frailhaven"},
      {"TwitterBtn_Click", "iPhone", "https://micro.example.org/intent?text=Railhaven&url="},
      {"ShowingPrivacyPolicyLink", "Desktop", "https://railhaven.example.org/privacy"},
      {"OpenPrivacyPolicy", "Desktop", "https://railhaven.example.org/privacy#ads"},
      {"RateUs", "Desktop", "https://store.example.org/apps/railhaven"},
      {"moreGames", "Desktop", "https://store.example.org/developer/railhaven-studio"},
  };
  // One menu serves the whole table, so the handlers have to look up the platform name at the
  // press, not keep the one from start-up.
  loadMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " on " + c.platform);
    run().device().setPlatformName(c.platform);
    // Device calls pile up from case to case, so a case is judged by how many it adds: none, or
    // exactly one with the address as its only argument.
    const size_t before = deviceCalls("openUrl").size();
    ASSERT_TRUE(exec(std::string("call Menu MenuScript ") + c.op).ok);
    const std::vector<DeviceCall> calls = deviceCalls("openUrl");
    if (*c.url == 0) {
      EXPECT_EQ(calls.size(), before);
    } else {
      ASSERT_EQ(calls.size(), before + 1);
      EXPECT_EQ(calls.back().args, std::vector<std::string>{c.url});
    }
  }
  EXPECT_FALSE(logged("Can not open link"));
}

}  // namespace
}  // namespace rh::test
