#pragma once
// One race level of the race scene: its track set, the player's and the
// rival's lines, and how often the rival goes the wrong way (Difficulty).
#include "platform/behaviour.h"
#include "platform/path/spline.h"

namespace rh {

struct TrackPair {
  Ref<GameObject> PairObject;  // shown while this level's race runs
  Ref<Spline> Track1;          // the player's line
  Ref<Spline> Track2;          // the rival's line
  float Difficulty = 0;        // the rival's DifficultyLevel

  static void bind(auto& b) {
    b.field("PairObject", &TrackPair::PairObject)
        .field("Track1", &TrackPair::Track1)
        .field("Track2", &TrackPair::Track2)
        .field("Difficulty", &TrackPair::Difficulty);
  }
};

}  // namespace rh
