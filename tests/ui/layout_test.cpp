// Rects from anchors, pivots, sizes and the Transform; the canvas scale.
#include "tests/ui/ui_fixture.h"

namespace rh::test {
namespace {

// One call of RectLayout::place: parentScale, offset and localScale go in with the layout, while
// expected and childScale are the rect and the scale that must come out.
struct PlaceCase {
  const char* name;
  RectLayout layout;
  Vec2 parentScale;
  Vec2 offset;
  Vec2 localScale;
  Rect expected;
  Vec2 childScale;
};

// googletest finds this by its name and prints the case's label in place of the raw bytes of the
// struct.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// With both anchors on one point the parent's size adds nothing, so sizeDelta is the size itself.
RectLayout fixed(Vec2 anchor, Vec2 pivot, Vec2 size, Vec2 position) {
  RectLayout l;
  l.anchorMin = l.anchorMax = anchor;
  l.pivot = pivot;
  l.sizeDelta = size;
  l.anchoredPosition = position;
  return l;
}

// With stretched anchors sizeDelta is added to the parent's size: -20 on a width of 1000 gives
// 980, that is 10 to 990.
RectLayout stretched(Vec2 sizeDelta) {
  RectLayout l = RectLayout::stretch();
  l.sizeDelta = sizeDelta;
  return l;
}

// The parent is x 0..1000, y 0..500.
const PlaceCase kPlace[] = {
    {"Centred", fixed({.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}), {1, 1}, {0, 0}, {1, 1}, {{450, 225}, {550, 275}}, {1, 1}},
    {"StretchedWithMargins", stretched({-20, -20}), {1, 1}, {0, 0}, {1, 1}, {{10, 10}, {990, 490}}, {1, 1}},
    {"CornerPivot", fixed({0, 0}, {0, 0}, {100, 100}, {10, 20}), {1, 1}, {0, 0}, {1, 1}, {{10, 20}, {110, 120}}, {1, 1}},
    {"TopRightAnchor", fixed({1, 1}, {1, 1}, {100, 100}, {-10, 0}), {1, 1}, {0, 0}, {1, 1}, {{890, 400}, {990, 500}}, {1, 1}},
    {"CanvasScaleTwo", fixed({.5f, .5f}, {.5f, .5f}, {100, 50}, {10, 0}), {2, 2}, {0, 0}, {1, 1}, {{420, 200}, {620, 300}}, {2, 2}},
    {"LocalScaleAboutThePivot", fixed({0, 0}, {0, 0}, {100, 100}, {0, 0}), {1, 1}, {0, 0}, {.5f, .5f}, {{0, 0}, {50, 50}}, {.5f, .5f}},
    {"MirroredScaleTurnsOver", fixed({.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}), {1, 1}, {0, 0}, {-1, 1}, {{450, 225}, {550, 275}}, {-1, 1}},
    {"TransformOffsetInCanvasUnits", fixed({.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}), {2, 2}, {10, -5}, {1, 1}, {{420, 190}, {620, 290}}, {2, 2}},
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

// In CanvasScaleTwo the anchor is at (500, 250), the position 10 counts double and the size
// becomes 200x100, so x runs from 420 to 620. Mirroring keeps min below max and shows only in the
// sign of childScale.
TEST_P(Placement, GivesTheRect) {
  const PlaceCase& c = GetParam();
  // Starts at zero, which no case expects, so a scale that was never written would be noticed.
  Vec2 childScale{0, 0};
  const Rect r = c.layout.place({{0, 0}, {1000, 500}}, c.parentScale, c.offset, c.localScale, childScale);
  EXPECT_EQ(r.min, c.expected.min);
  EXPECT_EQ(r.max, c.expected.max);
  EXPECT_EQ(childScale, c.childScale);
}

INSTANTIATE_TEST_SUITE_P(Ui, Placement, ::testing::ValuesIn(kPlace),
                         [](const auto& info) { return std::string(info.param.name); });

// At match 0 only the width counts and at 1 only the height; between them the two ratios blend as
// powers. For 1280x1440 at 0.5 they are 1 and 2, giving the square root of 2 instead of the
// average 1.5.
TEST(CanvasScale, FollowsTheScreenSize) {
  Canvas c;
  struct Case {
    Vec2 screen;
    float match;
    float factor;
  } cases[] = {
      {{1280, 720}, 0.5f, 1},      {{2560, 1440}, 0.5f, 2}, {{640, 360}, 0.5f, 0.5f},
      {{1280, 1440}, 0.5f, std::sqrt(2.0f)}, {{1920, 720}, 0, 1.5f}, {{1920, 720}, 1, 1},
      {{0, 720}, 0.5f, 1},  // no screen yet
  };
  for (const Case& k : cases) {
    c.matchWidthOrHeight = k.match;
    EXPECT_FLOAT_EQ(c.scaleFactor(k.screen), k.factor) << k.screen.x << "x" << k.screen.y << " match " << k.match;
  }
  c.referenceResolution = {0, 0};  // refused: counts as 1280x720
  c.matchWidthOrHeight = 0.5f;
  EXPECT_FLOAT_EQ(c.scaleFactor({2560, 1440}), 2);
}

// On a screen twice the reference size a 100x100 button covers 200x200 pixels.
TEST_F(UiTest, HitTestingUsesTheCanvasScale) {
  // The button is centred on (1280, 720) and spans 100 pixels each way. The first probe at x 1370
  // would miss an unscaled button, which ends at 1330; the second lies 10 pixels past the scaled
  // edge.
  GameObject* go = &button(canvas(), "Go", {0, 0}, {100, 100}, "Front")->gameObject();
  ui().setScreenSize(2560, 1440);
  Rect r;
  Vec2 scale{0, 0};
  ASSERT_TRUE(ui().screenRect(*go, r, scale));
  EXPECT_EQ(r.min, Vec2(1180, 620));
  EXPECT_EQ(r.max, Vec2(1380, 820));
  EXPECT_EQ(scale, Vec2(2, 2));
  EXPECT_EQ(ui().raycast({1370, 810}), go);
  EXPECT_EQ(ui().raycast({1390, 720}), nullptr);

  // A refused size must leave the previous one in force, not just log the refusal.
  ui().setScreenSize(0, 100);
  EXPECT_EQ(ui().screenSize(), Vec2(2560, 1440));
  EXPECT_TRUE(engine.log().contains("screen size 0x100 refused"));
}

}  // namespace
}  // namespace rh::test
