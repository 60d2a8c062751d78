#pragma once
// Fish and small creatures that were meant to wander: when one starts it draws
// a random offset in a 3-unit square (x and y of two points in the unit
// sphere, z 0), and each frame it starts a routine that waits 3 s and ends.
// Neither kind moves its object; they differ only in name.
#include "platform/behaviour.h"

namespace rh {

template <const char* Name>
class Wanderer final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Name;
  float moveSpeed = 0;
  Vec3 enemyPositionRandom{0, 0, 0};

  void onStart() override {
    const float x = engine().random().insideUnitSphere().x;
    const float y = engine().random().insideUnitSphere().y;
    enemyPositionRandom = {3 * x, 3 * y, 0};
  }
  void onFrame() override { startRoutine(pause()); }

  static void bind(auto& b) {
    b.field("moveSpeed", &Wanderer::moveSpeed).field("enemyPositionRandom", &Wanderer::enemyPositionRandom);
  }

 private:
  static Routine pause() { co_await wait::seconds(3); }
};

inline constexpr char kFishMovementName[] = "fishMovement";
inline constexpr char kEnemyMovementName[] = "EnemyMovement";

using fishMovement = Wanderer<kFishMovementName>;
using EnemyMovement = Wanderer<kEnemyMovementName>;

}  // namespace rh
