#pragma once
// A marker behaviour with no fields and no effect (scenes carry it).
#include "platform/behaviour.h"

namespace rh {

class BoostState final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BoostState";
};

}  // namespace rh
