// The real menu's 2D grid: ten level buttons, a lock on each but the first,
// taken off one by one as levels are won in order.
#include <string>

#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

constexpr const char* kMenuGrid = "Canvas/TwoDTrainManagerLevelsPanel/Grid/Level";

class TwoDMenuGrid : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(TwoDMenuGrid, LocksCoverTheLevelsNotYetWon) {
  const int won = GetParam();
  beforeLoad([won] { Keys::UnlockedTrainManagerLevels.set(won); });
  start("MainMenu");
  ASSERT_EQ(run().startError(), "");
  step(7.5);  // past the splash cover
  ASSERT_TRUE(exec("call Menu MenuScript StationTrainManagerMode_Click").ok);
  frames(1);
  EXPECT_FALSE(find(std::string(kMenuGrid) + "1/Lock")) << "the first level has no lock";
  for (int n = 2; n <= 10; ++n)
    EXPECT_EQ(active(kMenuGrid + std::to_string(n) + "/Lock"), n > won + 1) << "level " << n << " after " << won << " wins";
}

INSTANTIATE_TEST_SUITE_P(Wins, TwoDMenuGrid, ::testing::Values(0, 1, 9));

}  // namespace
}  // namespace rh::test
