/*
 * Checks small interface effects and helpers: blinking and scrolling arrows, scale and slide
 * tweens, relays that act when switched off, a focus mask and numbered screenshots. Each test
 * loads a scene with the behaviour in it, drives it by frames, seconds, switches or console
 * commands, and reads back transforms, activity, material offsets, the log or the device's call
 * record. Tests that run a table load one scene per row. Sample times lie midway between changes
 * or just to either side of one, so a shift of a frame does not decide the result.
 */
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_device.h"
#include "platform/render/material.h"
#include "platform/ui/graphic.h"
#include "tests/support/game_fixture.h"
#include "tutorial/arrow_effects.h"
#include "tutorial/toggle_relays.h"

namespace rh::test {
namespace {

class UiEffectsTest : public GameTest {
 protected:
  // Both helpers dereference what find returns without a check, so the path must name an object of
  // the loaded scene.
  float scaleX(std::string_view path) const { return find(path)->transform().localScale().x; }
  float localX(std::string_view path) const { return find(path)->transform().localPosition().x; }
  // Each case of a table loads its own scene: names in the build list are unique.
  static std::string caseScene(std::ptrdiff_t index) { return "Case" + std::to_string(index); }
};

// ---- ArrowBlink ----

// Times in 60 fps frames from the load; checks fall mid-phase, clear of the
// half-second edges.
struct BlinkStep {
  // Counted from the load, not from the step before. Frames must not decrease within a case,
  // because the test advances by the difference between neighbours.
  int frame;
  enum { Show, Hide, Expect } what;
  bool shown = false;  // for Expect
};
struct BlinkCase {
  const char* name;
  bool startsShown;
  std::vector<BlinkStep> steps;
};

TEST_F(UiEffectsTest, ArrowBlinkHalfSecondOnHalfSecondOff) {
  // At 60 fps half a second is 30 frames. An arrow shown at load is on until frame 30, off until
  // 60 and on until 90, which 15, 45 and 75 sample. In the second case the rhythm counts from the
  // show at 120: on until 150, off until 180, then on again. In the third the show at 40 falls
  // inside the dark phase from 30 to 60, and the arrow is back at 66 as if nobody had touched it.
  const BlinkCase cases[] = {
      {"shown at load",
       true,
       {{15, BlinkStep::Expect, true}, {45, BlinkStep::Expect, false}, {75, BlinkStep::Expect, true},
        {105, BlinkStep::Expect, false}, {135, BlinkStep::Expect, true}}},
      {"hidden at load waits to be shown",
       false,
       {{45, BlinkStep::Expect, false}, {120, BlinkStep::Expect, false}, {120, BlinkStep::Show},
        {135, BlinkStep::Expect, true}, {165, BlinkStep::Expect, false}, {195, BlinkStep::Expect, true}}},
      // Shown again by others while hidden: a hide booked in its first half
      // second still falls due and hides it again at once.
      {"shown by others while hidden",
       true,
       {{40, BlinkStep::Show}, {45, BlinkStep::Expect, false}, {57, BlinkStep::Expect, false},
        {66, BlinkStep::Expect, true}}},
  };
  for (const BlinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    load(std::string(R"({"objects": [
      {"name": "Blinker", "components": [{"type": "ArrowBlink", "fields": {"BlinkingArrow": "Arrow"}}]},
      {"name": "Arrow", "active": )") +
             (c.startsShown ? "true" : "false") + "}]}",
         caseScene(&c - cases));
    int at = 0;
    for (const BlinkStep& s : c.steps) {
      // Two steps may share a frame, as the check and the show at 120 do. The second then advances
      // by 0 frames, so the check reads the state before the show.
      frames(s.frame - at);
      at = s.frame;
      if (s.what == BlinkStep::Show) find("Arrow")->setActive(true);
      if (s.what == BlinkStep::Hide) find("Arrow")->setActive(false);
      if (s.what == BlinkStep::Expect) EXPECT_EQ(active("Arrow"), s.shown) << "frame " << s.frame;
    }
  }
}

// ---- AnimateArrows ----

TEST_F(UiEffectsTest, AnimateArrowsScrollsAFixedStepPerFrameTimesTheTimeScale) {
  // The offset starts at 2 and drops by 0.02 times the time scale in each frame. Ten frames at
  // scale 1 give 2 - 0.2 = 1.8 at either frame rate, at scale 0.5 they give 1.9, and at scale 0
  // the offset stays at 2.
  struct Case {
    int fps;
    float timeScale;
    int frameCount;
    float offsetX;  // 2 - frames x scale x 0.02
  } cases[] = {
      {60, 1, 10, 1.8f},
      {30, 1, 10, 1.8f},  // per frame, not per second: half as fast in seconds
      {60, 0.5f, 10, 1.9f},
      {60, 0, 10, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, time scale " << c.timeScale);
    setFps(c.fps);
    load(R"({"objects": [
      {"name": "Zone", "components": [{"type": "MeshRenderer", "fields": {"mesh": "quad", "materials": ["parking_arrows"]}},
                                      {"type": "AnimateArrows", "fields": {"parkingMaterial": "parking_arrows"}}]}]})",
         caseScene(&c - cases));
    // Set straight after the load, with no frame in between, so all the counted frames run at this
    // scale.
    engine().clock().setTimeScale(c.timeScale);
    frames(c.frameCount);
    // The material comes from the engine's library, not from the scene object. Each row expects
    // the count to begin at 2 again, so scrolling done in one row must not carry over into the
    // next.
    const Material* m = engine().service<MaterialLibrary>()->get("parking_arrows");
    ASSERT_NE(m, nullptr);
    const Vec2 offset = m->getTextureOffset(Material::kMainTex);
    // The x offset is reached in ten small float steps and needs a tolerance for rounding; y is
    // not scrolled and can be compared exactly.
    EXPECT_NEAR(offset.x, c.offsetX, 1e-4);
    EXPECT_EQ(offset.y, 1.f);
  }
}

// ---- AnimateArrowControls, ZeroScaleArrowButton ----

constexpr const char* kArrowButtonScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "ArrowBtn", "components": [{"type": "Image"},
       {"type": "TweenScale", "fields": {"from": [1, 1, 1], "to": [2, 2, 2], "duration": 1}}]},
    {"name": "Controls", "components": [{"type": "AnimateArrowControls", "fields": {"arrowBtn": "Canvas/ArrowBtn"}}]},
    {"name": "Reset", "components": [{"type": "Image"},
       {"type": "ZeroScaleArrowButton", "fields": {"arrowBtn": "Canvas/ArrowBtn"}},
       {"type": "Button", "fields": {"onClick": [
         {"target": "Canvas/Reset", "component": "ZeroScaleArrowButton", "operation": "ResetButtonScale"}]}}]}]}]})";

