#pragma once
// A jeep pushed toward a target next to the track. Only the type so far (the
// collision script switches it on and off by tags); its movement is still to
// come.
#include "platform/behaviour.h"

namespace rh {

class JeepPush final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "JeepPush";
};

}  // namespace rh
