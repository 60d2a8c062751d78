// Rival level 20, generated from its route: the race to Dundas won at lever
// 0.5, paid out 11 s after the stop and left through the result panel to the menu.
#include "tests/level/rival_playthrough.h"

namespace rh::test {
namespace level20 {

constexpr float kStopPoint = 1180.f;  // Dundas in assets/routes/level_20.json

using Level20Playthrough = RivalPlaythrough<20, 6200>;

TEST_F(Level20Playthrough, WonAtLeverHalfAndPaidElevenSecondsAfterTheStop) {
  ASSERT_NO_FATAL_FAILURE(startRace());
  ASSERT_NO_FATAL_FAILURE(winRace(3));
  ASSERT_NO_FATAL_FAILURE(stopAndCollect(kStopPoint, "Stations/Dundas", 6500));
  ASSERT_NO_FATAL_FAILURE(leaveThroughNext());
}

}  // namespace level20
}  // namespace rh::test
