#pragma once
// Editor drawing aids for the 2D routes: a segment's control points (Route)
// and a chain of points (PathO). Nothing of them runs in the game; scenes
// carry them so the data stays with the track.
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class Route final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Route";
  std::vector<Ref<Transform>> controlPoints;  // P0..P3
  Vec2 gizmosPosition{0, 0};

  static void bind(auto& b) {
    b.field("controlPoints", &Route::controlPoints).field("gizmosPosition", &Route::gizmosPosition);
  }
};

}  // namespace rh
