/*
 * Feeds raw events into the input object and checks what can be read after each frame start. Queue
 * calls collect events, beginFrame applies them and works out edges, axes and touch phases, and
 * the getters report that state until the next beginFrame. Most cases are tables in which a row is
 * one frame: queue its events, begin the frame, compare. No engine is needed, just a log that
 * receives the warnings and errors.
 */
#include <cmath>
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/log.h"

namespace rh {
namespace {

// ---------------------------------------------------------------------------
// Held / down / up edges, the same rules for keys and pointer buttons.
// Each frame is a string of queued events: 'd' down, 'u' up. Each expected
// state reads "HDU": held, down this frame, up this frame ('-' = no).

struct Source {
  const char* name;
  // True queues a press and false a release.
  std::function<void(Input&, bool)> queue;
  std::function<std::string(const Input&)> read;
};

// The letters have fixed places, so "-DU" means pressed and released within the frame and not held
// at its end.
std::string edges(bool held, bool down, bool up) {
  return std::string(held ? "H" : "-") + (down ? "D" : "-") + (up ? "U" : "-");
}

// The lambdas keep the bare pointer, so the name must outlive the source; the string literals used
// here do.
Source keySource(const char* key) {
  return {key, [key](Input& in, bool down) { in.queueKey(key, down); },
          [key](const Input& in) { return edges(in.getKey(key), in.getKeyDown(key), in.getKeyUp(key)); }};
}

Source buttonSource(const char* name, int button) {
  return {name, [button](Input& in, bool down) { in.queuePointerButton(button, down); },
          [button](const Input& in) {
            return edges(in.getMouseButton(button), in.getMouseButtonDown(button), in.getMouseButtonUp(button));
          }};
}

struct EdgeCase {
  const char* name;
  // One string per frame, paired by index with the entry in expected.
  std::vector<std::string> frames;
  std::vector<std::string> expected;
};

// Parameters print as their names (test names and failure messages).
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }
// The test library finds these overloads by argument type, so they have to stay in the same
// namespace as the types they print.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

const Source kSources[] = {keySource("J"), keySource("F9"), keySource("Escape"), buttonSource("Button0", 0),
                           buttonSource("Button2", 2)};

// Held is the state after the frame's last event, while down and up record whether such a change
// happened at all. So "du" gives -DU and "dud" gives HDU. A down on something already held, or an
// up on something not held, is no change and sets no edge: "dd" during a hold still reads H--.
const EdgeCase kEdgeCases[] = {
    {"PressHoldRelease", {"d", "", "u", ""}, {"HD-", "H--", "--U", "---"}},
    {"PressAndReleaseInOneFrame", {"du", ""}, {"-DU", "---"}},
    {"ReleaseAndPressAgainInOneFrame", {"d", "ud", ""}, {"HD-", "HDU", "H--"}},
    {"DownUpDownInOneFrame", {"dud", "u"}, {"HDU", "--U"}},
    {"RepeatedDownIsNoNewPress", {"d", "d", "dd", "u"}, {"HD-", "H--", "H--", "--U"}},
    {"UpWithoutDownDoesNothing", {"u", "uu"}, {"---", "---"}},
    {"NothingQueued", {"", ""}, {"---", "---"}},
};

// The two tables are combined, so 5 sources and 7 event patterns make 35 tests.
class InputEdges : public ::testing::TestWithParam<std::tuple<Source, EdgeCase>> {};

TEST_P(InputEdges, FollowTheQueuedEvents) {
  const auto& [source, c] = GetParam();
  Log log;
  Input input(log);
  // Stops here on a mismatch, since the loop indexes expected by frame number.
  ASSERT_EQ(c.frames.size(), c.expected.size());
  for (size_t f = 0; f < c.frames.size(); ++f) {
    // An empty string queues nothing, which tests how edges clear and holds persist in a quiet
    // frame. A character other than 'd' counts as up.
    for (char ch : c.frames[f]) source.queue(input, ch == 'd');
    input.beginFrame();
    EXPECT_EQ(source.read(input), c.expected[f]) << "frame " << f;
  }
  // Repeated and unmatched events are normal input and must not log anything.
  EXPECT_EQ(log.lines().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, InputEdges, ::testing::Combine(::testing::ValuesIn(kSources), ::testing::ValuesIn(kEdgeCases)),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // names in both tables must keep to these.
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(Input, EventsApplyOnlyAtTheFrameStart) {
  Log log;
  Input input(log);
  input.queueKey("Space", true);
  // Read before beginFrame on purpose: queueing alone must not change what a getter returns.
  EXPECT_FALSE(input.getKey("Space"));
  input.beginFrame();
  EXPECT_TRUE(input.getKeyDown("Space"));
}

TEST(Input, KeyNamesAreCaseSensitiveAndIndependent) {
  Log log;
  Input input(log);
  input.queueKey("J", true);
  input.queueKey("K", true);
  // K goes down and up within one frame, so it is not held afterwards but still reports its
  // release.
  input.queueKey("K", false);
  input.beginFrame();
  EXPECT_TRUE(input.getKey("J"));
  EXPECT_FALSE(input.getKey("j"));
  EXPECT_FALSE(input.getKeyDown("L"));
  EXPECT_FALSE(input.getKey("K"));
  EXPECT_TRUE(input.getKeyUp("K"));
  EXPECT_FALSE(input.getKeyUp("J"));
}

TEST(Input, ResetForgetsEverything) {
  Log log;
  Input input(log);
  input.queueKey("Up", true);
  input.queuePointerButton(1, true);
  input.queueTouch(3, {5, 5}, TouchPhase::Began);
  input.beginFrame();
  // Left in the queue when reset is called, so the test covers waiting events as well as state
  // already applied.
  input.queueKey("Down", true);
  input.reset();
  input.beginFrame();
  EXPECT_FALSE(input.getKey("Up"));
  EXPECT_FALSE(input.getKey("Down"));
  EXPECT_FALSE(input.getMouseButton(1));
  EXPECT_EQ(input.touchCount(), 0);
}

// ---------------------------------------------------------------------------
// Pointer position and the mouse axes.

struct PointerFrame {
  // Absolute positions in the order they are queued, not offsets.
  std::vector<Vec2> moves;
  std::vector<float> wheel;
  Vec2 position;
  // The axes cover one frame only; they are not running totals.
  float mouseX, mouseY, scroll;
};

TEST(Input, PointerMovementMakesTheMouseAxes) {
  // An axis is the change in position over the frame times 0.1. In the third row X goes from 110
  // to 130, so 20 * 0.1 = 2.0, Y goes from 95 to 100, so 0.5, and the wheel adds 1 + 2 = 3. The
  // last row repeats the old position, which gives no movement, while its wheel step still counts.
  const PointerFrame frames[] = {
      {{{100, 100}}, {}, {100, 100}, 0, 0, 0},               // first position known: no movement
      {{{110, 95}}, {}, {110, 95}, 1.0f, -0.5f, 0},          // 10 px right, 5 px down, × 0.1
      {{{120, 95}, {130, 100}}, {1, 2}, {130, 100}, 2.0f, 0.5f, 3},  // moves and wheel add up
      {{}, {}, {130, 100}, 0, 0, 0},                         // still: axes back to 0
      {{{130, 100}}, {-1}, {130, 100}, 0, 0, -1},
  };
  Log log;
  Input input(log);
  int f = 0;
  for (const PointerFrame& frame : frames) {
    for (Vec2 p : frame.moves) input.queuePointerMove(p);
    // Wheel steps need no factor: the axis is their plain sum.
    for (float w : frame.wheel) input.queueWheel(w);
    input.beginFrame();
    EXPECT_EQ(input.pointerPosition(), frame.position) << "frame " << f;
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), frame.mouseX) << "frame " << f;
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), frame.mouseY) << "frame " << f;
    EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), frame.scroll) << "frame " << f;
    ++f;
  }
  EXPECT_EQ(log.lines().size(), 0u);
}

