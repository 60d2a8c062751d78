// The real 2D scene's ten levels: their trains, curve trains and required
// counts, one curve train at most (the car classes' statics are shared), and
// every train wired to its own stop trigger and buttons.
#include <string>

#include "driving/bezier_follow.h"
#include "menu/menu_statics.h"
#include "modes/twod/two_d_game_manager.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

struct LevelShape {
  int trains, curve, toPass;
};

constexpr LevelShape kShapes[10] = {{2, 0, 2}, {2, 0, 2}, {3, 1, 3}, {3, 0, 2}, {4, 1, 4},
                                    {4, 1, 3}, {5, 1, 5}, {5, 1, 4}, {6, 1, 6}, {6, 1, 5}};

using TwoDSceneTest = GameTest;

TEST_F(TwoDSceneTest, EachLevelHasItsTrainsAndOneCurveTrainAtMost) {
  start("2DTrainMangerScene");
  ASSERT_EQ(run().startError(), "");
  frames(1);
  const auto& manager = component<TwoDGameManager>("GameManager");
  ASSERT_EQ(manager.Levels.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_EQ(manager.NumberOfTrainsToPassAccordingToLevels[size_t(i)], kShapes[i].toPass);
    const std::string level = "Levels/Level" + std::to_string(i + 1);
    int trains = 0, curve = 0;
    for (int k = 0; find(level + "/Train" + std::to_string(k)); ++k) {
      const std::string t = level + "/Train" + std::to_string(k);
      const auto& f = component<BezierFollow>(t + "/Engine");
      ++trains;
      curve += f.curveTrain;
      EXPECT_EQ(f.TrainStopTrigger.get(), find(level + "/Stations/Station" + std::to_string(k) + "/StopTrigger"));
      EXPECT_EQ(f.TrainStopTrigger->tag(), "TwoDStationStop");
      EXPECT_FALSE(f.TrainStopTrigger->activeSelf()) << "shown by the stop button only";
      EXPECT_EQ(f.greenBtn.get(), find(level + "/LevelCanvas/Train" + std::to_string(k) + "Buttons/Stop"));
      EXPECT_EQ(f.redBtn.get(), find(level + "/LevelCanvas/Train" + std::to_string(k) + "Buttons/Go"));
      EXPECT_EQ(find(t + "/Engine")->tag(), "TwoDTrain");
    }
    EXPECT_EQ(trains, kShapes[i].trains);
    EXPECT_EQ(curve, kShapes[i].curve);
  }
}

}  // namespace
}  // namespace rh::test
