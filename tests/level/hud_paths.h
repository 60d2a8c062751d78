#pragma once
// The driving HUD's controls that the level tests press, as a player would.
namespace rh::test {

inline constexpr const char* kLever = "Canvas/PanelRaceBtnsPanel/ThrottlePanel/ThrottleLever";
inline constexpr const char* kBrake = "Canvas/PanelRaceBtnsPanel/BrakeBtn";

}  // namespace rh::test
