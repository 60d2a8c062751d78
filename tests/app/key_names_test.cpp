// `key` accepts exactly the names the window produces, so a script presses
// what a player could press.
#include <gtest/gtest.h>

#include <vector>

#include "app/automation.h"
#if RH_TEST_DESKTOP_BUILT
#include "backends/desktop/input_mapping.h"
#endif

namespace rh {
namespace {

TEST(KeyNames, EveryNameTheWindowProducesIsAccepted) {
#if RH_TEST_DESKTOP_BUILT
  // Character keys have their character as key code, the others their scan code with a flag.
  std::vector<SDL_Keycode> codes;
  for (int c = 0; c < 128; ++c) codes.push_back(SDL_Keycode(c));
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) codes.push_back(SDL_SCANCODE_TO_KEYCODE(sc));
  int named = 0;
  for (const SDL_Keycode code : codes) {
    const std::string name = keyName(code);
    if (name.empty()) continue;
    ++named;
    EXPECT_TRUE(isKnownKeyName(name)) << name;
  }
  EXPECT_GT(named, 90);
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (const std::string name = gamepadButtonName(b); !name.empty()) {
      EXPECT_TRUE(isKnownKeyName(name)) << name;
    }
#else
  GTEST_SKIP() << "no desktop backend in this build";
#endif
}

TEST(KeyNames, OthersAreRefused) {
  for (const char* name : {"", "a", "space", "SPACE", "F0", "F13", "F01", "Keypad10", "Gamepad", "Gamepad a", "AB"})
    EXPECT_FALSE(isKnownKeyName(name)) << name;
}

}  // namespace
}  // namespace rh
