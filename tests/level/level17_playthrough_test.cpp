// Rival level 17, generated from its route: the race to Leightonfield won at lever
// 0.5, paid out 11 s after the stop and left through the result panel.
#include "tests/level/rival_playthrough.h"

namespace rh::test {
namespace level17 {

constexpr float kStopPoint = 1060.f;  // Leightonfield in assets/routes/level_17.json

using Level17Playthrough = RivalPlaythrough<17, 5300>;

TEST_F(Level17Playthrough, WonAtLeverHalfAndPaidElevenSecondsAfterTheStop) {
  ASSERT_NO_FATAL_FAILURE(startRace());
  ASSERT_NO_FATAL_FAILURE(winRace(3));
  ASSERT_NO_FATAL_FAILURE(stopAndCollect(kStopPoint, "Stations/Leightonfield", 5600));
  ASSERT_NO_FATAL_FAILURE(leaveThroughNext());
}

}  // namespace level17
}  // namespace rh::test
