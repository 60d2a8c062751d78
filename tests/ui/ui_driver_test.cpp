// The automation driver: clicks go through the routing and refuse, with a
// reason, what a player could not press; value, select and text check ranges.
#include <functional>
#include <limits>

#include "tests/ui/ui_fixture.h"

namespace rh::test {
namespace {

// Builds a canvas with a button, a slider and a drop-down, plus a second button under an inactive
// parent, and drives them through UiDriver. Driver calls return success as a bool and put the
// reason for a refusal in a string, so the tests check the flag, the message and the widget's
// state together. The table of refused clicks changes this common layout in one way per case, then
// confirms that no button operation ran. The remaining tests cover press and release, values,
// options and text entry.
class DriverTest : public UiTest {
 public:
  DriverTest() {
    root = canvas();
    panel = element(root, "Panel", {0, 0}, {0, 0}, false);
    // Anchors at opposite corners with a zero size delta stretch the panel over the whole canvas,
    // so positions inside it are still measured from the screen centre.
    panel->getComponent<RectTransform>()->setAnchorMin({0, 0});
    panel->getComponent<RectTransform>()->setAnchorMax({1, 1});
    go = button(panel, "Go", {0, 0}, {100, 100}, "Front");
    slider = element(panel, "Speed", {0, -200}, {200, 20})->addComponent<Slider>();
    choice = element(panel, "Choice", {300, 0}, {200, 40})->addComponent<Dropdown>();
    choice->addOptions(std::vector<std::string>{"A", "B", "C"});
    // The hidden button has the same centre and size as Go. Deactivating its parent keeps it out
    // of Go's way while its path can still be looked up.
    GameObject* hidden = element(root, "Hidden", {0, 0}, {0, 0}, false);
    hiddenButton = button(hidden, "Button", {0, 0}, {100, 100}, "Back");
    hidden->setActive(false);
    frame();
  }
  GameObject* object(const char* path) { return world.findPath(path); }

