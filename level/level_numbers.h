#pragma once
// Where the levels sit in the build list: level N is at build index N + 1
// (0 the splash, 1 the menu), levels 1 to 15 career, 16 to 20 race. The
// controller's range tests are made on level numbers; the payout table is
// on build indices (level/mission_complete.cpp).
#include "platform/behaviour.h"

namespace rh::levels {

inline constexpr int kMenuIndex = 1;
inline constexpr int kFirstLevelIndex = 2;
inline constexpr int kLastLevelIndex = 21;  // level 20; the demo scenes after it are not levels

constexpr int levelNumber(int buildIndex) { return buildIndex - 1; }
constexpr bool inRange(int n, int lo, int hi) { return n >= lo && n <= hi; }

// The loaded scene's level number (0 or less outside the level list).
inline int current() { return levelNumber(engine().scenes().activeIndex()); }

// The scene Next goes to after build index `index`: the following level, or
// the menu once the last level present in the list is done (never a scene
// beyond the levels).
inline int nextGameScene(const SceneManager& scenes, int index) {
  for (int next = index + 1; next <= kLastLevelIndex; ++next)
    if (next >= kFirstLevelIndex && scenes.entry(next)) return next;
  return kMenuIndex;
}

}  // namespace rh::levels
