// The real "MainMenu" given one bad stored value: each reads as its default
// with one log line that names the key, and no other stored key changes. A
// broken "MainMenu" file: the loader's error, and the scene that asked for
// the menu (the splash at 17 s, a level's menu button) keeps running.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// A stored value as "type:value", so a changed type counts as a change.
using Snapshot = std::map<std::string, std::string>;


class MenuBadInputBase : public GameTest {
 public:
  // The table's checks look at the run from outside the fixture.
  using GameTest::active;
  using GameTest::exec;
  using GameTest::find;
  using GameTest::settings;

  Snapshot snapshot(const std::string& except, const std::string& mirror) const {
    Snapshot out;
    for (const std::string& k : settings().keys()) {
      if (k == except || k == mirror) continue;
      switch (*settings().typeOf(k)) {
        case SettingType::Int: out[k] = "int:" + std::to_string(settings().getInt(k)); break;
        case SettingType::Float: out[k] = "float:" + std::to_string(settings().getFloat(k)); break;
        case SettingType::String: out[k] = "string:" + settings().getString(k); break;
      }
    }
    return out;
  }
  std::vector<std::string> warningsAndErrors() const {
    std::vector<std::string> out;
    for (const LogLine& l : engine().log().lines())
      if (l.level != LogLevel::Debug) out.push_back(l.text);
    return out;
  }
  // A start of the menu as a player meets it: past the 7 s cover, into the garage.
  void visitMenu() {
    ASSERT_TRUE(exec("restart").ok);
    ASSERT_EQ(engine().scenes().activeName(), "MainMenu");
    step(7.5);
    click("Canvas/MenuPanel/PlayBtn");
    step(0.5);
    ASSERT_TRUE(active("TrainSelectionPanel"));
  }
};

struct BadValue {
  const char* name;
  const char* key;
  const char* mirror;  // a key that stores the same choice, or ""
  std::function<void(Settings&)> store;
  std::function<void(MenuBadInputBase&)> check;  // what the player sees: the default
};

class MenuBadInput : public MenuBadInputBase, public ::testing::WithParamInterface<BadValue> {};

TEST_P(MenuBadInput, ReadsAsTheDefaultWithOneLineAndChangesNothingElse) {
  const BadValue& c = GetParam();
  // A menu that has been played: its first start's keys, a profile with a
  // flag, a second train bought and chosen, coins.
  start("MainMenu");
  ASSERT_EQ(run().startError(), "");
  frames(2);
  Keys::KVX_Profile_Shown.set(1);
  Keys::KVX_Player_Country.set(3);
  Keys::TrainPurchased.set(2, 1);
  Keys::TruckSelected.set(2);
  Keys::HighScoreDB.set(4000);
  ASSERT_NO_FATAL_FAILURE(visitMenu());
  const std::vector<std::string> cleanLines = warningsAndErrors();
  const Snapshot before = snapshot(c.key, c.mirror);

  c.store(settings());
  ASSERT_NO_FATAL_FAILURE(visitMenu());
  EXPECT_EQ(snapshot(c.key, c.mirror), before) << "no other stored key changed";
  std::vector<std::string> extra;
  std::vector<std::string> lines = warningsAndErrors();
  for (const std::string& l : lines)
    if (std::find(cleanLines.begin(), cleanLines.end(), l) == cleanLines.end()) extra.push_back(l);
  ASSERT_EQ(extra.size(), 1u) << ::testing::PrintToString(extra);
  EXPECT_NE(extra[0].find(c.key), std::string::npos) << extra[0];
  EXPECT_EQ(lines.size(), cleanLines.size() + 1);
  c.check(*this);
}

