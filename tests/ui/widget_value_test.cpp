// Values of sliders, scrollbars, drop-downs, toggles and text inputs: set
// from code, from the pointer and from the automation driver.
#include <cmath>
#include <limits>

#include "tests/ui/ui_fixture.h"

namespace rh::test {
namespace {

// Sets widget values from code and by simulated pointer input, then checks the stored value, the
// events raised and what the widget shows. A table covers clamping, rounding, stepping and NaN for
// sliders and scrollbars in one parameterized test. The other tests place widgets at known pixel
// positions, run a frame, and send presses whose coordinates work out to exact values. Most
// listeners append to a local list, so comparing the whole list catches extra events as well as
// missing ones.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A scrollbar case ignores the range and wholeNumbers, and a slider case ignores steps; those
// columns just hold filler there.
struct ValueCase {
  const char* name;
  bool scrollbar;
  float minValue, maxValue;  // slider range
  bool wholeNumbers;
  int steps;  // scrollbar steps
  float set;
  bool notify;
  float expected;
  bool event;       // onValueChanged ran (with `expected`)
  bool errorLine;   // an error line was logged
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// Five steps put the stops at 0, 0.25, 0.5, 0.75 and 1, so 0.3 snaps to 0.25. Setting -3 clamps to
// 0, where the slider already stands, so no change event is expected. Clamping logs no error; NaN
// does, and the old value stays.
const ValueCase kValueCases[] = {
    {"SliderClampsAboveMax", false, 0, 1, false, 0, 2.0f, true, 1.0f, true, false},
    {"SliderBelowMinStaysAtMinWithoutEvent", false, 0, 1, false, 0, -3.0f, true, 0.0f, false, false},
    {"SliderCustomRange", false, 0, 10, false, 0, 7.5f, true, 7.5f, true, false},
    {"SliderCustomRangeClamps", false, 2, 10, false, 0, 11.0f, true, 10.0f, true, false},
    {"SliderWholeNumbersRound", false, 0, 10, true, 0, 2.6f, true, 3.0f, true, false},
    {"SliderWithoutNotify", false, 0, 1, false, 0, 0.5f, false, 0.5f, false, false},
    {"SliderRefusesNaN", false, 0, 1, false, 0, kNaN, true, 0.0f, false, true},
    {"ScrollbarClampsAboveOne", true, 0, 1, false, 0, 1.5f, true, 1.0f, true, false},
    {"ScrollbarSnapsToSteps", true, 0, 1, false, 5, 0.3f, true, 0.25f, true, false},
    {"ScrollbarRefusesNaN", true, 0, 1, false, 0, kNaN, true, 0.0f, false, true},
};

class WidgetValues : public UiTest, public ::testing::WithParamInterface<ValueCase> {};

// The change event goes through a connection with no argument, so the
// operation receives the new value.
TEST_P(WidgetValues, AreKeptInRange) {
  const ValueCase& c = GetParam();
  GameObject* o = element(canvas(), "Widget", {0, 0}, {200, 20});
  // No case expects -1, so a branch that failed to read the widget would show up.
  float value = -1;
  if (c.scrollbar) {
    auto* s = o->addComponent<Scrollbar>();
    s->onValueChanged.connections.push_back(call(probeObject, "Probe", "TakeFloat"));
    s->setNumberOfSteps(c.steps);
    c.notify ? s->setValue(c.set) : s->setValueWithoutNotify(c.set);
    value = s->value();
  } else {
    auto* s = o->addComponent<Slider>();
    s->onValueChanged.connections.push_back(call(probeObject, "Probe", "TakeFloat"));
    // The maximum goes first because a new slider runs from 0 to 1: with the range 2 to 10,
    // setting the minimum first would put it above the maximum for a moment.
    s->setMaxValue(c.maxValue);
    s->setMinValue(c.minValue);
    s->setWholeNumbers(c.wholeNumbers);
    probe->floats.clear();  // the range set-up may move the value
    c.notify ? s->setValue(c.set) : s->setValueWithoutNotify(c.set);
    value = s->value();
  }
  EXPECT_FLOAT_EQ(value, c.expected);
  // A case without an event expects an empty list, so a stray notification fails it too.
  EXPECT_EQ(probe->floats, c.event ? std::vector<float>{c.expected} : std::vector<float>{});
  EXPECT_EQ(engine.log().count(LogLevel::Error), c.errorLine ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ui, WidgetValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ImageFillAmountClampsAndRefusesNaN) {
  auto* image = element(canvas(), "Gauge", {0, 0}, {10, 10})->getComponent<Image>();
  image->setFillAmount(2);
  EXPECT_EQ(image->fillAmount(), 1.0f);
  image->setFillAmount(0.25f);
  image->setFillAmount(kNaN);
  // The earlier 0.25 has to survive the NaN. A fallback to 0 or 1 would fail here.
  EXPECT_EQ(image->fillAmount(), 0.25f);
  EXPECT_TRUE(engine.log().contains("Canvas/Gauge: Image.fillAmount refused NaN"));
}

// The throttle lever: a vertical scrollbar that follows the pointer from the
// press on, with the handle's centre under the pointer.
TEST_F(UiTest, ScrollbarFollowsThePointerFromThePress) {
  GameObject* lever = element(canvas(), "Lever", {0, 0}, {60, 300});  // y from 210 to 510
  auto* bar = lever->addComponent<Scrollbar>();
  bar->direction = SlideDirection::BottomToTop;
  // With a handle of size 0 the value is simply the pointer's share of the track: (285 - 210) /
  // 300 = 0.25 for the press and 270 / 300 = 0.9 for the drag.
  bar->setSize(0);
  std::vector<float> seen;
  bar->onValueChanged.addListener([&](float v) { seen.push_back(v); });
  frame();

  input.queuePointerMove({640, 210 + 75});
  input.queuePointerButton(0, true);
  frame();
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
  // The lever covers x from 610 to 670, so 700 is outside it and the drag must hold on to the bar
  // by itself.
  input.queuePointerMove({700, 210 + 270});  // off to the side still drags
  frame();
  EXPECT_FLOAT_EQ(bar->value(), 0.9f);
  // y 900 is far above the top edge at 510, so the share is cut to 1.
  input.queuePointerMove({640, 900});
  frame();
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  input.queuePointerButton(0, false);
  frame();
  input.queuePointerMove({640, 210 + 30});  // moving after the release changes nothing
  frame();
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
  EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.9f, 1.0f}));

