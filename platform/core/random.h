#pragma once
// The game's one random generator: xoshiro128** seeded through splitmix64.
// Every draw is integer arithmetic or exact float scaling (and a single fused
// multiply-add for float ranges), so a seed gives the same numbers on every
// platform, compiler and optimisation level.
#include <cstdint>

#include "platform/core/math.h"

namespace rh {

class Random {
 public:
  explicit Random(uint64_t seed = 1);
  void seed(uint64_t s);

  // Unbiased integer in [minInclusive, maxExclusive); the whole int range is
  // allowed. maxExclusive <= minInclusive returns minInclusive.
  int range(int minInclusive, int maxExclusive);
  // Float in [min, max] (or [max, min] when max < min); both ends reachable.
  float range(float minInclusive, float maxInclusive);
  // One of the 2^24 + 1 evenly spaced values k / 2^24 in [0, 1]: 0 and 1 included.
  float value();
  // Uniform in the closed unit ball / disc, by rejection on an integer grid of
  // step 2^-23.
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();

  uint32_t nextU32();
  // Unbiased integer in [0, bound); 0 when bound is 0.
  uint32_t below(uint32_t bound);

 private:
  uint32_t s_[4] = {};
};

}  // namespace rh
