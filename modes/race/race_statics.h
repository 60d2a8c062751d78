#pragma once
// The matchmaking's run-wide race level under the name the race analytics
// events read; the value is MatchMaking's own static.
#include "modes/race/match_making.h"

namespace rh {

struct MatchMakingStatics {
  static inline RunStatic<int>& current_Race_lvl_index = KVX::MatchMaking::current_Race_lvl_index;  // chosen race level, counted from 1
};

}  // namespace rh
