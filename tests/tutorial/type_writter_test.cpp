#include <string>

#include "platform/ui/text.h"
#include "tests/support/game_fixture.h"
#include "tutorial/type_writter.h"

namespace rh::test {
namespace {

using TypeWritterTest = GameTest;

std::string writerScene(const std::string& text) {
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Label", "components": [{"type": "Text"},
      {"type": "TypeWritter", "fields": {"output": ")" + text + R"(", "ShowText": "Canvas/Label"}}]}]}]})";
}

TEST_F(TypeWritterTest, TwentyCharactersTakeOneSecondAt60FpsAndTwoAt10) {
  const struct {
    int fps;
    int framesToType;  // from the scene's load
  } cases[] = {{60, 60}, {10, 20}};
  for (const auto& c : cases) {
    setFps(c.fps);
    load(writerScene("Brake at the station"), "F" + std::to_string(c.fps));
    frames(c.framesToType - 1);
    const std::string before = component<Text>("Canvas/Label").text();
    EXPECT_EQ(before, std::string("Brake at the station").substr(0, 19)) << c.fps << " fps";
    frames(1);
    EXPECT_EQ(component<Text>("Canvas/Label").text(), "Brake at the station") << c.fps << " fps";
  }
}

TEST_F(TypeWritterTest, NewTextStartsAgainFromItsFirstCharacter) {
  load(writerScene("A long first hint text"));
  step(2);
  TypeWritter& w = component<TypeWritter>("Canvas/Label");
  ASSERT_EQ(w.msg01, "A long first hint text");
  ASSERT_TRUE(exec(R"(set Canvas/Label TypeWritter.output "Go")").ok);
  frames(1);
  EXPECT_EQ(component<Text>("Canvas/Label").text(), "");
  EXPECT_EQ(w.pos, 0);
  step(0.05);
  EXPECT_EQ(w.msg01, "G");
  step(0.05);
  EXPECT_EQ(w.msg01, "Go");
  step(1);
  EXPECT_EQ(w.msg01, "Go");
  EXPECT_EQ(w.pos, 2);
}

TEST_F(TypeWritterTest, CountsSixteenBitUnitsAndNeverCutsACharacter) {
  // "é" is one unit in two bytes, "中" one unit in three, the train emoji two units in four bytes.
  const std::string text = "é中\xF0\x9F\x9A\x86!";
  EXPECT_EQ(utf16Length(text), 5u);
  const struct {
    size_t units;
    std::string prefix;
  } cases[] = {{0, ""}, {1, "é"}, {2, "é中"}, {3, "é中"}, {4, "é中\xF0\x9F\x9A\x86"}, {5, text}, {9, text}};
  for (const auto& c : cases) EXPECT_EQ(utf16Prefix(text, c.units), c.prefix) << c.units;
  EXPECT_EQ(utf16Length("\xFF" "a"), 2u);  // a stray byte counts as one unit

  load(writerScene(text));
  std::string seen;
  for (int i = 0; i < 20; ++i) {
    frames(3);
    seen += component<Text>("Canvas/Label").text() + "|";
  }
  EXPECT_EQ(component<Text>("Canvas/Label").text(), text);
  // Units 3 falls inside the emoji: that step shows nothing new, the next shows it whole.
  EXPECT_EQ(seen.substr(0, seen.find(text)), "é|é中|é中|é中\xF0\x9F\x9A\x86|");
}

}  // namespace
}  // namespace rh::test
