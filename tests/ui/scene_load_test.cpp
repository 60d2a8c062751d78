// UI components read from scene files: what loads, what is refused and how
// the error names the file, the object path and the field or asset.
#include <filesystem>

#include "platform/data/assets.h"
#include "platform/data/scene_loader.h"
#include "tests/settings/temp_dir.h"
#include "tests/ui/ui_fixture.h"

namespace rh::test {
namespace {

// Writes small scene files into a temporary directory, loads them into the fixture's engine and
// checks either the refusal or the running result. The broken cases go through one parameterized
// test that compares the error text and the object count; the accepted case then clicks and sets
// widgets to show that the loaded connections reach the Probe. Both share one load helper, one
// asset catalog and one scene path, so the expected messages begin with the same file name.
class UiSceneTest : public UiTest {
 public:
  // The catalog receives one sprite and no font, which is what makes 'ui/nope' and 'serif' missing
  // in the cases below. The scenes directory has to exist before load() writes its file there.
  UiSceneTest() {
    assets.add("sprite", "ui/panel");
    std::filesystem::create_directories(dir.path() / "scenes");
  }
  // Loads `objects` (the JSON of a canvas's children) as scenes/ui.json under a Canvas root.
  bool load(const std::string& children, std::string& err) {
    // The children text is pasted between the brackets as it stands, so callers pass objects
    // separated by commas without an outer array. Target is a second root object carrying a Probe,
    // which gives connections in the pasted JSON something to name.
    writeBytes(dir.path() / "scenes" / "ui.json",
               R"({"objects": [{"name": "Target", "components": [{"type": "Probe"}]},
                 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
                  "children": [)" + children + "]}]}");
    SceneLoadOptions options;
    options.assetsDir = dir.path();
    options.assets = &assets;
    return loadSceneFile(engine, dir.path() / "scenes" / "ui.json", err, options);
  }
  TempDir dir{"ui-scenes"};
  AssetCatalog assets;
};

struct BrokenCase {
  const char* name;
  const char* children;
  const char* error;  // the whole message, or its start
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// TakeString is refused on a slider connection without an argument, while the accepted scene
// further down uses TakeFloat in the same place. The last entry gives just the field, so the rest
// of that message may change freely.
const BrokenCase kBroken[] = {
    {"MissingSprite",
     R"({"name": "Logo", "components": [{"type": "Image", "fields": {"sprite": "ui/nope"}}]})",
     "scenes/ui.json: Canvas/Logo: Image.sprite: missing sprite 'ui/nope'"},
    {"MissingFont",
     R"({"name": "Panel", "children": [{"name": "Title", "components": [{"type": "Text", "fields": {"font": "serif"}}]}]})",
     "scenes/ui.json: Canvas/Panel/Title: Text.font: missing font 'serif'"},
    {"FillAmountOutOfRange",
     R"({"name": "Gauge", "components": [{"type": "Image", "fields": {"fillAmount": 2}}]})",
     "scenes/ui.json: Canvas/Gauge: Image.fillAmount: value 2 is outside 0 to 1"},
    {"ScrollbarValueOutOfRange",
     R"({"name": "Lever", "components": [{"type": "Scrollbar", "fields": {"value": -0.5}}]})",
     "scenes/ui.json: Canvas/Lever: Scrollbar.value: value -0.5 is outside 0 to 1"},
    {"ClickConnectionToAMissingOperation",
     R"({"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [
         {"target": "Target", "component": "Probe", "operation": "Nope"}]}}]})",
     "scenes/ui.json: Canvas/Go: Button.onClick[0]: unknown operation 'Nope' on Probe"},
    {"ValueConnectionOfTheWrongKind",
     R"({"name": "Lever", "components": [{"type": "Slider", "fields": {"onValueChanged": [
         {"target": "Target", "component": "Probe", "operation": "TakeString"}]}}]})",
     "scenes/ui.json: Canvas/Lever: Slider.onValueChanged[0]: operation 'TakeString' takes a string, got none"},
    {"ValueConnectionToAMissingTarget",
     R"({"name": "Lever", "components": [{"type": "Slider", "fields": {"onValueChanged": [
         {"target": "Nobody", "component": "Probe", "operation": "TakeFloat"}]}}]})",
     "scenes/ui.json: Canvas/Lever: Slider.onValueChanged"},
};

class BrokenUiScene : public UiSceneTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenUiScene, FailsNamingFileObjectAndValue) {
  // The fixture has already created its own Probe object, so the count is compared with this
  // starting number and not with zero.
  const size_t before = world.objectCount();
  std::string err;
  EXPECT_FALSE(load(GetParam().children, err));
  // rfind with position 0 can match at the start alone, so this is a prefix test; a result of 0
  // means the message begins with the expected text.
  EXPECT_EQ(err.rfind(GetParam().error, 0), 0u) << err;
  // A frame runs before the recount, so objects that appear or go away during a frame are counted
  // too.
  frame();
  EXPECT_EQ(world.objectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Ui, BrokenUiScene, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A loaded scene works through the routing: the click connection runs, a
// value connection without an argument receives the value, and values out of
// a slider's range are clamped with an error line when the object is made.
TEST_F(UiSceneTest, LoadedWidgetsRunTheirConnections) {
  std::string err;
  ASSERT_TRUE(load(R"(
    {"name": "Go", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}},
      {"type": "Image", "fields": {"sprite": "ui/panel"}},
      {"type": "Button", "fields": {"onClick": [{"target": "Target", "component": "Probe", "operation": "Front"}]}}]},
    {"name": "Speed", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [200, 20]}},
      {"type": "Slider", "fields": {"maxValue": 10, "value": 12, "onValueChanged": [
         {"target": "Target", "component": "Probe", "operation": "TakeFloat"},
         {"target": "Target", "component": "Probe", "operation": "TakeFloat", "argument": 0.5}]}}]})",
                   err))
      << err;
  Probe* p = world.findPath("Target")->getComponent<Probe>();
  Slider* slider = world.findPath("Canvas/Speed")->getComponent<Slider>();
  // The file asks for 12 with a maximum of 10, so the load succeeds with the value moved to 10
  // instead of being refused.
  EXPECT_EQ(slider->value(), 10.0f);
  EXPECT_TRUE(engine.log().contains("Canvas/Speed: Slider.value 12.000000 is outside 0.000000 to 10.000000; clamped"));

  std::string why;
  ASSERT_TRUE(driver().click(*world.findPath("Canvas/Go"), why)) << why;
  EXPECT_EQ(p->calls["Front"], 1);
  slider->setValue(4);
  // One change runs both connections in file order: the first passes on the new value 4, the
  // second its fixed argument 0.5. Exact equality also shows that the clamp from 12 to 10 during
  // loading sent nothing to the Probe.
  EXPECT_EQ(p->floats, (std::vector<float>{4, 0.5f}));
}

}  // namespace
}  // namespace rh::test
