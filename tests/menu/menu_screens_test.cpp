/*
 * Exercises the small scripts behind the menu's screens: the loading animation, a timed panel,
 * language switching, a delayed button and number labels. The tests load a tiny JSON scene that
 * names scripts by type and points their fields at other objects by path, then move the engine on
 * with frames or step and read the components back. Timed behaviour is checked just before and
 * just after the moment it is due, so step lengths and expectations must change together. Values
 * the scripts read come from Keys and from MenuScript's static level number.
 */
#include <string>

#include "menu/button_guards.h"
#include "menu/loading_screens.h"
#include "menu/menu_script.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using MenuScreensTest = GameTest;

// The panel starts inactive so that a test picks the moment of tick 1 by showing it. The bar and
// the text are its children, found through the two path fields.
constexpr const char* kLoadingPanel = R"({"objects": [{"name": "Loading", "active": false,
  "components": [{"type": "levelLoadingMenuStart", "fields": {"slider": "Loading/Bar", "loadingTxt": "Loading/Txt"}}],
  "children": [{"name": "Bar", "components": [{"type": "Scrollbar"}]},
               {"name": "Txt", "components": [{"type": "Text", "fields": {"text": "Loading"}}]}]}]})";

// Ticks run every 0.07 s from the frame the panel is shown; tick k has run
// (k - 1) * 0.07 s later, so half a tick after that the text is tick k's.
double afterTick(int k) { return (k - 1) * 0.07 + 0.035; }

// The text changes on ticks 3, 6, 9 and 12, and from tick 12 it repeats what tick 3 began. The
// dotted texts are padded with spaces to one length, so the trailing blanks in the cases matter.
TEST_F(MenuScreensTest, LoadingDotsCycleEveryNineTicks) {
  load(kLoadingPanel);
  frames(1);
  find("Loading")->setActive(true);
  const struct {
    int tick;
    const char* text;
  } cases[] = {{2, "Loading"}, {3, "Loading . .  "}, {5, "Loading . .  "}, {6, "Loading . . ."},
               {9, "Loading .    "}, {11, "Loading .    "}, {12, "Loading . .  "}, {15, "Loading . . ."}};
  double elapsed = 0;
  for (const auto& c : cases) {
    // step takes a duration, not a point in time, so the time already run is taken off: from tick
    // 2 (0.105 s) to tick 3 (0.175 s) it steps 0.07 s.
    step(afterTick(c.tick) - elapsed);
    elapsed = afterTick(c.tick);
    EXPECT_EQ(component<Text>("Loading/Txt").text(), c.text) << "tick " << c.tick;
  }
}

// A tick adds 1/50 = 0.02, so tick 25 gives 0.5; the 0.021 tolerance allows one tick either way.
TEST_F(MenuScreensTest, LoadingBarFillsIn50TicksAndStartsAgain1point2SecondsLater) {
  load(kLoadingPanel);
  frames(1);
  find("Loading")->setActive(true);
  auto& panel = component<levelLoadingMenuStart>("Loading");
  auto& bar = component<Scrollbar>("Loading/Bar");
  step(afterTick(25));
  EXPECT_NEAR(bar.value(), 0.5f, 0.021f);
  EXPECT_FALSE(panel.LoadStartbool);
  step(afterTick(51) - afterTick(25));
  EXPECT_FLOAT_EQ(bar.value(), 1.0f);
  EXPECT_TRUE(panel.LoadStartbool);
  EXPECT_FALSE(panel.Loadinit);
  // Still full until the restart; then it fills again from 0.
  step(1.0);
  // 4.535 s have now passed. Tick 50 fell at 3.43 s and tick 51 at 3.5 s, so a restart 1.2 s later
  // is due at 4.63 s or 4.7 s; the next step ends at 4.885 s, beyond both.
  EXPECT_FLOAT_EQ(bar.value(), 1.0f);
  step(0.35);
  EXPECT_FALSE(panel.LoadStartbool);
  EXPECT_TRUE(panel.Loadinit);
  EXPECT_LT(bar.value(), 0.1f);
}

TEST_F(MenuScreensTest, LoadingPanelShownAgainTicksAtTheSameRate) {
  load(kLoadingPanel);
  frames(1);
  find("Loading")->setActive(true);
  step(0.3);
  find("Loading")->setActive(false);
  find("Loading")->setActive(true);
  // Read after the second show, so the difference counts only the ticks of the next 0.7 s: 10 *
  // 0.02 = 0.2, where a doubled series would add 0.4.
  const float before = component<Scrollbar>("Loading/Bar").value();
  step(0.7);
  // Ten ticks of one series; two series side by side would make twenty.
  EXPECT_NEAR(component<Scrollbar>("Loading/Bar").value() - before, 0.2f, 0.021f);
}

