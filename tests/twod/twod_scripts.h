#pragma once
// The STOP and GO clicks that solve each 2D level of the real scene, as
// `tools/content/two_d_train_manager.py --plan` works them out for the scene
// it writes. Shared by the playthrough tests and the scripted-run benchmark.
#include <vector>

namespace rh::test {

struct Click {
  double at;  // game seconds after START
  int train;
  bool stop;  // else go
};

struct LevelScript {
  int level;  // index, 0..9
  std::vector<Click> clicks;
};

inline const std::vector<LevelScript> kScripts = {
    {0, {{4.2, 1, true}, {18.5, 1, false}}},
    {1, {{2.8, 1, true}, {13.0, 1, false}}},
    {2, {{1.0, 2, true}, {15.5, 2, false}}},
    {3, {{2.0, 1, true}, {11.0, 1, false}}},
    {4, {{1.0, 3, true}, {2.5, 2, true}, {13.0, 2, false}, {17.5, 3, false}}},
    {5, {{2.0, 1, true}, {12.0, 1, false}}},
    {6, {{1.0, 4, true}, {2.5, 3, true}, {13.0, 3, false}, {15.5, 4, false}}},
    {7, {{3.0, 2, true}, {3.0, 3, true}, {8.5, 4, true}, {13.5, 2, false}, {17.0, 3, false}, {22.5, 4, false}}},
    {8, {{1.0, 5, true}, {2.5, 3, true}, {3.0, 4, true}, {14.5, 5, false}, {15.5, 3, false}, {18.5, 4, false}}},
    {9, {{2.5, 3, true}, {2.5, 4, true}, {10.5, 5, true}, {14.5, 3, false}, {17.0, 4, false}, {28.0, 5, false}}},
};

}  // namespace rh::test
