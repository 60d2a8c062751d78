/*
 * Checks three behaviours that show or hide things as a scene starts: a panel that remembers being
 * dismissed, a hint that depends on a stored value, and a switch for a list of triggers. Tests of
 * stored values start the scene, write the setting and start the scene again, so that the second
 * start reads it.
 */
#include <string>

#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using HintTest = GameTest;

std::string panelScene(int type) {
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Hint", "children": [{"name": "Text"}]},
    {"name": "Close", "components": [{"type": "Image"}, {"type": "Button"},
      {"type": "Turtorial", "fields": {"type": )" + std::to_string(type) + R"(, "Name": "HintSeen", "TutorialPanel": "Canvas/Hint"}}]}]}]})";
}

TEST_F(HintTest, OneTimePanelGoesForGoodOnceDismissed) {
  // A stored 1 keeps the panel away for types 0 and 3. With 0 stored the panel shows, and the
  // click removes it and stores 1 for type 0 but leaves both alone for type 1.
  const struct {
    int stored;
    int type;
    bool shownAtStart;
    bool closedByClick;
  } cases[] = {{1, 0, false, false}, {1, 3, false, false}, {0, 0, true, true}, {0, 1, true, false}};
  for (const auto& c : cases) {
    const std::string label = "stored " + std::to_string(c.stored) + " type " + std::to_string(c.type);
    const std::string name = "P" + std::to_string(&c - cases);
    addScene(name, panelScene(c.type));
    start(name);
    settings().setInt("HintSeen", c.stored);
    start(name);  // the same data folder: the stored value is there when the panel is created
    frames(1);
    // find returns inactive objects as well, so a null result means that the panel is gone from
    // the scene, not merely hidden.
    EXPECT_EQ(find("Canvas/Hint") != nullptr, c.shownAtStart) << label;
    click("Canvas/Close");
    frames(1);
    EXPECT_EQ(find("Canvas/Hint") != nullptr, c.shownAtStart && !c.closedByClick) << label;
    EXPECT_EQ(settings().getInt("HintSeen"), c.closedByClick ? 1 : c.stored) << label;
  }
}

TEST_F(HintTest, PanelKeyOfAnotherTypeInTheCatalogueIsALoadWarning) {
  std::string scene = panelScene(0);
  // 8 is the length of HintSeen, which occurs once in the scene, as the value of Name.
  scene.replace(scene.find("HintSeen"), 8, "Vibration");
  load(scene);
  EXPECT_TRUE(logged("Canvas/Close: Turtorial.Name: \"Vibration\" is a string key"));
}

TEST_F(HintTest, FirstLevelHintShowsOnlyUntilALevelWasStarted) {
  for (int stored : {0, 1}) {
    const std::string name = "T" + std::to_string(stored);
    addScene(name, R"({"objects": [{"name": "Hint", "components": [{"type": "tutorial_part"}]}]})");
    start(name);
    settings().setInt("tutorial", stored);
    start(name);
    frames(1);
    EXPECT_EQ(active("Hint"), stored == 0) << stored;
  }
}

TEST_F(HintTest, LessonSwitchTurnsEveryListedTriggerOnOrOff) {
  // A starts in the opposite state to the one wanted, while B has no active field and starts on.
  // Enable true therefore has to change A alone, and false has to change both.
  for (bool enable : {true, false}) {
    load(R"({"objects": [{"name": "A", "active": )" + std::string(enable ? "false" : "true") +
             R"(}, {"name": "B"}, {"name": "Switch", "components": [{"type": "ABTestingForTutorial",
             "fields": {"colliders": ["A", "B"], "Enable": )" + (enable ? "true" : "false") + "}}]}]}",
         enable ? "On" : "Off");
    frames(1);
    EXPECT_EQ(active("A"), enable);
    EXPECT_EQ(active("B"), enable);
  }
}

}  // namespace
}  // namespace rh::test