TEST_F(UiEffectsTest, ArrowControlsKeepThePulseGoingAndResetTheScaleWhenSwitchedOff) {
  load(kArrowButtonScene);
  frames(1);
  auto& controls = component<AnimateArrowControls>("Canvas/Controls");
  EXPECT_EQ(AnimateArrowControls::_intance.get().get(), &controls);
  auto& pulse = component<TweenScale>("Canvas/ArrowBtn");
  // The scene gives the controls just arrowBtn, so they have to find the TweenScale on that object
  // themselves.
  EXPECT_EQ(controls.tweenScale.get(), &pulse);

  step(0.5);
  // The pulse goes from 1 to 2 in 1 s, so half a second brings it to 1.5. The tolerance covers the
  // single frame that ran before, which adds about 0.017.
  EXPECT_NEAR(scaleX("Canvas/ArrowBtn"), 1.5f, 0.05f);
  pulse.setEnabled(false);  // someone stops it: the next frame starts it again
  frames(1);
  EXPECT_TRUE(pulse.isPlaying());

  // The reset has to happen within this call, as no frame runs before the check. The scale stood
  // near 1.5, so an exact 1 on each axis cannot be left over from the pulse.
  controls.setEnabled(false);
  EXPECT_EQ(find("Canvas/ArrowBtn")->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(UiEffectsTest, ZeroScaleArrowButtonPutsTheArrowBackAtScaleOne) {
  load(kArrowButtonScene);
  step(0.5);
  ASSERT_GT(scaleX("Canvas/ArrowBtn"), 1.2f);
  // Both are switched off before the scale is set by hand. A running tween would write over it,
  // and the controls would start the tween again in the next frame. Switching the controls off
  // also resets the scale to 1, so the hand-set value has to come after that.
  component<TweenScale>("Canvas/ArrowBtn").setEnabled(false);
  component<AnimateArrowControls>("Canvas/Controls").setEnabled(false);
  // Three different values, none of them 1, so the reset has to write each axis to pass.
  find("Canvas/ArrowBtn")->transform().setLocalScale({1.5f, 0.5f, 3});
  click("Canvas/Reset");
  EXPECT_EQ(find("Canvas/ArrowBtn")->transform().localScale(), (Vec3{1, 1, 1}));
}

// ---- TweenBtn ----

// val 100, delay 1 s, Speed 2 s: a linear move from x 0 that begins 1 s
// (of game time) after each switch-on.
constexpr const char* kSlideInScene = R"({"objects": [
  {"name": "Btn", "components": [{"type": "TweenBtn", "fields": {"val": 100, "Speed": 2, "delay": 1}}]}]})";

