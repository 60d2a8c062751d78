// Rich text: markup taken out of the shown text, link spans, and clicks on links.
#include "tests/ui/ui_fixture.h"

namespace rh::test {
namespace {

struct MarkupCase {
  const char* name;
  const char* text;
  const char* shown;
  std::vector<TextLink> links;
};

void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.name; }

const MarkupCase kMarkup[] = {
    {"Plain", "no tags here", "no tags here", {}},
    {"QuotedLink", R"(Press <link="shop">here</link> now)", "Press here now", {{"shop", 6, 10}}},
    {"StyleTagsRemoved", "<b>Bold</b> <color=#ff0000>red</color> <size=20>big</size>", "Bold red big", {}},
    {"UnquotedAndOpenLink", "<link=rate>Rate us", "Rate us", {{"rate", 0, 7}}},
    {"NewLinkEndsTheOpenOne", R"(<link='a'>one<link="b">two</link>!)", "onetwo!", {{"a", 0, 3}, {"b", 3, 6}}},
    {"UnknownTagsAndLoneBracketsStay", "a < b <wave>x</wave>", "a < b <wave>x</wave>", {}},
    {"CountsCodePoints", R"(<link="jp">日本</link>語)", "日本語", {{"jp", 0, 2}}},
};

class RichText : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(RichText, ShowsTextWithoutMarkupAndFindsLinks) {
  const ParsedText p = parseRichText(GetParam().text);
  EXPECT_EQ(p.shown, GetParam().shown);
  EXPECT_EQ(p.links, GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(Ui, RichText, ::testing::ValuesIn(kMarkup),
                         [](const auto& info) { return std::string(info.param.name); });

// fontSize 20 gives 10-pixel cells and 20-pixel lines; the label's rect is
// x 440..840, y 340..380 (its upper-left corner at 440, 380).
class LinkClickTest : public UiTest {
 public:
  LinkClickTest() {
    label = element(canvas(), "Label", {0, 0}, {400, 40}, false)->addComponent<Text>();
    label->setFontSize(20);
    label->setText("Go <link=\"shop\">shop</link>\n<link=\"help\">help</link>");
    label->onLinkClick.addListener([this](std::string id) { clicked.push_back(std::move(id)); });
    label->onLinkClick.connections.push_back(call(probeObject, "Probe", "TakeString"));
    frame();
  }
  Text* label = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(LinkClickTest, AClickOnALinkRaisesItsId) {
  const Vec2 shop{440 + 35, 370}, help{445, 350}, plainWord{445, 370}, pastLineEnd{440 + 75, 370};
  for (Vec2 p : {shop, plainWord, help, pastLineEnd}) mouseClick(p, p);
  EXPECT_EQ(clicked, (std::vector<std::string>{"shop", "help"}));
  EXPECT_EQ(probe->strings, clicked);

  mouseClick(shop, help);  // pressed on one link, released on another: one click on the label, on "help"
  EXPECT_EQ(clicked.back(), "help");

  label->setRichText(false);  // markup shown as written: no links
  mouseClick(shop, shop);
  EXPECT_EQ(clicked.size(), 3u);
}

TEST(TextLayout, AlignmentPlacesTheCharacterCells) {
  Text t;
  t.setText("abcd\nxy");
  t.setFontSize(20);
  const Rect r{{0, 0}, {400, 100}};
  struct Probe {
    TextAnchor alignment;
    Vec2 point;
    int character;
  };
  const Probe probes[] = {
      {TextAnchor::UpperLeft, {5, 95}, 0},
      {TextAnchor::UpperLeft, {15, 75}, 6},       // second line, 'y'
      {TextAnchor::UpperLeft, {25, 75}, -1},      // past the end of "xy"
      {TextAnchor::MiddleCenter, {205, 65}, 2},   // "abcd" spans 180..220, lines 70..30
      {TextAnchor::MiddleCenter, {205, 45}, 6},   // "xy" spans 190..210
      {TextAnchor::LowerRight, {395, 30}, 3},     // "abcd" ends at 400, lines 40..0
      {TextAnchor::LowerRight, {385, 10}, 5},
      {TextAnchor::LowerRight, {395, 45}, -1},    // above the block
  };
  for (const Probe& p : probes) {
    t.alignment = p.alignment;
    EXPECT_EQ(t.characterAt(p.point, r, {1, 1}), p.character) << int(p.alignment) << " at " << p.point.x << "," << p.point.y;
  }
  t.alignment = TextAnchor::UpperLeft;  // half-size cells: 5 px wide, 10 px lines
  EXPECT_EQ(t.characterAt({2, 95}, r, {0.5f, 0.5f}), 0);
  EXPECT_EQ(t.characterAt({7, 85}, r, {0.5f, 0.5f}), 6);
}

}  // namespace
}  // namespace rh::test
