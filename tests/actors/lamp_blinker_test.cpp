/*
 * Checks a component that switches a lamp object on and off at a fixed period and adds up how long
 * it was lit. The lamp stays as the scene has it until Start is called, flips once per period
 * after that, and keeps its last state after Stop. The other tests cover copying and loading: a
 * copy gets its own lamp and a lit time of zero, and a negative period is refused.
 */
#include "actors/lamp_blinker.h"

#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

constexpr const char* kCrossing = R"({"objects": [
  {"name": "Crossing", "components": [{"type": "LampBlinker", "fields": {"Period": 0.5, "Lamp": "Crossing/Lamp"}}],
   "children": [{"name": "Lamp"}]}
]})";

using LampBlinkerTest = GameTest;

TEST_F(LampBlinkerTest, FlipsEveryPeriodOnceStartedAndStopsWhenAsked) {
  load(kCrossing);
  step(1.0);
  EXPECT_TRUE(active("Crossing/Lamp")) << "nothing blinks before Start";
  ASSERT_TRUE(exec("call Crossing LampBlinker Start").ok);
  // Start at t0: dark after one period, lit after two, dark after three.
  const struct { double after; bool lit; } cases[] = {{0.25, true}, {0.5, false}, {0.5, true}, {0.5, false}};
  // The steps add up to 0.25, 0.75, 1.25 and 1.75 s, each half-way between two flips, so a frame
  // of drift cannot change a result.
  for (const auto& c : cases) {
    step(c.after);
    EXPECT_EQ(active("Crossing/Lamp"), c.lit) << "at +" << c.after;
  }
  ASSERT_TRUE(exec("call Crossing LampBlinker Stop").ok);
  step(2.0);
  EXPECT_FALSE(active("Crossing/Lamp"));
  // Lit for the second before Start, then 0 to 0.5 s and 1 to 1.5 s.
  EXPECT_NEAR(component<LampBlinker>("Crossing").litTime(), 2.0, 0.05);
}

TEST_F(LampBlinkerTest, CopyStartsWithItsOwnRunState) {
  load(kCrossing);
  // Gives the original a second of lit time, so a zero in the copy cannot simply be the original's
  // value.
  step(1.0);
  GameObject* copy = engine().world().instantiate(*find("Crossing"));
  EXPECT_FLOAT_EQ(copy->getComponent<LampBlinker>()->litTime(), 0.0f);
  EXPECT_EQ(copy->getComponent<LampBlinker>()->Lamp.get(), copy->transform().find("Lamp") ? &copy->transform().find("Lamp")->gameObject() : nullptr);
}

TEST_F(LampBlinkerTest, BadPeriodIsRefusedWithFileObjectAndField) {
  const std::string error = loadError(R"({"objects": [
    {"name": "Crossing", "components": [{"type": "LampBlinker", "fields": {"Period": -1}}]}]})");
  EXPECT_NE(error.find("test_Test.json"), std::string::npos) << error;
  EXPECT_NE(error.find("Crossing"), std::string::npos) << error;
  EXPECT_NE(error.find("Period"), std::string::npos) << error;
}

}  // namespace
}  // namespace rh::test