TEST(Input, UnknownAxisReadsZeroAndWarnsOncePerName) {
  Log log;
  Input input(log);
  input.beginFrame();
  EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
  EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
  EXPECT_EQ(input.getAxis("mouse x"), 0.0f);
  // Three reads give two warnings: the repeated name warns once, and "mouse x" counts as a
  // different name because case matters.
  ASSERT_EQ(log.count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.contains("\"Horizontal\""));
  EXPECT_TRUE(log.contains("\"mouse x\""));
}

TEST(Input, DeviceAxesHoldTheirLastValueClampedFromTheNextFrame) {
  Log log;
  Input input(log);
  input.queueAxis("Gamepad LeftX", 0.25f);
  input.queueAxis("Gamepad RightTrigger", 3.0f);
  // This read comes before the axis is known, so it also produces the one warning counted near the
  // end.
  EXPECT_EQ(input.getAxis("Gamepad LeftX"), 0.0f) << "nothing applies before the frame starts";
  input.beginFrame();
  EXPECT_FLOAT_EQ(input.getAxis("Gamepad LeftX"), 0.25f);
  // The queued 3.0 is cut to the upper limit of 1.
  EXPECT_FLOAT_EQ(input.getAxis("Gamepad RightTrigger"), 1.0f);
  input.beginFrame();
  EXPECT_FLOAT_EQ(input.getAxis("Gamepad LeftX"), 0.25f) << "an axis holds until it changes";
  // A value that is not a number is refused with an error and the axis keeps 0.25. Had it been
  // stored, it would have spread into whatever is calculated from the axis.
  input.queueAxis("Gamepad LeftX", std::nanf(""));
  input.beginFrame();
  EXPECT_FLOAT_EQ(input.getAxis("Gamepad LeftX"), 0.25f);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(log.count(LogLevel::Warning), 1u) << "only the read before the axis existed warns";
  input.reset();
  input.beginFrame();
  // Reset drops the held value too, so the axis reads 0 again instead of 0.25.
  EXPECT_EQ(input.getAxis("Gamepad LeftX"), 0.0f);
}

