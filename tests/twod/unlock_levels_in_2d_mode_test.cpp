// The menu's 2D grid locks: lock i covers level index i + 1 and is hidden
// once more than i levels were won in order.
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// The grid starts inactive so that its script first runs when the test opens it, after the stored
// count is in place.
constexpr const char* kGrid = R"({"objects": [{"name": "Grid", "active": false,
  "components": [{"type": "UnlockLevelsIn2DMode", "fields": {"locks": ["Grid/L0", "Grid/L1", "Grid/L2"]}}],
  "children": [{"name": "L0"}, {"name": "L1"}, {"name": "L2"}]}]})";

// shown[i] is whether lock i is still visible: with 1 stored, lock 0 is gone and locks 1 and 2
// remain.
struct LockCase {
  int stored;
  bool shown[3];
  bool error;
};

class UnlockLevelsIn2DModeTest : public GameTest, public ::testing::WithParamInterface<LockCase> {};

// An out-of-range count is reported in the log and then treated as 0, so all locks show and the
// index in the second message is 0. That message follows lock 0: "2dLevels_Unlocked_true_0" while
// it is visible, "2dLevels_false_1" after one win.
TEST_P(UnlockLevelsIn2DModeTest, ShowsTheLocksOfTheLevelsNotYetReached) {
  const LockCase& c = GetParam();
  beforeLoad([c] { Keys::UnlockedTrainManagerLevels.set(c.stored); });
  load(kGrid);
  find("Grid")->setActive(true);  // the menu opens the grid
  frames(1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(active("Grid/L" + std::to_string(i)), c.shown[i]) << "lock " << i;
  EXPECT_EQ(logged("UnlockedTrainManagerLevels " + std::to_string(c.stored) + " is out of range"), c.error);
  const std::string index = std::to_string(c.error ? 0 : c.stored);
  if (c.shown[0]) EXPECT_TRUE(logged("2dLevels_Unlocked_true_" + index));
  else EXPECT_TRUE(logged("2dLevels_false_" + index));
}

// Covers no wins, one win and as many wins as there are locks, then a value below and one above
// the accepted range.
INSTANTIATE_TEST_SUITE_P(Wins, UnlockLevelsIn2DModeTest,
                         ::testing::Values(LockCase{0, {true, true, true}, false},
                                           LockCase{1, {false, true, true}, false},
                                           LockCase{3, {false, false, false}, false},
                                           LockCase{-2, {true, true, true}, true},
                                           LockCase{57, {true, true, true}, true}));

}  // namespace
}  // namespace rh::test