// The checks fall at 0.95 s, 2 s and 3.1 s. The wait ends at 1 s and the move takes 2 s, so x is
// still 0, then halfway at 50, then at its end value, which is reached at 3 s. At 60 fps one frame
// moves the button by 100 / 120 = 0.83 units, hence the tolerance of 1 in the middle.
TEST_F(UiEffectsTest, TweenBtnWaitsItsDelayThenSlidesToVal) {
  load(kSlideInScene);
  step(0.95);
  EXPECT_EQ(localX("Btn"), 0.f);
  step(1.05);  // 2 s: halfway through the move
  EXPECT_NEAR(localX("Btn"), 50.f, 1.f);
  step(1.1);
  EXPECT_EQ(localX("Btn"), 100.f);
}

TEST_F(UiEffectsTest, TweenBtnWaitsInGameTimeAndEachSwitchOnStartsANewWait) {
  load(kSlideInScene);
  engine().clock().setTimeScale(0);
  step(3);
  EXPECT_EQ(localX("Btn"), 0.f) << "a frozen game holds the wait";
  engine().clock().setTimeScale(1);
  step(0.5);
  find("Btn")->setActive(false);
  step(0.1);
  find("Btn")->setActive(true);
  // The first wait had used 0.5 s when the button was switched off, and counting on would have
  // brought it to 1.55 s here, well past the 1 s delay. The new wait stands at 0.95 s. The 1.05 s
  // that follow make 2 s since the switch-on: 1 s of waiting and half of the move.
  step(0.95);
  EXPECT_EQ(localX("Btn"), 0.f) << "the first wait would have ended by now";
  step(1.05);
  EXPECT_NEAR(localX("Btn"), 50.f, 1.f);
}

// ---- OnDisableControls, OnDisablebgImage ----

