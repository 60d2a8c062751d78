// Rival level 19, generated from its route: the race to Kingsgrove won at lever
// 0.5, paid out 11 s after the stop and left through the result panel.
#include "tests/level/rival_playthrough.h"

namespace rh::test {
namespace level19 {

constexpr float kStopPoint = 1150.f;  // Kingsgrove in assets/routes/level_19.json

using Level19Playthrough = RivalPlaythrough<19, 5900>;

TEST_F(Level19Playthrough, WonAtLeverHalfAndPaidElevenSecondsAfterTheStop) {
  ASSERT_NO_FATAL_FAILURE(startRace());
  ASSERT_NO_FATAL_FAILURE(winRace(3));
  ASSERT_NO_FATAL_FAILURE(stopAndCollect(kStopPoint, "Stations/Kingsgrove", 6200));
  ASSERT_NO_FATAL_FAILURE(leaveThroughNext());
}

}  // namespace level19
}  // namespace rh::test