TEST(Input, OutOfRangeButtonIsIgnoredWithOneWarning) {
  Log log;
  Input input(log);
  // Warnings are per button number: two events for 5 give one and the event for -1 gives the
  // other. The reads below return false and add none.
  input.queuePointerButton(5, true);
  input.queuePointerButton(5, false);
  input.queuePointerButton(-1, true);
  input.beginFrame();
  EXPECT_FALSE(input.getMouseButton(5));
  EXPECT_FALSE(input.getMouseButtonDown(-1));
  // Checks that a bad number was not mapped onto one of the real buttons.
  for (int b = 0; b < Input::kButtonCount; ++b) EXPECT_FALSE(input.getMouseButton(b));
  EXPECT_EQ(log.count(LogLevel::Warning), 2u);
}

// ---------------------------------------------------------------------------
// Touches. Each frame lists queued events; the expected state lists every
// touch as "id Phase (x,y) d(dx,dy)" in touch(i) order.

using Action = std::function<void(Input&)>;

// Copies its arguments, so the action can be stored in a table and run later against a fresh input
// object.
Action touch(int id, float x, float y, TouchPhase phase) {
  return [=](Input& in) { in.queueTouch(id, {x, y}, phase); };
}
// A began for an id that is still down acts as a move: from (0,0), began at (2,0) reads Moved with
// a delta of (2,0).
Action began(int id, float x, float y) { return touch(id, x, y, TouchPhase::Began); }
// Moves in one frame merge into one entry with the summed delta. A move for an id that is not down
// is dropped.
Action moved(int id, float x, float y) { return touch(id, x, y, TouchPhase::Moved); }
// If the touch also began in this frame, its end is held back one frame so that both phases can be
// seen.
Action ended(int id, float x, float y) { return touch(id, x, y, TouchPhase::Ended); }
// A cancel may carry a new position: from (2,2) to (2,3) it reads Canceled with a delta of (0,1),
// and the touch is gone a frame later.
Action canceled(int id, float x, float y) { return touch(id, x, y, TouchPhase::Canceled); }
// Moves the pointer, and with it the mouse touch if one is active.
Action pointerMove(float x, float y) {
  return [=](Input& in) { in.queuePointerMove({x, y}); };
}
// Only button 0 can start a mouse touch, which appears under id -1 beside the fingers.
Action press(int button) {
  return [=](Input& in) { in.queuePointerButton(button, true); };
}
Action release(int button) {
  return [=](Input& in) { in.queuePointerButton(button, false); };
}
// Switching off during a press shows the touch as Canceled where it was, and a pointer move in
// that frame no longer shifts it. Switching on while the button is already down starts nothing;
// the next press does.
Action mouseAsTouch(bool on) {
  return [=](Input& in) { in.setMouseAsTouch(on); };
}