TEST_F(MenuScreensTest, TimedPanelClosesInRealTimeEvenWhenTheGameIsStopped) {
  load(R"({"objects": [{"name": "RacePanel",
    "components": [{"type": "DisableRaceModeLoadingPanel", "fields": {"timeDelay": 2.0}}]}]})");
  // With game time at a standstill, only a delay counted in real time can end. The checks at 1.9 s
  // and 2.1 s enclose the 2 s delay.
  engine().clock().setTimeScale(0);
  step(1.9);
  EXPECT_TRUE(active("RacePanel"));
  step(0.2);
  EXPECT_FALSE(active("RacePanel"));
}

TEST_F(MenuScreensTest, LanguageLabelsAndObjectsFollowTheSettingEachFrame) {
  load(R"({"objects": [
    {"name": "Title", "components": [{"type": "Text"},
      {"type": "LanguageLabel", "fields": {"EnglishText": "PLAY", "ChineseText": "开始"}}]},
    {"name": "Flags", "components": [{"type": "LanguageObjects",
      "fields": {"English_Object": "Flags/En", "Chinese_Object": "Flags/Zh"}}],
     "children": [{"name": "En", "active": false}, {"name": "Zh"}]}]})");
  // The scene starts with the Chinese flag shown and the English one hidden, so even the first
  // case has to switch both. The value 7 shows that a setting other than 0 and 1 is displayed as
  // Chinese by these scripts.
  const struct {
    int setting;
    const char* text;
    bool chinese;
  } cases[] = {{0, "PLAY", false}, {1, "开始", true}, {0, "PLAY", false}, {7, "开始", true}};
  for (const auto& c : cases) {
    Keys::LanguageSet.set(c.setting);
    frames(1);
    EXPECT_EQ(component<Text>("Title").text(), c.text) << c.setting;
    EXPECT_EQ(active("Flags/Zh"), c.chinese) << c.setting;
    EXPECT_EQ(active("Flags/En"), !c.chinese) << c.setting;
  }
}

TEST_F(MenuScreensTest, GuardedButtonIgnoresTheFirstSecondAfterItIsShown) {
  load(R"({"objects": [{"name": "Play", "active": false,
    "components": [{"type": "Button"}, {"type": "StartAndStopButtonsStats"}]}]})");
  frames(1);
  auto& button = component<Button>("Play");
  find("Play")->setActive(true);
  EXPECT_FALSE(button.interactable());
  step(0.95);
  EXPECT_FALSE(button.interactable());
  step(0.1);
  EXPECT_TRUE(button.interactable());

  // Hidden: off at once. Hidden and shown again before the second is out,
  // it waits a full second from the new show, not the rest of the old one.
  find("Play")->setActive(false);
  EXPECT_FALSE(button.interactable());
  find("Play")->setActive(true);
  step(0.5);
  find("Play")->setActive(false);
  step(0.2);
  find("Play")->setActive(true);
  // Counted from the first show, the button was hidden at 0.5 s and shown again at 0.7 s, and it
  // is now 1.3 s. A timer left over from the first show would have ended at 1.0 s; the new one
  // ends at 1.7 s, before the last check at 1.75 s.
  step(0.6);
  EXPECT_FALSE(button.interactable());
  step(0.45);
  EXPECT_TRUE(button.interactable());
}

TEST_F(MenuScreensTest, LabelsShowLevelNumbersAndTheCoinBalance) {
  beforeLoad([] { MenuScript::selectedLevelNum = 7; });
  load(R"({"objects": [
    {"name": "Level", "components": [{"type": "Text"}, {"type": "ShowLevelNo"}]},
    {"name": "Current", "components": [{"type": "Text"}, {"type": "ShowCurrentLevel"}]},
    {"name": "Stunt", "components": [{"type": "Text"}, {"type": "ShowStuntLevelNo"}]},
    {"name": "Coins", "components": [{"type": "Text"}, {"type": "ShowNoOfCoins"}]}]})");
  // Written after the load but before the first frame, so the labels pass only if they read the
  // keys once frames run.
  Keys::StuntSelectedLevel.set(4);
  Keys::HighScoreDB.set(12500);
  frames(1);
  EXPECT_EQ(component<Text>("Level").text(), "LEVEL NO : 7");
  EXPECT_EQ(component<Text>("Current").text(), "Level No: 5");
  EXPECT_EQ(component<Text>("Stunt").text(), "LEVEL NO : 4");
  EXPECT_EQ(component<Text>("Coins").text(), "12500");

  // Only the coins follow later changes.
  Keys::StuntSelectedLevel.set(6);
  // A negative balance is shown with its sign, not held at zero.
  Keys::HighScoreDB.set(-300);
  frames(1);
  EXPECT_EQ(component<Text>("Current").text(), "Level No: 5");
  EXPECT_EQ(component<Text>("Coins").text(), "-300");
  EXPECT_TRUE(exec("call Coins ShowNoOfCoins ChechCash").ok);
  EXPECT_EQ(component<Text>("Coins").text(), "-300");
}

}  // namespace
}  // namespace rh::test
