#pragma once
// A walking animal of the level. Only the type so far (the collision script
// switches it on at a trigger tagged "Deer"); its walk is still to come.
#include "platform/behaviour.h"

namespace rh {

class DeerRun final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DeerRun";
};

}  // namespace rh