  // A handle of 0.2 keeps its centre between 0.1 and 0.9 of the track. That leaves 0.8 of travel,
  // starting half a handle in from the end.
  bar->setSize(0.2f);
  mouseClick({640, 210 + 90}, {640, 210 + 90});  // 0.3 along: (0.3 - 0.1) / 0.8
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

TEST_F(UiTest, SliderPressSetsTheValueAlongItsDirection) {
  GameObject* o = element(canvas(), "Slider", {0, 0}, {200, 20});  // x from 540 to 740
  auto* slider = o->addComponent<Slider>();
  slider->setMaxValue(10);
  slider->direction = SlideDirection::RightToLeft;
  // The fill starts with no size of its own; the slider sets its anchors. At 8 of 10 from right to
  // left it spans 0.2 to 1.0 of the width.
  GameObject* fill = element(o, "Fill", {0, 0}, {0, 0}, true);
  slider->fillRect = fill->getComponent<RectTransform>();
  frame();
  mouseClick({540 + 40, 360}, {540 + 40, 360});  // 20% from the left = 80% from the right
  EXPECT_FLOAT_EQ(slider->value(), 8.0f);
  // The fill covers the value's share from the start (the right edge).
  EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMin().x, 0.2f);
  EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMax().x, 1.0f);
}

// Gives the drop-down tests a closed list with three options, a caption and a record of the values
// announced. The caption lies over the whole control, so it is set to ignore the pointer and
// presses land on the drop-down itself. The listener is attached after the options are added, so
// the record holds just what a test causes, and the closing frame runs before any pointer input.
class DropdownTest : public UiTest {
 public:
  DropdownTest() {
    GameObject* o = element(canvas(), "Choice", {0, 100}, {200, 40});  // y from 440 to 480
    dropdown = o->addComponent<Dropdown>();
    caption = element(o, "Label", {0, 0}, {200, 40}, false)->addComponent<Text>();
    caption->setRaycastTarget(false);
    dropdown->captionText = caption;
    dropdown->addOptions(std::vector<std::string>{"Red", "Green", "Blue"});
    dropdown->onValueChanged.addListener([this](int v) { seen.push_back(v); });
    frame();
  }
  Dropdown* dropdown = nullptr;
  Text* caption = nullptr;
  std::vector<int> seen;
};