TEST_F(UiEffectsTest, SwitchingARelayOffShowsTheBackground) {
  // Each relay is switched off in two ways, through its object and through the component alone.
  // The second way tells the two types apart: OnDisableControls takes its own object down with it,
  // OnDisablebgImage leaves it active.
  struct Case {
    const char* type;
    bool componentOnly;  // the behaviour switched off, not its object
    bool objectStaysActive;
  } cases[] = {
      {"OnDisableControls", false, false},
      {"OnDisableControls", true, false},  // it closes its own object too
      {"OnDisablebgImage", false, false},
      {"OnDisablebgImage", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << (c.componentOnly ? ", component off" : ", object off"));
    load(std::string(R"({"objects": [{"name": "Bg", "active": false},
      {"name": "Panel", "components": [{"type": ")") +
             c.type + R"(", "fields": {"bgImg": "Bg"}}]}]})",
         caseScene(&c - cases));
    frames(1);
    EXPECT_FALSE(active("Bg"));
    GameObject* panel = find("Panel");
    if (c.componentOnly) {
      // The branches yield pointers to two different types, so one is cast to Component* and the
      // other converts to match; without the cast the conditional has no common type.
      Component* relay = std::string_view(c.type) == "OnDisableControls"
                             ? static_cast<Component*>(panel->getComponent<OnDisableControls>())
                             : panel->getComponent<OnDisablebgImage>();
      relay->setEnabled(false);
    } else
      panel->setActive(false);
    // Read without running a frame, so the relay has to act within the switch-off itself.
    EXPECT_TRUE(active("Bg"));
    EXPECT_EQ(active("Panel"), c.objectStaysActive);
  }
}

// ---- OnenableOndisableControls ----

// A dark full-screen Bg (image off, object hidden) and the mask's Controls
// (hidden) over a column of eight buttons; Focus holds the one to keep.
std::string focusMaskScene() {
  std::string others;
  // Button i is centred at x = 40 + 80 * i, from 120 for Other1 to 600 for Other7, with Btn1 at
  // 40. At 60 wide they leave gaps of 20, so no button covers its neighbour. Each entry begins
  // with its own comma because the list is spliced in right after Focus.
  for (int i = 1; i <= 7; ++i) {
    others += R"(, {"name": "Other)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform", "fields": {
      "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [60, 40], "anchoredPosition": [)" +
              std::to_string(40 + 80 * i) + R"(, 100]}}, {"type": "Image"}, {"type": "Button"}]})";
  }
  // Btn1 starts with raycastTarget off while the other buttons take the pointer, the reverse of
  // what the mask has to bring about. Both background fields, bg_img and bgImg, name the same
  // object, so its activity and its image are governed from two fields.
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Focus", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
     "children": [{"name": "Btn1", "components": [{"type": "RectTransform", "fields": {
       "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [60, 40], "anchoredPosition": [40, 100]}},
       {"type": "Image", "fields": {"raycastTarget": false}}, {"type": "Button"}]}]})" +
         others + R"(,
    {"name": "Bg", "active": false, "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Image", "enabled": false, "fields": {"color": [0, 0, 0, 0.7]}}]},
    {"name": "Controls", "active": false, "components": [{"type": "OnenableOndisableControls", "fields": {
      "enableBtn1": "Canvas/Focus/Btn1", "enableBtnParent": "Canvas/Focus", "bg_img": "Canvas/Bg", "bgImg": "Canvas/Bg",
      "disableBtn1": "Canvas/Other1", "disableBtn2": "Canvas/Other2", "disableBtn3": "Canvas/Other3",
      "disableBtn4": "Canvas/Other4", "disableBtn5": "Canvas/Other5", "disableBtn6": "Canvas/Other6",
      "disableBtn7": "Canvas/Other7"}}]}]}]})";
}

