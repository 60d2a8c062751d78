#include "platform/core/random.h"

#include <cmath>

namespace rh {

namespace {

uint64_t splitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr int kGridBits = 23;                      // sphere and disc coordinates: k / 2^23
constexpr uint32_t kGridHalf = 1u << kGridBits;
constexpr float kGridStep = 1.0f / float(kGridHalf);  // a power of two: scaling is exact
constexpr uint32_t kUnitSteps = 1u << 24;          // value(): k / 2^24, k in [0, 2^24]
constexpr float kUnitStep = 1.0f / float(kUnitSteps);

}  // namespace

Random::Random(uint64_t s) { seed(s); }

void Random::seed(uint64_t s) {
  // splitmix64 is a bijection of its counter, so two consecutive outputs are
  // never both zero: the xoshiro state is never the all-zero fixed point.
  const uint64_t a = splitMix64(s);
  const uint64_t b = splitMix64(s);
  s_[0] = uint32_t(a);
  s_[1] = uint32_t(a >> 32);
  s_[2] = uint32_t(b);
  s_[3] = uint32_t(b >> 32);
}

uint32_t Random::nextU32() {
  const uint32_t result = rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

uint32_t Random::below(uint32_t bound) {
  // Lemire's multiply-shift with rejection of the few low products that would
  // make some results more likely than others.
  if (bound == 0) return 0;
  uint64_t m = uint64_t(nextU32()) * bound;
  uint32_t low = uint32_t(m);
  if (low < bound) {
    const uint32_t threshold = uint32_t(-bound) % bound;  // 2^32 mod bound
    while (low < threshold) {
      m = uint64_t(nextU32()) * bound;
      low = uint32_t(m);
    }
  }
  return uint32_t(m >> 32);
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint32_t span = uint32_t(int64_t(maxExclusive) - int64_t(minInclusive));  // <= 2^32 - 1
  return int(int64_t(minInclusive) + int64_t(below(span)));
}

float Random::value() { return float(below(kUnitSteps + 1)) * kUnitStep; }

float Random::range(float minInclusive, float maxInclusive) {
  const uint32_t k = below(kUnitSteps + 1);
  if (k == 0) return minInclusive;
  if (k == kUnitSteps) return maxInclusive;
  // Double keeps max - min finite for any two floats; std::fma is one correctly
  // rounded operation everywhere, where a * b + c may or may not be fused.
  const double t = double(k) * double(kUnitStep);
  const double lo = minInclusive, hi = maxInclusive;
  const float r = float(std::fma(hi - lo, t, lo));
  const float a = std::fmin(minInclusive, maxInclusive), b = std::fmax(minInclusive, maxInclusive);
  return r < a ? a : (r > b ? b : r);
}

Vec3 Random::insideUnitSphere() {
  // Squared lengths are compared in integers, so acceptance is exact.
  constexpr int64_t kLimit = int64_t(kGridHalf) * kGridHalf;
  for (;;) {
    const int64_t x = int64_t(below(2 * kGridHalf + 1)) - kGridHalf;
    const int64_t y = int64_t(below(2 * kGridHalf + 1)) - kGridHalf;
    const int64_t z = int64_t(below(2 * kGridHalf + 1)) - kGridHalf;
    if (x * x + y * y + z * z <= kLimit)
      return {float(x) * kGridStep, float(y) * kGridStep, float(z) * kGridStep};
  }
}

Vec2 Random::insideUnitCircle() {
  constexpr int64_t kLimit = int64_t(kGridHalf) * kGridHalf;
  for (;;) {
    const int64_t x = int64_t(below(2 * kGridHalf + 1)) - kGridHalf;
    const int64_t y = int64_t(below(2 * kGridHalf + 1)) - kGridHalf;
    if (x * x + y * y <= kLimit) return {float(x) * kGridStep, float(y) * kGridStep};
  }
}

}  // namespace rh
