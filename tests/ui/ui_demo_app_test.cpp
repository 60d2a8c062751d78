// The UiDemo scene driven through the automation protocol, with the UI layer
// installed as a run part the way the app installs it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app_run.h"
#include "app/automation.h"
#include "platform/ui/ui_layer.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {
namespace {

// Starts the app's run object with the UI layer added as a part, then sends it text commands and
// compares the JSON replies word for word. Each test gets its own data directory, run and
// automation, and loads the UiDemo scene first because the later commands address objects in it.
// Commands within a test act on the same running scene, so a reply can depend on the ones before
// it.
struct UiPart final : RunPart {
  explicit UiPart(Engine& engine) : layer(engine) {}
  UiLayer layer;
};

class UiDemoTest : public ::testing::Test {
 public:
  UiDemoTest() {
    AppRunOptions options;
    options.dataDir = data.path();
    // The layer is built from the engine of the run that is passed in, so the factory needs to
    // capture nothing from the fixture.
    options.parts.push_back([](AppRun& run) { return std::make_unique<UiPart>(run.engine()); });
    run = std::make_unique<AppRun>(options);
    automation = std::make_unique<Automation>(*run);
  }
  std::string answer(const std::string& line) { return automation->execute(line)->text(); }

  // Members are destroyed in reverse order: automation goes before the run it refers to, and the
  // directory object outlasts both.
  TempDir data{"ui-demo"};
  std::unique_ptr<AppRun> run;
  std::unique_ptr<Automation> automation;
};

TEST_F(UiDemoTest, ScriptClicksCountsAndRefuses) {
  ASSERT_EQ(run->startError(), "");
  struct Step {
    const char* command;
    const char* answer;
  } steps[] = {
      {"load UiDemo", R"({"ok":true,"value":{"index":23,"name":"UiDemo"}})"},
      {"get Canvas/Panel/CountText Text.text", R"({"ok":true,"value":"0"})"},
      {"click Canvas/Panel/CountButton", R"({"ok":true})"},
      {"click Canvas/Panel/CountButton", R"({"ok":true})"},
      {"get Canvas/Panel/CountText Text.text", R"({"ok":true,"value":"2"})"},
      {"click Canvas/Hidden/Button", R"({"ok":false,"error":"Canvas/Hidden/Button is not active"})"},
      {"get Canvas/Panel/CountText Text.text", R"({"ok":true,"value":"2"})"},
      {"value Canvas/Panel/Lever 0.5", R"({"ok":true})"},
      {"get Canvas/Panel/Lever Scrollbar.value", R"({"ok":true,"value":0.5})"},
      {"value Canvas/Panel/Lever 7", R"({"ok":true})"},
      {"get Canvas/Panel/Lever Scrollbar.value", R"({"ok":true,"value":1.0})"},
      {"select Canvas/Panel/Choice 2", R"({"ok":true})"},
      {"get Canvas/Panel/Choice Dropdown.value", R"({"ok":true,"value":2})"},
      {"get Canvas/Panel/Choice/Label Text.text", R"({"ok":true,"value":"Express"})"},
      {"select Canvas/Panel/Choice 3",
       R"j({"ok":false,"error":"Canvas/Panel/Choice: option 3 is out of range (0 to 2)"})j"},
      {"get Canvas/Panel/Choice Dropdown.value", R"({"ok":true,"value":2})"},
  };
  // The order of the steps matters. Two clicks bring the counter to 2, and the refused click on
  // the hidden button must leave it there. Likewise 7 ends up as 1.0 on the lever, while option 3
  // is refused and the choice stays at 2.
  for (const Step& s : steps) EXPECT_EQ(answer(s.command), s.answer) << s.command;
}

// A click on the lever's track moves the handle there, as a press would.
TEST_F(UiDemoTest, ClickingTheLeverSetsItFromThePointer) {
  ASSERT_EQ(answer("load UiDemo"), R"({"ok":true,"value":{"index":23,"name":"UiDemo"}})");
  EXPECT_EQ(answer("click Canvas/Panel/Lever"), R"({"ok":true})");
  EXPECT_EQ(answer("get Canvas/Panel/Lever Scrollbar.value"), R"({"ok":true,"value":0.5})");
  // At value 0.5 a lower anchor of 0.4 fits a handle that takes 0.2 of the track: 0.5 * (1 - 0.2)
  // = 0.4. The long decimal is the float nearest 0.4 printed with double precision.
  EXPECT_EQ(answer("get Canvas/Panel/Lever/Handle RectTransform.anchorMin"), R"({"ok":true,"value":[0.0,0.4000000059604645]})");
}

}  // namespace
}  // namespace rh::test