TEST_F(DropdownTest, SelectingPastTheLastOptionChangesNothing) {
  EXPECT_TRUE(dropdown->setValue(2));
  EXPECT_EQ(caption->text(), "Blue");
  for (int bad : {3, -1}) {
    EXPECT_FALSE(dropdown->setValue(bad));
    EXPECT_EQ(dropdown->value(), 2);
  }
  // The two refused values must raise no event, so the first valid choice stays the sole entry.
  EXPECT_EQ(seen, std::vector<int>{2});
  EXPECT_TRUE(engine.log().contains("Canvas/Choice: Dropdown option 3 is out of range: options are 0 to 2"));
  // With no options left even index 0 is refused, and the caption goes blank instead of keeping
  // "Blue".
  dropdown->clearOptions();
  EXPECT_FALSE(dropdown->setValue(0));
  EXPECT_EQ(caption->text(), "");
}

TEST_F(DropdownTest, ThePointerOpensTheListAndPicksARow) {
  mouseClick({640, 460}, {640, 460});
  EXPECT_TRUE(dropdown->expanded());
  // The rows hang below the control, whose lower edge is at y 440, and are 40 high: the first
  // covers 440 to 400, the second 400 to 360. The click at y 390 therefore picks index 1.
  mouseClick({640, 440 - 40 - 10}, {640, 440 - 40 - 10});  // the second row
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(caption->text(), "Green");

  mouseClick({640, 460}, {640, 460});
  mouseClick({100, 100}, {100, 100});  // outside the rows: closes, keeps the choice
  EXPECT_FALSE(dropdown->expanded());
  // Opening, picking and closing twice announces one value, because closing from outside is not a
  // choice.
  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(UiTest, ToggleClickFlipsAndShowsItsCheckMark) {
  GameObject* o = element(canvas(), "Sound", {0, 0}, {40, 40});
  auto* toggle = o->addComponent<Toggle>();
  auto* check = element(o, "Check", {0, 0}, {20, 20})->getComponent<Image>();
  toggle->graphic = check;
  // Starts the toggle in the off state without an event, so the first click gives true and the
  // second false.
  toggle->setIsOnWithoutNotify(false);
  std::vector<bool> seen;
  toggle->onValueChanged.addListener([&](bool on) { seen.push_back(on); });
  frame();
  mouseClick(at({0, 0}), at({0, 0}));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->enabled());
  mouseClick(at({0, 0}), at({0, 0}));
  EXPECT_FALSE(check->enabled());
  toggle->setIsOn(false);  // unchanged: no event
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(UiTest, InputFieldEditEndsWhenThePointerGoesElsewhere) {
  GameObject* o = element(canvas(), "Name", {0, 0}, {200, 40});
  auto* field = o->addComponent<InputField>();
  // "Rail" fills 4 of the 5 places, so just the "h" of "haven" fits. The second change event must
  // carry the shortened text.
  field->setCharacterLimit(5);
  field->onValueChanged.connections.push_back(call(probeObject, "Probe", "TakeString"));
  std::vector<std::string> ended;
  field->onEndEdit.addListener([&](std::string s) { ended.push_back(std::move(s)); });
  frame();

  mouseClick(at({0, 0}), at({0, 0}));
  ASSERT_TRUE(field->focused());
  field->insertText("Rail");
  field->insertText("haven");
  EXPECT_EQ(field->text(), "Railh");
  // This point is at y 660 on the screen, well above the field's 340 to 380, and nothing else is
  // there. Losing the focus is what ends the edit and reports the final text once.
  mouseClick(at({0, 300}), at({0, 300}));
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(probe->strings, (std::vector<std::string>{"Rail", "Railh"}));
  EXPECT_EQ(ended, std::vector<std::string>{"Railh"});
}

}  // namespace
}  // namespace rh::test
