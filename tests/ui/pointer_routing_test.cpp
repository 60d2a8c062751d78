// Pointer routing: which element a press, a release and a click reach.
#include <functional>

#include "tests/ui/ui_fixture.h"

namespace rh::test {
namespace {

// Canvas/Back (a 400x400 button) and Canvas/Panel/Front (a 100x100 button on
// top of it), both centred; each click calls Probe.Back or Probe.Front.
struct Scene {
  // Filled in by the test body before a case's setup runs; setups reach the elements through these
  // pointers.
  GameObject* canvas = nullptr;
  Button* back = nullptr;
  GameObject* panel = nullptr;
  Button* front = nullptr;
};

// How the press and release are delivered, and whether a frame runs between them.
enum class Via { MouseTwoFrames, MouseOneFrame, RightButton, Touch };

// setup changes the scene after it has been built and hit-tested once. The last member has a
// default, so cases that use an ordinary mouse click can leave it out.
struct PointerCase {
  const char* name;
  std::function<void(UiTest&, Scene&)> setup;
  Vec2 press;    // from the screen centre
  Vec2 release;  // from the screen centre
  int front;     // Probe.Front calls expected
  int back;      // Probe.Back calls expected
  Via via = Via::MouseTwoFrames;
};

void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

void none(UiTest&, Scene&) {}
constexpr Vec2 kCenter{0, 0};
// Front reaches 50 from the centre and Back 200, so x 150 is on Back alone.
constexpr Vec2 kOnBackOnly{150, 0};

// The counts tell three outcomes apart: 1, 0 means Front took the click, 0, 1 that it passed
// through to Back, and 0, 0 that something stopped it. A non-interactable or disabled button still
// blocks, while an inactive one or one without a raycast image does not. The scale cases press
// between the old and new edges: at half scale Front ends at 25, so 40 falls to Back; at double
// scale it ends at 100, so 90 is on Front.
const PointerCase kCases[] = {
    {"ActiveButtonRunsItsConnectionsOnce", none, kCenter, kCenter, 1, 0},
    {"PressAndReleaseInOneFrameIsAClick", none, kCenter, kCenter, 1, 0, Via::MouseOneFrame},
    {"TouchClicks", none, kCenter, kCenter, 1, 0, Via::Touch},
    {"RightButtonDoesNotClick", none, kCenter, kCenter, 0, 0, Via::RightButton},
    {"InactiveButtonLetsThePointerThrough", [](UiTest&, Scene& s) { s.front->gameObject().setActive(false); },
     kCenter, kCenter, 0, 1},
    {"ButtonUnderInactivePanelGetsNothing", [](UiTest&, Scene& s) { s.panel->setActive(false); }, kCenter, kCenter,
     0, 1},
    {"NonInteractableButtonRunsNothingAndBlocks", [](UiTest&, Scene& s) { s.front->setInteractable(false); },
     kCenter, kCenter, 0, 0},
    {"DisabledButtonComponentRunsNothing", [](UiTest&, Scene& s) { s.front->setEnabled(false); }, kCenter, kCenter,
     0, 0},
    {"RaycastTargetOffLetsTheClickThrough",
     [](UiTest&, Scene& s) { s.front->getComponent<Image>()->setRaycastTarget(false); }, kCenter, kCenter, 0, 1},
    {"DisabledImageLetsTheClickThrough", [](UiTest&, Scene& s) { s.front->getComponent<Image>()->setEnabled(false); },
     kCenter, kCenter, 0, 1},
    {"PressOnFrontReleaseOnBackIsNoClick", none, kCenter, kOnBackOnly, 0, 0},
    {"PressOnBackReleaseOnFrontIsNoClick", none, kOnBackOnly, kCenter, 0, 0},
    {"EarlierSiblingIsBelow", [](UiTest&, Scene& s) { s.panel->transform().setAsFirstSibling(); }, kCenter, kCenter,
     0, 1},
    {"ReparentedAboveTheOther",
     [](UiTest&, Scene& s) {
       // Moving Panel first puts Front below Back. Making Front a child of Back then lifts it
       // above again, since children are drawn over their parent.
       s.panel->transform().setAsFirstSibling();
       s.front->transform().setParent(&s.back->transform(), false);
     },
     kCenter, kCenter, 1, 0},
    {"LocalScaleShrinksTheHitArea",
     [](UiTest&, Scene& s) { s.front->transform().setLocalScale({0.5f, 0.5f, 1}); }, {40, 0}, {40, 0}, 0, 1},
    {"LocalScaleGrowsTheHitArea", [](UiTest&, Scene& s) { s.front->transform().setLocalScale({2, 2, 1}); },
     {90, 0}, {90, 0}, 1, 0},
    {"TransformPositionMovesTheHitArea",
     [](UiTest&, Scene& s) { s.front->transform().setLocalPosition({300, 0, 0}); }, kCenter, kCenter, 0, 1},
    {"HigherCanvasCovers",
     [](UiTest& t, Scene&) { t.element(t.canvas("Cover", 1), "Sheet", kCenter, {200, 200}); }, kCenter, kCenter, 0,
     0},
    {"LowerCanvasIsBelow",
     [](UiTest& t, Scene&) { t.element(t.canvas("Under", -1), "Sheet", kCenter, {200, 200}); }, kCenter, kCenter, 1,
     0},
    {"ClickOnAChildLabelReachesTheButton",
     [](UiTest& t, Scene& s) {
       // The label covers the spot that is pressed but has no button of its own, so the click has
       // to travel up to Front.
       GameObject* label = t.element(&s.front->gameObject(), "Label", kCenter, {50, 50}, false);
       label->addComponent<Text>()->setText("Go");
     },
     kCenter, kCenter, 1, 0},
    {"DestroyedButtonTakesNothing",
     [](UiTest& t, Scene& s) {
       // The extra frame lets the destruction take effect before the press, which must then find
       // Back.
       t.world.destroy(&s.front->gameObject());
       t.frame();
     },
     kCenter, kCenter, 0, 1},
};

class PointerRouting : public UiTest, public ::testing::WithParamInterface<PointerCase> {};

// Builds the scene, applies the case's change, delivers the pointer input and compares the calls
// each button made. The positions of a case are offsets from the screen centre and are converted
// with at() first.
TEST_P(PointerRouting, ReachesTheExpectedButton) {
  const PointerCase& c = GetParam();
  Scene s;
  s.canvas = canvas();
  s.back = button(s.canvas, "Back", kCenter, {400, 400}, "Back");
  s.panel = element(s.canvas, "Panel", kCenter, {0, 0}, false);
  // Anchors on opposite corners with a zero size make Panel cover the whole canvas, so Front's
  // centre coincides with Back's.
  s.panel->getComponent<RectTransform>()->setAnchorMin({0, 0});
  s.panel->getComponent<RectTransform>()->setAnchorMax({1, 1});
  s.front = button(s.panel, "Front", kCenter, {100, 100}, "Front");
  ASSERT_EQ(ui().raycast(at(kCenter)), &s.front->gameObject());  // routing state built before the change
  c.setup(*this, s);
  // Lets the change reach the layout and routing before any input arrives.
  frame();

  const Vec2 press = at(c.press), release = at(c.release);
  switch (c.via) {
    case Via::MouseTwoFrames: mouseClick(press, release); break;
    // Move, press and release are all queued before a single frame, so the routing has to work
    // through them in order; looking only at the button's state at the end of the frame would miss
    // the click. The case's release position is not used here.
    case Via::MouseOneFrame:
      input.queuePointerMove(press);
      input.queuePointerButton(0, true);
      input.queuePointerButton(0, false);
      frame();
      break;
    case Via::RightButton:
      input.queuePointerMove(press);
      input.queuePointerButton(1, true);
      frame();
      input.queuePointerButton(1, false);
      frame();
      break;
    case Via::Touch:
      // Both phases carry the same finger id, which ties the release to its press.
      input.queueTouch(3, press, TouchPhase::Began);
      frame();
      input.queueTouch(3, release, TouchPhase::Ended);
      frame();
      break;
  }
  // One more frame, so a click that came late or twice would show in the counts.
  frame();
  EXPECT_EQ(calls("Front"), c.front);
  EXPECT_EQ(calls("Back"), c.back);
}

INSTANTIATE_TEST_SUITE_P(Ui, PointerRouting, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pointer hooks reach behaviours too: on the element itself, or bubbling up
// from a child that only draws. Events carry the pointer's data.
TEST_F(UiTest, PointerHooksBubbleToTheNearestBehaviourWithHooks) {
  // Picture covers 25 each way around the centre and has no hooks, so every touch below lands on
  // it and the events have to rise to Card.
  GameObject* c = canvas();
  GameObject* card = element(c, "Card", {0, 0}, {200, 200});
  auto* hooks = card->addComponent<HookProbe>();
  element(card, "Picture", {0, 0}, {50, 50});
  frame();

  input.queueTouch(7, at({10, 10}), TouchPhase::Began);
  frame();
  input.queueTouch(7, at({20, 10}), TouchPhase::Moved);
  frame();
  input.queueTouch(7, at({20, 10}), TouchPhase::Ended);
  frame();

  // The move in between adds no entry, and the click comes after the release.
  ASSERT_EQ(hooks->seen, (std::vector<std::string>{"down", "up", "click"}));
  // The first event carries the press point. The click carries the point of release as its
  // position and still remembers where the press began.
  EXPECT_EQ(hooks->events[0].pointerId, 7);
  EXPECT_EQ(hooks->events[0].position, at({10, 10}));
  EXPECT_EQ(hooks->events[2].position, at({20, 10}));
  EXPECT_EQ(hooks->events[2].pressPosition, at({10, 10}));
}

// A cancelled touch releases without a click; a behaviour switched off
// during the press gets no click either.
TEST_F(UiTest, CancelledOrInterruptedPressesDoNotClick) {
  // Two interrupted presses come first, then an ordinary click on the same button. The last one
  // shows that the zero counts were not due to a dead button and that neither interruption left a
  // press hanging.
  GameObject* c = canvas();
  Button* b = button(c, "Go", {0, 0}, {100, 100}, "Front");
  frame();
  input.queueTouch(1, at({0, 0}), TouchPhase::Began);
  frame();
  input.queueTouch(1, at({0, 0}), TouchPhase::Canceled);
  frame();
  EXPECT_EQ(calls("Front"), 0);

  input.queuePointerMove(at({0, 0}));
  input.queuePointerButton(0, true);
  frame();
  // Switched off after the press was handled but before the release is, so the release finds its
  // target inactive. Switching it on again must not deliver the click late.
  b->gameObject().setActive(false);
  input.queuePointerButton(0, false);
  frame();
  b->gameObject().setActive(true);
  frame();
  EXPECT_EQ(calls("Front"), 0);

  mouseClick(at({0, 0}), at({0, 0}));
  EXPECT_EQ(calls("Front"), 1);
}

// A click handler may destroy its own button at once (outside the world's
// passes destruction is immediate): the routing must not touch it afterwards.
TEST_F(UiTest, AClickHandlerMayDestroyItsButton) {
  // The listener that counts Front calls was added by button(), so it runs before the two added
  // here. The second destroys the button in the middle of the event, and the third must still be
  // reached.
  GameObject* c = canvas();
  Button* b = button(c, "Close", {0, 0}, {100, 100}, "Front");
  // The object's address is taken now and stored in the listener, so the listener does not need
  // the Button pointer when it runs.
  b->onClick.addListener([this, o = &b->gameObject()] { world.destroyImmediate(o); });
  b->onClick.addListener([this] { probe->Other(); });
  frame();
  std::string err;
  ASSERT_TRUE(driver().click(*world.findPath("Canvas/Close"), err)) << err;
  EXPECT_EQ(world.findPath("Canvas/Close"), nullptr);
  EXPECT_EQ(calls("Front"), 1);
  EXPECT_EQ(calls("Other"), 1);  // listeners of that click still run
  // Clicks the spot where the button was; the count must stay at 1.
  mouseClick(at({0, 0}), at({0, 0}));
  EXPECT_EQ(calls("Front"), 1);
}

// The button's press and release events (a horn button held down).
TEST_F(UiTest, ButtonPressAndReleaseEventsFollowThePointer) {
  // The first press slides off the button, the second is a full click. Every event goes into one
  // list, so the order is checked along with the number.
  GameObject* c = canvas();
  Button* horn = button(c, "Horn", {0, 0}, {100, 100}, "Front");
  std::vector<std::string> seen;
  horn->onPress.addListener([&] { seen.push_back("press"); });
  // The id is kept because it is what removeListener needs later.
  const int id = horn->onRelease.addListener([&] { seen.push_back("release"); });
  horn->onClick.addListener([&] { seen.push_back("click"); });
  frame();

  input.queuePointerMove(at({0, 0}));
  input.queuePointerButton(0, true);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"press"}));
  // x 300 is far outside the button, which ends at 50. The release still goes to the button that
  // was pressed, so a held horn would stop, but no click follows.
  input.queuePointerMove(at({300, 0}));  // slides off before letting go
  input.queuePointerButton(0, false);
  frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"press", "release"}));

  // After the removal the second round records a press and a click but no release. Front stands at
  // 1 from that click alone, because the press that slid off never counted.
  EXPECT_TRUE(horn->onRelease.removeListener(id));
  mouseClick(at({0, 0}), at({0, 0}));
  EXPECT_EQ(seen, (std::vector<std::string>{"press", "release", "press", "click"}));
  EXPECT_EQ(calls("Front"), 1);
}

}  // namespace
}  // namespace rh::test
