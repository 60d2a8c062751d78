/*
 * Drives the device and static text commands through exec and compares each Answer with the state
 * that C++ code reads. Every test loads a one-object scene first. Values then travel in both
 * directions: a command writes what C++ reads back, or C++ acts and a command reports it. The
 * refusal tests put a known value in place before the bad lines and check at the end that it is
 * still there.
 */
#include <string>

#include "menu/menu_script.h"
#include "platform/device/device.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using DeviceCommandTest = GameTest;
// The object declares no components, so nothing in the scene adds device calls to the list that is
// later compared whole.
constexpr const char* kEmpty = R"({"objects": [{"name": "Root"}]})";

TEST_F(DeviceCommandTest, LanguageAndTimeReachTheGame) {
  load(kEmpty);
  // The name holds a space and brackets, so the command has to take the rest of the line rather
  // than one word.
  ASSERT_TRUE(exec("device language Chinese (Simplified)").ok);
  EXPECT_EQ(engine().device().systemLanguage(), "Chinese (Simplified)");

  // The second row leaves out the seconds, which then read as 0. The third is a real day because
  // 2024 is a leap year.
  const struct {
    const char* text;
    LocalDateTime expected;
  } times[] = {{"2024-06-02T08:30:15", {2024, 6, 2, 8, 30, 15}},
               {"2024-12-31T23:59", {2024, 12, 31, 23, 59, 0}},
               {"2024-02-29T00:00:00", {2024, 2, 29, 0, 0, 0}}};
  for (const auto& t : times) {
    const Answer a = exec(std::string("device time ") + t.text);
    ASSERT_TRUE(a.ok) << t.text << ": " << a.error;
    EXPECT_EQ(engine().device().localDateTime(), t.expected) << t.text;
  }
}

TEST_F(DeviceCommandTest, BadInputIsRefusedAndChangesNothing) {
  load(kEmpty);
  // None of the refused lines below contains this time, so even a partly applied one would show in
  // the final comparison.
  ASSERT_TRUE(exec("device time 2024-06-02T08:30:00").ok);
  // Some rows are well formed but name no real moment: 2023 has no 29 February, and hour 24 is
  // refused. A space instead of the T splits the value into two words, so that row fails on the
  // extra word.
  const struct {
    const char* line;
    const char* error;  // inside the answer's error
  } cases[] = {{"device time yesterday", "'yesterday' is not a local date-time"},
               {"device time 2023-02-29T10:00:00", "is not a local date-time"},
               {"device time 2024-13-01T10:00:00", "is not a local date-time"},
               {"device time 2024-06-01T24:00:00", "is not a local date-time"},
               {"device time 2024-06-01 10:00:00", "unexpected"},
               {"device time", "missing date-time"},
               {"device language", "missing language name"},
               {"device calls beep", "unknown call kind 'beep' (known: vibrate, openUrl, quit"},
               {"device colour", "expected language, time or calls"}};
  for (const auto& c : cases) {
    const Answer a = exec(c.line);
    EXPECT_FALSE(a.ok) << c.line;
    EXPECT_NE(a.error.find(c.error), std::string::npos) << c.line << ": " << a.error;
  }
  // The extra parentheses keep the macro from splitting the braced value at its commas.
  EXPECT_EQ(engine().device().localDateTime(), (LocalDateTime{2024, 6, 2, 8, 30, 0}));
}

TEST_F(DeviceCommandTest, CallsListTheGameFacingCallsInOrderAndFilterByKind) {
  load(kEmpty);
  Device& d = engine().device();
  d.vibrate();
  (void)d.systemLanguage();  // a query: not listed
  d.openUrl("https://example.org/privacy");
  d.setScreenSleep(false);
  d.setActivityIndicator(true, 2);
  d.vibrate();

  const Answer all = exec("device calls");
  ASSERT_TRUE(all.ok) << all.error;
  // The text can be compared whole because the keys come out in alphabetical order, args before
  // kind. Arguments are listed as strings, so false and 2 appear in quotes.
  EXPECT_EQ(all.value->dump(),
            R"([{"args":[],"kind":"vibrate"},{"args":["https://example.org/privacy"],"kind":"openUrl"},)"
            R"({"args":["false"],"kind":"setScreenSleep"},{"args":["true","2"],"kind":"setActivityIndicator"},)"
            R"({"args":[],"kind":"vibrate"}])");
  const Answer vibrate = exec("device calls vibrate");
  ASSERT_TRUE(vibrate.ok);
  EXPECT_EQ(vibrate.value->size(), 2u);
  // A known kind that was not called answers ok with an empty list, while an unknown kind such as
  // beep is an error.
  const Answer quit = exec("device calls quit");
  ASSERT_TRUE(quit.ok);
  EXPECT_TRUE(quit.value->empty());
}

using StaticCommandTest = GameTest;

TEST_F(StaticCommandTest, GetAndSetRegisteredStatics) {
  load(kEmpty);
  ASSERT_TRUE(exec("static set MenuScript.lvl_Index 7").ok);
  EXPECT_EQ(int(MenuScript::lvl_Index), 7);
  ASSERT_TRUE(exec("static set MenuScript.isOpenLevelScreen true").ok);
  EXPECT_TRUE(bool(MenuScript::isOpenLevelScreen));
  // This direction is written in C++ and read by the command, so get is not checked merely against
  // set.
  MenuScript::newLevelNo = 12;
  const Answer got = exec("static get MenuScript.newLevelNo");
  ASSERT_TRUE(got.ok) << got.error;
  EXPECT_EQ(*got.value, 12);
  // These names check only that statics of several classes can be reached; their values are not
  // compared.
  for (const char* name : {"GameMaster.ShowingLevelStartingAdbool", "RaceManager.FromRaceMode",
                           "VideoForTrialReward.saveTrainIndex", "MenuScript.goBacktoCareerLevelSelection"})
    EXPECT_TRUE(exec(std::string("static get ") + name).ok) << name;
}

TEST_F(StaticCommandTest, UnknownNamesAndUnfitValuesAreRefused) {
  load(kEmpty);
  // The quoted "three" below is valid JSON but a string, so it gets past parsing and is refused
  // only when it meets this number.
  MenuScript::lvl_Index = 3;
  const struct {
    const char* line;
    const char* error;
  } cases[] = {{"static get MenuScript.nothing", "unknown static 'MenuScript.nothing' (known: "},
               {"static set MenuScript.lvl_Index \"three\"", "static 'MenuScript.lvl_Index' refused the value"},
               {"static set MenuScript.lvl_Index", "missing JSON value"},
               {"static peek MenuScript.lvl_Index", "expected get or set"}};
  for (const auto& c : cases) {
    const Answer a = exec(c.line);
    EXPECT_FALSE(a.ok) << c.line;
    EXPECT_NE(a.error.find(c.error), std::string::npos) << c.line << ": " << a.error;
  }
  // The list is not narrowed to the class that was asked for: a question about Nope still names
  // the statics of MenuScript.
  EXPECT_NE(exec("static get Nope.x").error.find("MenuScript.lvl_Index"), std::string::npos) << "the known names are listed";
  EXPECT_EQ(int(MenuScript::lvl_Index), 3) << "a refused value leaves the static as it was";
}

}  // namespace
}  // namespace rh::test
