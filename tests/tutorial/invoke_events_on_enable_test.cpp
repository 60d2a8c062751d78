#include <string>

#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// A panel whose enable calls flip lamp On and whose disable calls flip lamp
// Off; both lamps start dark, so a lit lamp counts one call (two: dark again).
std::string panelScene(bool invokeOnEnable, bool panelActive = true) {
  return R"({"objects": [
  {"name": "On", "components": [{"type": "LampBlinker", "fields": {"Lamp": "On/Lamp"}}],
   "children": [{"name": "Lamp", "active": false}]},
  {"name": "Off", "components": [{"type": "LampBlinker", "fields": {"Lamp": "Off/Lamp"}}],
   "children": [{"name": "Lamp", "active": false}]},
  {"name": "Panel", "active": )" +
         std::string(panelActive ? "true" : "false") + R"(, "components": [{"type": "InvokeEventsOnEnable", "fields": {
    "invokeOnEnable": )" +
         (invokeOnEnable ? "true" : "false") + R"(,
    "eventsOnEnable": [{"target": "On", "component": "LampBlinker", "operation": "Flip"}],
    "eventsOnDisable": [{"target": "Off", "component": "LampBlinker", "operation": "Flip"}]}}]}]})";
}

using InvokeEventsOnEnableTest = GameTest;

TEST_F(InvokeEventsOnEnableTest, EnableAndDisableRunTheirCallsOncePerSwitch) {
  load(panelScene(true));
  EXPECT_TRUE(active("On/Lamp")) << "an object active at load counts as switched on";
  EXPECT_FALSE(active("Off/Lamp"));

  find("Panel")->setActive(false);
  EXPECT_TRUE(active("On/Lamp"));
  EXPECT_TRUE(active("Off/Lamp"));

  find("Panel")->setActive(true);
  EXPECT_FALSE(active("On/Lamp")) << "a second opening runs the calls again";
  EXPECT_TRUE(active("Off/Lamp"));
}

// Leaving the scene disables the panel after the lamps it calls are gone:
// that is the scene ending, not a broken connection.
TEST_F(InvokeEventsOnEnableTest, LeavingTheSceneLogsNoMissingTarget) {
  addScene("Next", R"({"objects": [{"name": "Next"}]})");
  load(panelScene(true));
  ASSERT_TRUE(exec("load Next").ok);
  frames(1);
  EXPECT_FALSE(logged("no longer exists"));
  EXPECT_NE(find("Next"), nullptr);
}

TEST_F(InvokeEventsOnEnableTest, PanelLoadedHiddenRunsNothingUntilShown) {
  load(panelScene(true, false));
  frames(2);
  EXPECT_FALSE(active("On/Lamp"));
  EXPECT_FALSE(active("Off/Lamp")) << "an object never switched on is never switched off";
  find("Panel")->setActive(true);
  EXPECT_TRUE(active("On/Lamp"));
}

TEST_F(InvokeEventsOnEnableTest, WithoutInvokeOnEnableOnlyTheManualCallRunsTheEnableCalls) {
  load(panelScene(false));
  EXPECT_FALSE(active("On/Lamp"));
  ASSERT_TRUE(exec("call Panel InvokeEventsOnEnable InvokeEventsManually").ok);
  EXPECT_TRUE(active("On/Lamp"));
  ASSERT_TRUE(exec(R"(call Panel InvokeEventsOnEnable ReportDesignEvent "Menu:Opened")").ok);
  EXPECT_TRUE(active("On/Lamp"));
  EXPECT_FALSE(active("Off/Lamp"));

  find("Panel")->setActive(false);
  EXPECT_TRUE(active("Off/Lamp")) << "the disable calls do not depend on invokeOnEnable";
}

}  // namespace
}  // namespace rh::test