const BadValue kBadValues[] = {
    // The garage shows train 0 and so selects it, for the levels and the race.
    {"TruckSelected", "TruckSelected", "SelectedTrain", [](Settings& s) { s.setInt("TruckSelected", 12); },
     [](MenuBadInputBase& t) {
       EXPECT_TRUE(t.active("TrainSelectionPanel/Cards/Card0"));
       EXPECT_EQ(t.settings().getInt("TruckSelected"), 0);
       EXPECT_EQ(t.settings().getInt("SelectedTrain"), 0);
       EXPECT_FALSE(t.active("TrainSelectionPanel/Cards/Card2"));
       EXPECT_TRUE(t.active("TrainSelectionPanel/NextBtn")) << "train 0 is owned";
       const Answer cam = t.exec("get TrainSelectionArea/GarageCamera SmoothFollow_trainSelection_new.train_no");
       ASSERT_TRUE(cam.ok) << cam.error;
       EXPECT_EQ(*cam.value, 0) << "the garage camera looks at the train the panel shows";
     }},
    {"KVX_Player_Country", "KVX_Player_Country", "", [](Settings& s) { s.setInt("KVX_Player_Country", -1); },
     [](MenuBadInputBase& t) {
       const Answer flag = t.exec("get Canvas/MenuPanel/Profile/Flag Image.sprite");
       ASSERT_TRUE(flag.ok) << flag.error;
       EXPECT_EQ(*flag.value, "flags/usa") << "flag 0";
       EXPECT_TRUE(t.find("Canvas/MenuPanel/Profile/Flag")->activeSelf());
     }},
    {"LastDateTime", "LastDateTime", "", [](Settings& s) { s.setString("LastDateTime", "yesterday"); },
     [](MenuBadInputBase& t) {
       EXPECT_FALSE(t.active("Canvas/DailyRwdPanel")) << "as on a first start: no reward yet";
       const std::string stored = t.settings().getString("LastDateTime");
       EXPECT_EQ(stored.size(), 19u) << stored;
       EXPECT_EQ(stored[10], 'T') << stored;
     }},
    {"SoundStatus", "Sound Status", "", [](Settings& s) { s.setString("Sound Status", "maybe"); },
     [](MenuBadInputBase& t) {
       EXPECT_EQ(t.settings().getString("Sound Status"), "True");
       EXPECT_TRUE(t.find("Canvas/SettingsPanel/Box/Sound/Switch/SondONBtn")->activeSelf());
       EXPECT_FALSE(t.find("Canvas/SettingsPanel/Box/Sound/Switch/SondOffBtn")->activeSelf());
     }},
    {"LanguageSet", "LanguageSet", "", [](Settings& s) { s.setInt("LanguageSet", 7); },
     [](MenuBadInputBase& t) {
       EXPECT_EQ(t.settings().getInt("LanguageSet"), 0);
       EXPECT_TRUE(t.find("Canvas/MenuPanel/Logo/English")->activeSelf());
       EXPECT_FALSE(t.find("Canvas/MenuPanel/Logo/Chinese")->activeSelf());
     }},
};

INSTANTIATE_TEST_SUITE_P(Keys, MenuBadInput, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

// The real menu with one field of the wrong type.
class BrokenMainMenu : public MenuBadInputBase {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const std::filesystem::path file = assetsDir() / "scenes" / "main_menu.json";
    Json scene = Json::parse(readBytes(file));
    for (Json& o : scene["objects"])
      if (o["name"] == "Menu")
        for (Json& comp : o["components"])
          if (comp["type"] == "MenuScript") comp["fields"]["LevelCounter"] = "three";
    writeBytes(file, scene.dump());
  }
  bool loaderError() const {
    for (const std::string& l : warningsAndErrors())
      if (l.find("Scene 'MainMenu' (scenes/main_menu.json) failed to load") != std::string::npos &&
          l.find("LevelCounter") != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(BrokenMainMenu, SplashStaysWhenItsLoadAt17SecondsFails) {
  beforeLoad([] {
    Keys::TermsShown.set(1);
    Keys::userConsent.set(1);
  });
  start("0");
  ASSERT_EQ(run().startError(), "");
  step(17.5);
  EXPECT_TRUE(loaderError()) << ::testing::PrintToString(warningsAndErrors());
  EXPECT_EQ(engine().scenes().activeName(), "Splash");
  EXPECT_TRUE(active("Canvas/Background"));
  step(1);
  EXPECT_EQ(engine().scenes().activeName(), "Splash");
}

TEST_F(BrokenMainMenu, LevelStaysWhenItsMenuButtonCannotLoadTheMenu) {
  start("Level1");
  ASSERT_EQ(run().startError(), "");
  step(2);
  ASSERT_TRUE(exec("call GameMaster GameMaster Menu_Click").ok);
  frames(2);
  EXPECT_TRUE(loaderError()) << ::testing::PrintToString(warningsAndErrors());
  EXPECT_EQ(engine().scenes().activeName(), "Level1");
  ASSERT_NE(find("GameMaster"), nullptr);
  const double before = engine().clock().time();
  step(1);
  EXPECT_NEAR(engine().clock().time() - before, 1.0, 0.02) << "the level runs on";
}

}  // namespace
}  // namespace rh::test
