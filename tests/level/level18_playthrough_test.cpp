// Rival level 18, generated from its route: the race to Panania won at lever
// 0.5, paid out 11 s after the stop and left through the result panel.
#include "tests/level/rival_playthrough.h"

namespace rh::test {
namespace level18 {

constexpr float kStopPoint = 1110.f;  // Panania in assets/routes/level_18.json

using Level18Playthrough = RivalPlaythrough<18, 5600>;

TEST_F(Level18Playthrough, WonAtLeverHalfAndPaidElevenSecondsAfterTheStop) {
  ASSERT_NO_FATAL_FAILURE(startRace());
  ASSERT_NO_FATAL_FAILURE(winRace(4));
  ASSERT_NO_FATAL_FAILURE(stopAndCollect(kStopPoint, "Stations/Panania", 5900));
  ASSERT_NO_FATAL_FAILURE(leaveThroughNext());
}

}  // namespace level18
}  // namespace rh::test
