#pragma once
// The matchmaking's run-wide race level, which the race analytics events read
// before the matchmaking behaviour exists; it takes this over as its own static.
#include "platform/behaviour.h"

namespace rh {

struct MatchMakingStatics {
  static inline RunStatic<int> current_Race_lvl_index{0};  // chosen race level, counted from 1
};

}  // namespace rh
