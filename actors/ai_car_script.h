#pragma once
// A road car of the level's traffic: physics car on four wheel colliders that
// follows a loop of waypoints. Only the type so far (the collision scripts
// switch it on and off); its driving is still to come.
#include "platform/behaviour.h"

namespace rh {

class AICarScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AICarScript";
};

}  // namespace rh