std::vector<std::string> describeTouches(const Input& in) {
  std::vector<std::string> out;
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch& t = in.touch(i);
    char buf[96];
    // The %g format drops trailing zeros, so the tables can write 10 and not 10.000000.
    std::snprintf(buf, sizeof buf, "%d %s (%g,%g) d(%g,%g)", t.id, touchPhaseName(t.phase), t.position.x,
                  t.position.y, t.delta.x, t.delta.y);
    out.emplace_back(buf);
  }
  return out;
}

struct TouchFrame {
  // These run in order before a single beginFrame, so their order within a row matters.
  std::vector<Action> events;
  // An empty list means that no touch is reported in that frame.
  std::vector<std::string> expected;
};

struct TouchCase {
  const char* name;
  std::vector<TouchFrame> frames;
};

// A touch shows one phase per frame, so phases that arrive together are spread over later frames.
// Two taps in one frame take four: Began, Ended, Began, Ended. A reused id waits as well: ended at
// (0,0), began at (50,50) and moved to (51,50) first show Ended, then Began at (51,50) with delta
// (1,0), because the waiting move is merged into the new start. A move in the same frame as its
// began changes position and delta but leaves the phase at Began.
const TouchCase kTouchCases[] = {
    {"BeganStationaryMovedEndedGone",
     {{{began(1, 10, 10)}, {"1 Began (10,10) d(0,0)"}},
      {{}, {"1 Stationary (10,10) d(0,0)"}},
      {{moved(1, 15, 12)}, {"1 Moved (15,12) d(5,2)"}},
      {{ended(1, 15, 12)}, {"1 Ended (15,12) d(0,0)"}},
      {{}, {}}}},
    {"TapWithinOneFrameShowsBothPhases",
     {{{began(1, 4, 4), ended(1, 4, 4)}, {"1 Began (4,4) d(0,0)"}},
      {{}, {"1 Ended (4,4) d(0,0)"}},
      {{}, {}}}},
    {"MovesInOneFrameAddUp",
     {{{began(1, 0, 0)}, {"1 Began (0,0) d(0,0)"}},
      {{moved(1, 3, 0), moved(1, 3, 4)}, {"1 Moved (3,4) d(3,4)"}}}},
    {"MoveAfterBeganInTheSameFrameStaysBegan",
     {{{began(1, 0, 0), moved(1, 4, 0)}, {"1 Began (4,0) d(4,0)"}},
      {{}, {"1 Stationary (4,0) d(0,0)"}}}},
    {"TwoFingersKeepTheirBeganOrder",
     {{{began(2, 1, 1), began(1, 9, 9)}, {"2 Began (1,1) d(0,0)", "1 Began (9,9) d(0,0)"}},
      {{ended(2, 1, 1), moved(1, 8, 9)}, {"2 Ended (1,1) d(0,0)", "1 Moved (8,9) d(-1,0)"}},
      {{}, {"1 Stationary (8,9) d(0,0)"}}}},
    {"IdReusedAfterItsEndWaitsAFrame",
     {{{began(1, 0, 0)}, {"1 Began (0,0) d(0,0)"}},
      {{ended(1, 0, 0), began(1, 50, 50), moved(1, 51, 50)}, {"1 Ended (0,0) d(0,0)"}},
      {{}, {"1 Began (51,50) d(1,0)"}},
      {{}, {"1 Stationary (51,50) d(0,0)"}}}},
    {"TwoTapsInOneFrameShowEveryPhase",
     {{{began(1, 0, 0), ended(1, 0, 0), began(1, 5, 5), ended(1, 5, 5)}, {"1 Began (0,0) d(0,0)"}},
      {{}, {"1 Ended (0,0) d(0,0)"}},
      {{}, {"1 Began (5,5) d(0,0)"}},
      {{}, {"1 Ended (5,5) d(0,0)"}},
      {{}, {}}}},
    {"Canceled",
     {{{began(7, 2, 2)}, {"7 Began (2,2) d(0,0)"}},
      {{canceled(7, 2, 3)}, {"7 Canceled (2,3) d(0,1)"}},
      {{}, {}}}},
    {"MoveOrEndOfAnUnknownTouchIsDropped",
     {{{moved(3, 1, 1), ended(4, 1, 1)}, {}},
      {{}, {}}}},
    {"RepeatedBeganIsAMove",
     {{{began(1, 0, 0)}, {"1 Began (0,0) d(0,0)"}},
      {{began(1, 2, 0)}, {"1 Moved (2,0) d(2,0)"}}}},
    {"MouseIsATouchWhenEnabled",
     {{{mouseAsTouch(true), pointerMove(10, 10), press(0)}, {"-1 Began (10,10) d(0,0)"}},
      {{pointerMove(20, 10)}, {"-1 Moved (20,10) d(10,0)"}},
      {{release(0)}, {"-1 Ended (20,10) d(0,0)"}},
      {{}, {}}}},
    {"MouseClickWithinOneFrame",
     {{{mouseAsTouch(true), pointerMove(3, 3), press(0), release(0)}, {"-1 Began (3,3) d(0,0)"}},
      {{}, {"-1 Ended (3,3) d(0,0)"}},
      {{}, {}}}},
    {"OnlyButtonZeroIsATouch",
     {{{mouseAsTouch(true), press(1), press(2)}, {}}}},
    {"MouseIsNoTouchByDefault",
     {{{pointerMove(10, 10), press(0)}, {}},
      {{release(0)}, {}}}},
    {"TurningMouseTouchOffCancelsIt",
     {{{mouseAsTouch(true), press(0)}, {"-1 Began (0,0) d(0,0)"}},
      {{mouseAsTouch(false), pointerMove(5, 5)}, {"-1 Canceled (0,0) d(0,0)"}},
      {{release(0)}, {}}}},
    {"MouseTouchStartsOnlyWithAPress",
     {{{press(0)}, {}},
      {{mouseAsTouch(true), pointerMove(5, 5)}, {}},
      {{release(0)}, {}},
      {{press(0)}, {"-1 Began (5,5) d(0,0)"}}}},
    {"MouseTouchAndFingersTogether",
     {{{mouseAsTouch(true), began(0, 1, 1), press(0)}, {"0 Began (1,1) d(0,0)", "-1 Began (0,0) d(0,0)"}},
      {{ended(0, 1, 1), release(0)}, {"0 Ended (1,1) d(0,0)", "-1 Ended (0,0) d(0,0)"}}}},
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class InputTouches : public ::testing::TestWithParam<TouchCase> {};

// The input object is new for each case, so mouse touch starts switched off and no touches carry
// over.
TEST_P(InputTouches, FollowTheQueuedEvents) {
  const TouchCase& c = GetParam();
  Log log;
  Input input(log);
  int f = 0;
  for (const TouchFrame& frame : c.frames) {
    for (const Action& a : frame.events) a(input);
    input.beginFrame();
    // Compares the complete list, so an extra touch or a different order fails as well as a wrong
    // phase.
    EXPECT_EQ(describeTouches(input), frame.expected) << "frame " << f;
    ++f;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, InputTouches, ::testing::ValuesIn(kTouchCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rh