TEST_F(UiEffectsTest, FocusMaskLeavesOneButtonAndSwitchingItOffGivesNoTouchesBack) {
  load(focusMaskScene());
  frames(1);
  EXPECT_TRUE(exec("click Canvas/Other1").ok);
  // Refused at first because the image of Btn1 does not take the pointer; the same button has to
  // accept a click once the mask is on.
  EXPECT_FALSE(exec("click Canvas/Focus/Btn1").ok);

  find("Canvas/Controls")->setActive(true);
  frames(1);
  EXPECT_TRUE(active("Canvas/Bg"));
  EXPECT_TRUE(component<Image>("Canvas/Bg").enabled());
  ASSERT_NE(find("Canvas/Bg/Focus"), nullptr) << "the kept button's parent moves under the background";
  EXPECT_TRUE(exec("click Canvas/Bg/Focus/Btn1").ok) << "drawn above the background";

  // Switching the mask off turns off the background's image but not its object, which now holds
  // Focus and the kept button. Focus does not move back, so its path stays under Bg, and the seven
  // other buttons stay deaf to the pointer.
  find("Canvas/Controls")->setActive(false);
  frames(1);
  EXPECT_FALSE(component<Image>("Canvas/Bg").enabled());
  EXPECT_TRUE(active("Canvas/Bg"));
  EXPECT_NE(find("Canvas/Bg/Focus"), nullptr);
  EXPECT_TRUE(exec("click Canvas/Bg/Focus/Btn1").ok);
  for (int i = 1; i <= 7; ++i) {
    const std::string path = "Canvas/Other" + std::to_string(i);
    const Answer a = exec("click " + path);
    EXPECT_FALSE(a.ok) << path;
    // The reason is checked as well as the failure, since a click on a wrong path would fail too
    // and could pass for a refusal.
    EXPECT_NE(a.error.find("does not take the pointer"), std::string::npos) << path << ": " << a.error;
  }
}

// ---- TakeScreenshot ----

TEST_F(UiEffectsTest, F9WritesTheFirstFreeScreenshotNumberInTheDataFolder) {
  // Each press takes the lowest number not yet used, filling gaps first. With 1 and 3 present the
  // first press takes 2, and the second finds 1 to 3 taken and goes on to 4. The picture just
  // captured must therefore count as taken by the next press.
  struct Case {
    std::vector<int> present;     // screenshot<n>.png already in the data folder
    int presses;
    std::vector<int> written;     // numbers captured, in order
  } cases[] = {
      {{}, 1, {1}},
      {{1, 2}, 1, {3}},
      {{2}, 2, {1, 3}},
      {{1, 3}, 2, {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.present.size() << " present, " << c.presses << " presses");
    // The rows share one data folder, so pictures left by an earlier row would shift the numbers
    // expected in this one.
    for (const auto& e : std::filesystem::directory_iterator(dataDir()))
      if (e.path().filename().string().starts_with("screenshot")) std::filesystem::remove(e.path());
    for (int n : c.present) writeBytes(dataDir() / ("screenshot" + std::to_string(n) + ".png"), "png");
    load(R"({"objects": [{"name": "Dev", "components": [{"type": "TakeScreenshot"}]}]})", caseScene(&c - cases));
    for (int i = 0; i < c.presses; ++i) {
      ASSERT_TRUE(exec("key down F9").ok);
      frames(3);  // held: one press only
      ASSERT_TRUE(exec("key up F9").ok);
      frames(1);
    }
    std::vector<std::string> want;
    // The paths are built in generic form, with forward slashes, because they are compared as text
    // with the argument that the device recorded.
    for (int n : c.written) want.push_back((dataDir() / ("screenshot" + std::to_string(n) + ".png")).generic_string());
    std::vector<std::string> got;
    // The whole record is compared, so a surplus capture, for instance from a held key counting
    // twice, fails the row just as a wrong number does.
    for (const DeviceCall& call : run().device().calls("captureScreen")) got.push_back(call.args.at(0));
    EXPECT_EQ(got, want);
  }
}

// ---- behaviours that only keep scenes loading ----

TEST_F(UiEffectsTest, PlaceholdersLoadAndDeselectIsCallable) {
  load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Ads", "components": [{"type": "Test_bannerad"}, {"type": "rec_banner"}]},
    {"name": "Btn", "components": [{"type": "Image"}, {"type": "DeselectDelay"}, {"type": "Button", "fields": {"onClick": [
      {"target": "Canvas/Btn", "component": "DeselectDelay", "operation": "deselect"}]}}]}]}]})");
  click("Canvas/Btn");
  // Time is left to pass after the click so that an error raised with a delay still reaches the
  // log that is read below.
  step(2.5);
  EXPECT_TRUE(active("Canvas/Btn"));
  for (const LogLine& line : engine().log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace rh::test
