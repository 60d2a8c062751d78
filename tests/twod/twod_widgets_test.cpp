// The small 2D widgets: the pressable picture, the spring-back tool, the
// drag clamp and the arrow chain.
#include <cmath>

#include "modes/twod/draw_arrow.h"
#include "modes/twod/tool_controller.h"
#include "modes/twod/ui_drag_object.h"
#include "platform/ui/graphic.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using TwoDWidgetsTest = GameTest;

// Press and release are separated by a frame so the held state can be observed. #808080 is 128/255
// = 0.502 per channel, hence the tolerance around 0.5. The click's effect is made visible through
// PanelSwitch, which activates an object that starts inactive; it must still be hidden while the
// button is held.
TEST_F(TwoDWidgetsTest, SpriteButtonTintsWhilePressedAndRaisesItsClick) {
  load(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}, {"type": "PanelSwitch"}],
     "children": [{"name": "Btn", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
       {"type": "Image", "fields": {"color": "#FFFFFF", "raycastTarget": true}},
       {"type": "SpriteButton", "fields": {"onPress": "#808080", "onRelease": "#FFFFFF",
         "onClick": [{"target": "Canvas", "component": "PanelSwitch", "operation": "Show", "argument": "Shown"}]}}]}]},
    {"name": "Shown", "active": false}]})");
  frames(1);
  const Image& img = component<Image>("Canvas/Btn");
  ASSERT_TRUE(exec("press Canvas/Btn").ok);
  frames(1);
  EXPECT_NEAR(img.color.r, 0.5, 0.01) << "tinted while held";
  EXPECT_FALSE(active("Shown"));
  ASSERT_TRUE(exec("release Canvas/Btn").ok);
  frames(1);
  EXPECT_EQ(img.color.r, 1.f);
  EXPECT_TRUE(active("Shown")) << "press and release on the picture is a click";
}

// The Text gives the element a graphic, but not an Image that could be tinted. The message is
// looked for after a press, since that is when the tint would be applied.
TEST_F(TwoDWidgetsTest, SpriteButtonWithoutAPictureWarns) {
  load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Btn", "components": [{"type": "RectTransform"},
      {"type": "Text", "fields": {"text": "x"}}, {"type": "SpriteButton"}]}]}]})");
  frames(1);
  ASSERT_TRUE(exec("press Canvas/Btn").ok);
  frames(1);
  EXPECT_TRUE(logged("No Sprite Renderer or UI Image Component Found"));
}

// The rest position has to be stored while the tool is still at (1, 2, 3); only then is it
// displaced by (10, -10) in the plane.
TEST_F(TwoDWidgetsTest, ToolControllerClosesEightPercentOfTheWayEachFrame) {
  load(R"({"objects": [{"name": "Tool", "transform": {"localPosition": [1, 2, 3]},
    "components": [{"type": "ToolController"}]}]})");
  frames(1);
  auto& tool = component<ToolController>("Tool");
  tool.SetStartPosition();
  find("Tool")->transform().setLocalPosition(Vec3(11, -8, 5));
  frames(10);
  const Vec3 p = find("Tool")->transform().localPosition();
  // Each frame leaves 92% of the distance, so ten frames leave 0.92^10 = 0.434 of it. The tool
  // should then be at x = 1 + 4.34 = 5.34 and y = 2 - 4.34 = -2.34. Counting in frames, not
  // seconds, makes the exact comparison possible.
  const float left = std::pow(0.92f, 10.f);
  EXPECT_NEAR(p.x, 1 + 10 * left, 1e-3);
  EXPECT_NEAR(p.y, 2 - 10 * left, 1e-3);
  EXPECT_EQ(p.z, 5.f) << "depth untouched";
}

// The start (-7, 9, 4) is outside both ranges, below the minimum in x and above the maximum in y.
// "X" therefore gives x 1 and leaves y at 9, "Y" gives y 2 and leaves x at -7, and "XY" changes
// both. Depth goes from 4 to 0 whichever axes are chosen.
TEST_F(TwoDWidgetsTest, UIDragObjectClampsTheChosenAxesAndFlattensDepth) {
  struct Case {
    const char* type;
    Vec3 expect;
  };
  for (const Case& c : {Case{"X", {1, 9, 0}}, Case{"Y", {-7, 2, 0}}, Case{"XY", {1, 2, 0}}}) {
    // Each case loads a fresh scene under its own name, such as DragXY, so no clamped position
    // carries over to the next.
    load(std::string(R"({"objects": [{"name": "Drag", "transform": {"localPosition": [-7, 9, 4]},
      "components": [{"type": "UIDragObject", "fields": {"isClamped": true, "clampType": ")") +
         c.type + R"(", "Min_X": 1, "Max_X": 3, "Min_Y": -2, "Max_Y": 2}}]}]})",
         std::string("Drag") + c.type);
    frames(2);
    const Vec3 p = find("Drag")->transform().localPosition();
    EXPECT_NEAR(p.x, c.expect.x, 1e-5) << c.type;
    EXPECT_NEAR(p.y, c.expect.y, 1e-5) << c.type;
    EXPECT_EQ(p.z, 0.f) << c.type;
  }
}

// The points form a right angle: A to B runs along +z and B to C along +x. B is the stronger
// check, because it has to turn away from the unrotated +z direction, while A already faces that
// way. C has no next piece and is left unchecked.
TEST_F(TwoDWidgetsTest, DrawArrowTurnsEachPieceTowardTheNext) {
  load(R"({"objects": [{"name": "Arrow", "components": [{"type": "DrawArrow", "fields": {
      "Points": ["Arrow/A", "Arrow/B", "Arrow/C"]}}],
    "children": [{"name": "A", "transform": {"localPosition": [0, 0, 0]}},
                 {"name": "B", "transform": {"localPosition": [0, 0, 5]}},
                 {"name": "C", "transform": {"localPosition": [5, 0, 5]}}]}]})");
  frames(1);
  ASSERT_TRUE(exec("call Arrow DrawArrow RefreshDirection").ok);
  const Vec3 a = find("Arrow/A")->transform().forward();
  const Vec3 b = find("Arrow/B")->transform().forward();
  EXPECT_NEAR(a.z, 1, 1e-4);
  EXPECT_NEAR(b.x, 1, 1e-4);
}

}  // namespace
}  // namespace rh::test
