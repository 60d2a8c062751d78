/*
 * Checks how text blocks become positioned glyph quads: choice of font face, caching, line breaks,
 * alignment, underlines and damaged input. Most tests take the renderer from the window fixture's
 * backend, build a block with the helper below, lay it out and inspect the resulting quads, line
 * count or extent. The caching test relies on the renderer's running counters, so it compares them
 * with values taken at its start.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backends/desktop/text_renderer.h"
#include "tests/desktop/window_fixture.h"

namespace rh {
namespace {

using DesktopText = test::WindowTest;

// One white run with the given size and box. Tests that need several runs, no wrapping or another
// alignment change the returned block before laying it out.
TextBlock block(std::string text, int size = 20, Vec2 box = {400, 100}) {
  TextBlock b;
  b.runs.push_back(TextRun{std::move(text), Color{1, 1, 1, 1}});
  b.pixelSize = size;
  b.box = box;
  return b;
}

// The right edge of the rightmost quad, or 0 for a layout without quads. Comparing it with the box
// width shows that no line sticks out.
float right(const TextLayout& l) {
  float r = 0;
  for (const GlyphQuad& q : l.quads) r = std::max(r, q.p1.x);
  return r;
}

TEST_F(DesktopText, EachCodePointIsDrawnWithAFaceThatHasIt) {
  FontSet& fonts = *FontSet::open(fontPathsFromEnvironment(), openError_).release();
  const std::pair<char32_t, FontFace> cases[] = {{U'A', FontFace::Latin}, {U'é', FontFace::Latin},
                                                 {U'中', FontFace::Cjk},   {U'车', FontFace::Cjk},
                                                 {U'。', FontFace::Cjk},   {U'7', FontFace::Latin}};
  for (const auto& [cp, face] : cases) EXPECT_EQ(fonts.faceFor(cp), face) << uint32_t(cp);
  TextRenderer text(fonts);
  // The space takes up width but yields no quad: 2 CJK glyphs plus the 7 letters of "station" make
  // 9.
  const TextLayout& l = text.layout(block("火车 station"));
  EXPECT_EQ(l.quads.size(), 9u) << "two CJK glyphs and seven Latin ones, none left out";
  delete &fonts;
}

TEST_F(DesktopText, UnchangedTextsAreNotLaidOutOrRasterisedAgain) {
  TextRenderer& text = backend().text();
  // Other text may already have passed through this renderer, so only the differences from these
  // values count.
  const uint64_t glyphs0 = text.glyphsRasterised(), layouts0 = text.layoutsBuilt();
  text.layout(block("Speed 120 km/h"));
  const uint64_t glyphs1 = text.glyphsRasterised();
  EXPECT_GT(glyphs1, glyphs0);
  // Ending the frame inside the loop matters: the cached layout must survive from one frame to the
  // next, not just repeated calls within one.
  for (int frame = 0; frame < 5; ++frame) {
    text.layout(block("Speed 120 km/h"));
    text.endFrame();
  }
  EXPECT_EQ(text.layoutsBuilt(), layouts0 + 1);
  EXPECT_EQ(text.glyphsRasterised(), glyphs1);
  // A changed speed reuses the cached glyphs.
  text.layout(block("Speed 102 km/h"));
  // "102" has the same characters as "120" in another order, so one new layout is built while the
  // glyph count stays put.
  EXPECT_EQ(text.layoutsBuilt(), layouts0 + 2);
  EXPECT_EQ(text.glyphsRasterised(), glyphs1);
}

TEST_F(DesktopText, LinesBreakAtTheBoxWidth) {
  TextRenderer& text = backend().text();
  const TextLayout& one = text.layout(block("one two three four five six", 20, {1000, 100}));
  EXPECT_EQ(one.lineCount, 1);
  const TextLayout& wrapped = text.layout(block("one two three four five six", 20, {120, 100}));
  EXPECT_GE(wrapped.lineCount, 3);
  EXPECT_LE(right(wrapped), 120.0f);
  const TextLayout& cjk = text.layout(block("火车站到了请下车火车站到了请下车", 20, {100, 100}));
  EXPECT_GE(cjk.lineCount, 3) << "CJK text breaks between characters";
  EXPECT_LE(right(cjk), 100.0f);
  const TextLayout& forced = text.layout(block("a\nb\nc", 20, {1000, 100}));
  EXPECT_EQ(forced.lineCount, 3);
  // Same text and box width as the wrapped case above, so the single line can only come from the
  // flag.
  TextBlock noWrap = block("one two three four five six", 20, {120, 100});
  noWrap.wrap = false;
  EXPECT_EQ(text.layout(noWrap).lineCount, 1);
}

TEST_F(DesktopText, AlignmentPlacesTheLineInTheBox) {
  TextRenderer& text = backend().text();
  const struct {
    int h, v;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}};
  // Index 0, 1 and 2 stand for left/top, centre/middle and right/bottom, as the comparisons below
  // require.
  float lefts[3] = {}, tops[3] = {};
  for (int i = 0; i < 3; ++i) {
    TextBlock b = block("Go", 20, {300, 100});
    b.hAlign = cases[i].h;
    b.vAlign = cases[i].v;
    const TextLayout& l = text.layout(b);
    ASSERT_FALSE(l.quads.empty());
    lefts[i] = l.quads.front().p0.x;
    tops[i] = l.quads.front().p0.y;
  }
  EXPECT_LT(lefts[0], 5.0f);
  // A centred line starts at half the box less half its own width: in a 300 wide box, text 24 wide
  // starts near 150 - 12 = 138, plus the small offset a left-aligned line has.
  EXPECT_NEAR(lefts[1], lefts[0] + 150.0f - text.layout(block("Go", 20, {300, 100})).extent.x / 2, 3.0f);
  EXPECT_GT(lefts[2], 250.0f);
  EXPECT_LT(tops[0], tops[1]);
  EXPECT_LT(tops[1], tops[2]);
  EXPECT_LT(tops[2], 100.0f);
}

TEST_F(DesktopText, UnderlinedRunsGetALineUnderTheirGlyphsOnly) {
  TextRenderer& text = backend().text();
  // Only the size and box of this block are used; its empty run is replaced next.
  TextBlock b = block("");
  b.runs = {TextRun{"Read ", Color{1, 1, 1, 1}}, TextRun{"privacy", Color{0, 0, 1, 1}, false, true},
            TextRun{" now", Color{1, 1, 1, 1}}};
  const TextLayout& l = text.layout(b);
  // Underlines are the quads that sample the atlas's white corner.
  std::vector<GlyphQuad> lines;
  // An underline has one colour throughout, so both its corners share a single texture point,
  // while a glyph spans an area of the atlas.
  for (const GlyphQuad& q : l.quads)
    if (q.uv0 == q.uv1) lines.push_back(q);
  ASSERT_EQ(lines.size(), 1u);
  // From the link's first glyph to the end of its last.
  const auto firstBlue = std::find_if(l.quads.begin(), l.quads.end(), [](const GlyphQuad& q) { return q.color.r == 0; });
  ASSERT_NE(firstBlue, l.quads.end());
  EXPECT_NEAR(lines[0].p0.x, firstBlue->p0.x, 2.5f);
  // Laying out the text up to the link's end gives the x where the underline must stop; a line
  // that also ran under " now" would be longer.
  EXPECT_NEAR(lines[0].p1.x, text.layout(block("Read privacy")).extent.x, 1.5f);
  EXPECT_EQ(lines[0].color, (Color{0, 0, 1, 1}));
}

TEST_F(DesktopText, BadTextIsDrawnWithoutCrashing) {
  TextRenderer& text = backend().text();
  // Stray bytes, then a sequence cut off at the end.
  const TextLayout& broken = text.layout(block("ok \xff\xfe bad \xe4\xb8"));
  // The five letters of "ok" and "bad" must survive. What stands in for the broken bytes is left
  // open, hence a lower bound.
  EXPECT_GE(broken.quads.size(), 5u);
  EXPECT_EQ(text.layout(block("", 20)).quads.size(), 0u);
  TextBlock huge = block("Big", 100000, {0, 0});
  huge.lineSpacing = std::nanf("");
  EXPECT_EQ(text.layout(huge).quads.size(), 3u) << "the size is clamped, the spacing ignored";
}

}  // namespace
}  // namespace rh