  GameObject* root = nullptr;
  GameObject* panel = nullptr;
  Button* go = nullptr;
  Slider* slider = nullptr;
  Dropdown* choice = nullptr;
  Button* hiddenButton = nullptr;
};

struct RefusedClick {
  const char* name;
  // Runs on the finished fixture just before the click; the fixture's members are public so that
  // these functions can reach them.
  std::function<void(DriverTest&)> setup;
  const char* path;
  const char* error;  // the start of the answer
};

void PrintTo(const RefusedClick& c, std::ostream* os) { *os << c.name; }

// Cover is added to the root after Panel and is larger than Go, so it lies over the click point.
// In the label case the click is aimed at a child, yet the reason names Go, the button that would
// have handled it.
const RefusedClick kRefused[] = {
    {"UnderAnInactivePanel", [](DriverTest&) {}, "Canvas/Hidden/Button", "Canvas/Hidden/Button is not active"},
    {"Covered", [](DriverTest& t) { t.element(t.root, "Cover", {0, 0}, {300, 300}); }, "Canvas/Panel/Go",
     "Canvas/Panel/Go is covered by Canvas/Cover"},
    {"NotInteractable", [](DriverTest& t) { t.go->setInteractable(false); }, "Canvas/Panel/Go",
     "Canvas/Panel/Go is not interactable"},
    {"LabelOfANonInteractableButton",
     [](DriverTest& t) {
       t.element(&t.go->gameObject(), "Label", {0, 0}, {50, 50});
       t.go->setInteractable(false);
     },
     "Canvas/Panel/Go/Label", "Canvas/Panel/Go is not interactable"},
    {"ButtonDisabled", [](DriverTest& t) { t.go->setEnabled(false); }, "Canvas/Panel/Go",
     "Canvas/Panel/Go: its Button is disabled"},
    {"TakesNoPointer", [](DriverTest& t) { t.go->getComponent<Image>()->setRaycastTarget(false); }, "Canvas/Panel/Go",
     "Canvas/Panel/Go does not take the pointer"},
    {"CanvasDisabled", [](DriverTest& t) { t.root->getComponent<Canvas>()->setEnabled(false); }, "Canvas/Panel/Go",
     "Canvas/Panel/Go is not under an enabled canvas"},
    {"EmptyRect", [](DriverTest& t) { t.go->getComponent<RectTransform>()->setSizeDelta({0, 100}); },
     "Canvas/Panel/Go", "Canvas/Panel/Go has an empty rect"},
};

class RefusedClicks : public DriverTest, public ::testing::WithParamInterface<RefusedClick> {};

// No frame runs between the setup and the click, so the driver has to answer from the state as
// just changed. The frame afterwards gives a wrongly queued click the chance to show up in the
// counts.
TEST_P(RefusedClicks, AnswerWhyAndRunNothing) {
  GetParam().setup(*this);
  std::string err;
  EXPECT_FALSE(driver().click(*object(GetParam().path), err));
  EXPECT_EQ(err.rfind(GetParam().error, 0), 0u) << err;
  frame();
  EXPECT_EQ(calls("Front"), 0);
  EXPECT_EQ(calls("Back"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ui, RefusedClicks, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverTest, ClickPressAndReleaseGoThroughTheRouting) {
  std::string err;
  ASSERT_TRUE(driver().click(*object("Canvas/Panel/Go"), err)) << err;
  EXPECT_EQ(calls("Front"), 1);

  ASSERT_TRUE(driver().press(*object("Canvas/Panel/Go"), err)) << err;
  // Go must not count a click when the release lands elsewhere, and Choice must not open from a
  // release whose press began on another widget.
  ASSERT_TRUE(driver().release(*object("Canvas/Panel/Choice"), err)) << err;  // let go elsewhere
  EXPECT_EQ(calls("Front"), 1);
  EXPECT_FALSE(choice->expanded());
  ASSERT_TRUE(driver().press(*object("Canvas/Panel/Go"), err)) << err;
  ASSERT_TRUE(driver().release(*object("Canvas/Panel/Go"), err)) << err;
  EXPECT_EQ(calls("Front"), 2);

  // The release above ended the press, so a second one has nothing to act on.
  EXPECT_FALSE(driver().release(*object("Canvas/Panel/Go"), err));
  EXPECT_EQ(err, "nothing is pressed; press a widget first");
}

TEST_F(DriverTest, ValueClampsAndChecksTheWidget) {
  std::string err;
  struct Case {
    double value;
    float expected;
  } cases[] = {{0.25, 0.25f}, {5, 1}, {-1, 0}};
  // On the default range of 0 to 1, 5 becomes 1 and -1 becomes 0, and both still count as success.
  // The last case leaves the slider at 0, which the final check relies on to show that the
  // refusals changed nothing.
  for (const Case& c : cases) {
    ASSERT_TRUE(driver().value(*object("Canvas/Panel/Speed"), c.value, err)) << err;
    EXPECT_EQ(slider->value(), c.expected);
  }
  EXPECT_FALSE(driver().value(*object("Canvas/Panel/Speed"), std::numeric_limits<double>::quiet_NaN(), err));
  EXPECT_FALSE(driver().value(*object("Canvas/Panel/Go"), 0.5, err));
  EXPECT_EQ(err, "Canvas/Panel/Go has no Slider or Scrollbar");
  slider->setInteractable(false);
  EXPECT_FALSE(driver().value(*object("Canvas/Panel/Speed"), 0.5, err));
  EXPECT_EQ(err, "Canvas/Panel/Speed is not interactable");
  slider->gameObject().setActive(false);
  EXPECT_FALSE(driver().value(*object("Canvas/Panel/Speed"), 0.5, err));
  // The slider is still not interactable here, so this message also fixes the order of the checks:
  // activity is reported first.
  EXPECT_EQ(err, "Canvas/Panel/Speed is not active");
  EXPECT_EQ(slider->value(), 0.0f);
}

TEST_F(DriverTest, SelectChecksTheRangeAndChangesNothingOutsideIt) {
  std::string err;
  ASSERT_TRUE(driver().select(*object("Canvas/Panel/Choice"), 2, err)) << err;
  EXPECT_EQ(choice->value(), 2);
  for (int bad : {3, -1}) {
    EXPECT_FALSE(driver().select(*object("Canvas/Panel/Choice"), bad, err));
    EXPECT_EQ(choice->value(), 2);
  }
  // err holds the answer to the last loop pass, which was -1.
  EXPECT_EQ(err, "Canvas/Panel/Choice: option -1 is out of range (0 to 2)");
  EXPECT_FALSE(driver().select(*object("Canvas/Panel/Go"), 0, err));
  EXPECT_EQ(err, "Canvas/Panel/Go has no Dropdown");
}

TEST_F(DriverTest, TextEditsAnInputFieldAndEndsTheEdit) {
  auto* field = element(panel, "Name", {0, 200}, {200, 40})->addComponent<InputField>();
  std::vector<std::string> seen;
  field->onValueChanged.addListener([&](std::string s) { seen.push_back("changed " + s); });
  field->onEndEdit.addListener([&](std::string s) { seen.push_back("ended " + s); });
  std::string err;
  ASSERT_TRUE(driver().text(*object("Canvas/Panel/Name"), "Ada", err)) << err;
  // The whole text arrives as one change, not one per letter, and the end of the edit follows it.
  EXPECT_EQ(seen, (std::vector<std::string>{"changed Ada", "ended Ada"}));
  EXPECT_FALSE(field->focused());
}

}  // namespace
}  // namespace rh::test
