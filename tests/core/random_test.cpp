/*
 * Pins down the random generator in two ways: exact outputs for known seeds, and range and
 * distribution checks over many draws. Each test seeds its own generator with a constant, so the
 * statistical tests see the same numbers on each run and cannot fail by chance. A change to the
 * seeding, the draw order or the scaling breaks the exact values first, while the distribution
 * tests tell whether the new numbers are still even and in range.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <ostream>
#include <vector>

namespace rh {
namespace {

// Golden values: the generator must give these numbers on every platform and
// build type. They were checked against an independent implementation of
// splitmix64 + xoshiro128** + Lemire's bounded draw.
TEST(Random, GivesTheSameNumbersEverywhere) {
  Random r(1);
  EXPECT_EQ(r.nextU32(), 0x650941bau);
  EXPECT_EQ(r.nextU32(), 0x54d30301u);
  EXPECT_EQ(r.nextU32(), 0x25d2f321u);
  EXPECT_EQ(r.nextU32(), 0x3fabdca9u);

  r.seed(7);
  const std::array<int, 8> expectedInts{41, 36, 69, 83, 48, 24, 77, 7};
  for (int expected : expectedInts) EXPECT_EQ(r.range(0, 100), expected);

  // The width here is 2^32 - 1, which does not fit in an int, so these values also pin the
  // unsigned arithmetic.
  r.seed(7);
  EXPECT_EQ(r.range(INT_MIN, INT_MAX), -346386880);
  EXPECT_EQ(r.range(INT_MIN, INT_MAX), -593157725);
  EXPECT_EQ(r.range(INT_MIN, INT_MAX), 845317193);

  r.seed(11);
  // The expected values are whole multiples of 2^-24 and exact in float, which is why equality is
  // used instead of a tolerance.
  EXPECT_EQ(r.value(), 9524479.0f / 16777216.0f);
  EXPECT_EQ(r.value(), 2704183.0f / 16777216.0f);

  r.seed(11);  // the same two draws, scaled to [-2.5, 7.25]
  // Hex literals state the float bit for bit. The first draw is about 0.5677, and 0.5677 * 9.75 -
  // 2.5 is about 3.035.
  EXPECT_EQ(r.range(-2.5f, 7.25f), 0x1.847e5cp+1f);
  EXPECT_EQ(r.range(-2.5f, 7.25f), -0x1.db615p-1f);

  r.seed(3);
  const Vec3 v = r.insideUnitSphere();
  EXPECT_EQ(v.x, -436723.0f / 8388608.0f);
  EXPECT_EQ(v.y, 3928131.0f / 8388608.0f);
  EXPECT_EQ(v.z, 3050768.0f / 8388608.0f);
}

TEST(Random, SeedRestartsTheSequence) {
  Random a(12345), b(99);
  std::vector<uint32_t> first;
  for (int i = 0; i < 16; ++i) first.push_back(a.nextU32());
  // Reseeding a generator that was built with another seed must match a fresh one, so nothing of
  // the old state may remain.
  b.seed(12345);
  for (uint32_t x : first) EXPECT_EQ(b.nextU32(), x);
  Random c(12346);
  int same = 0;
  for (uint32_t x : first) same += c.nextU32() == x;
  // Neighbouring seeds must give unrelated sequences; a single chance match among the 16 is
  // tolerated.
  EXPECT_LT(same, 2);
}

// A xoshiro state of all zeros would produce zeros for ever, so seed 0 has to be expanded into a
// state that is not zero. The OR is nonzero as soon as one draw is.
TEST(Random, ZeroSeedWorks) {
  Random r(0);
  uint32_t orAll = 0;
  for (int i = 0; i < 8; ++i) orAll |= r.nextU32();
  EXPECT_NE(orAll, 0u);
}

// The upper bound is exclusive, unlike in the float cases further down.
struct IntRangeCase {
  int min, max;
};

// GoogleTest finds this by argument lookup and prints the range instead of raw bytes when a case
// fails.
void PrintTo(const IntRangeCase& c, std::ostream* os) { *os << "[" << c.min << ", " << c.max << ")"; }

class RandomIntRange : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRange, StaysInRange) {
  const auto [lo, hi] = GetParam();
  Random r(5);
  for (int i = 0; i < 20000; ++i) {
    const int v = r.range(lo, hi);
    ASSERT_GE(v, lo);
    ASSERT_LT(v, hi);
  }
}

// Widths of 1 can only yield min. The ranges from INT_MIN to 0 and from -1 to INT_MAX are 2^31
// wide, just past what an int difference can hold.
INSTANTIATE_TEST_SUITE_P(Bounds, RandomIntRange,
                         ::testing::Values(IntRangeCase{0, 1}, IntRangeCase{0, 2}, IntRangeCase{-3, 4},
                                           IntRangeCase{INT_MIN, INT_MAX}, IntRangeCase{INT_MIN, INT_MIN + 1},
                                           IntRangeCase{INT_MAX - 1, INT_MAX}, IntRangeCase{INT_MIN, 0},
                                           IntRangeCase{-1, INT_MAX}));

// An empty or reversed range gives back the first argument. In the last case a plain int
// subtraction of the bounds would overflow.
TEST(Random, EmptyIntRangeReturnsMin) {
  Random r(1);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, -2), 5);
  EXPECT_EQ(r.range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, FullIntRangeReachesBothSigns) {
  Random r(2);
  int negative = 0, positive = 0;
  for (int i = 0; i < 1000; ++i) (r.range(INT_MIN, INT_MAX) < 0 ? negative : positive)++;
  // About 500 of each sign are expected; 400 lies some six standard deviations below.
  EXPECT_GT(negative, 400);
  EXPECT_GT(positive, 400);
}

TEST(Random, SmallIntRangeIsEven) {
  Random r(9);
  std::array<int, 6> counts{};
  const int n = 60000;
  for (int i = 0; i < n; ++i) counts[size_t(r.range(0, 6))]++;
  for (int c : counts) EXPECT_NEAR(c, n / 6, 400);  // ~4.5 standard deviations
}

// A span of 3 * 2^30 shows both classic biases: plain modulo makes the lowest
// third twice as likely, and multiply-shift without rejection makes every
// third value twice as likely.
TEST(Random, LargeIntRangeIsUnbiased) {
  Random r(4);
  const int n = 30000;
  std::array<int, 3> thirds{}, residues{};
  for (int i = 0; i < n; ++i) {
    // Widened to 64 bits before subtracting, as offsets run past INT_MAX. A draw of 0 gives offset
    // 2^31, which falls in third 2 and has residue 2.
    const int64_t offset = int64_t(r.range(INT_MIN, 1 << 30)) - INT_MIN;  // in [0, 3 * 2^30)
    thirds[size_t(offset >> 30)]++;
    residues[size_t(offset % 3)]++;
  }
  // An even draw puts about 10000 in each bucket. The biases described above would give 15000,
  // 7500 and 7500, far outside the tolerance.
  for (int c : thirds) EXPECT_NEAR(c, n / 3, 400);
  for (int c : residues) EXPECT_NEAR(c, n / 3, 400);
}

// Seeds found by search whose first [0, 1] draw is exactly 0 or exactly 1.
constexpr uint64_t kSeedFirstDrawZero = 3054910;
constexpr uint64_t kSeedFirstDrawOne = 19333426;

TEST(Random, FloatDrawsReachBothEnds) {
  EXPECT_EQ(Random(kSeedFirstDrawZero).value(), 0.0f);
  EXPECT_EQ(Random(kSeedFirstDrawOne).value(), 1.0f);
  EXPECT_EQ(Random(kSeedFirstDrawZero).range(-2.5f, 7.25f), -2.5f);
  EXPECT_EQ(Random(kSeedFirstDrawOne).range(-2.5f, 7.25f), 7.25f);
  // The difference of these bounds is not exact in float, so scaling by 1 and adding min back
  // could miss 0.3f; the end must still be hit exactly.
  EXPECT_EQ(Random(kSeedFirstDrawOne).range(0.1f, 0.3f), 0.3f);
  // The width is twice FLT_MAX and would be infinite if computed in float.
  EXPECT_EQ(Random(kSeedFirstDrawZero).range(-FLT_MAX, FLT_MAX), -FLT_MAX);
  EXPECT_EQ(Random(kSeedFirstDrawOne).range(-FLT_MAX, FLT_MAX), FLT_MAX);
}

struct FloatRangeCase {
  float min, max;
};

void PrintTo(const FloatRangeCase& c, std::ostream* os) { *os << "[" << c.min << ", " << c.max << "]"; }

class RandomFloatRange : public ::testing::TestWithParam<FloatRangeCase> {};

TEST_P(RandomFloatRange, StaysInRangeWithTheRightMean) {
  const auto [a, b] = GetParam();
  // One case passes its bounds in reverse (10, -10), so they are sorted before checking.
  const float lo = std::fmin(a, b), hi = std::fmax(a, b);
  Random r(6);
  const int n = 20000;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const float v = r.range(a, b);
    ASSERT_TRUE(std::isfinite(v));
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
    sum += v;
  }
  const double mid = (double(lo) + double(hi)) / 2, width = double(hi) - double(lo);
  // The mean of 20000 even draws strays by about 0.002 widths, so 0.02 is generous. The added 1e-6
  // keeps the tolerance above zero for the case where both bounds are 3.
  EXPECT_NEAR(sum / n, mid, width * 0.02 + 1e-6);
}

// Near 1e8 floats are 8 apart, so that range holds just nine values and rounding could easily step
// past an end.
INSTANTIATE_TEST_SUITE_P(Bounds, RandomFloatRange,
                         ::testing::Values(FloatRangeCase{0, 1}, FloatRangeCase{-2.5f, 7.25f},
                                           FloatRangeCase{10, -10}, FloatRangeCase{3, 3},
                                           FloatRangeCase{1e8f, 1e8f + 64}, FloatRangeCase{-FLT_MAX, FLT_MAX}));

TEST(Random, ValueIsEvenOnZeroToOne) {
  Random r(8);
  std::array<int, 10> counts{};
  const int n = 50000;
  for (int i = 0; i < n; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // A draw of exactly 1 would give index 10, so it is counted in the last bucket.
    counts[std::min<size_t>(size_t(v * 10), 9)]++;
  }
  for (int c : counts) EXPECT_NEAR(c, n / 10, 300);
}

// Uniform in the ball, not on its surface: the inner half-radius ball holds
// 1/8 of the points (1/4 of the disc's), and every octant (quadrant) the same share.
TEST(Random, InsideUnitSphereFillsTheBall) {
  Random r(10);
  const int n = 40000;
  int inner = 0;
  std::array<int, 8> octants{};
  for (int i = 0; i < n; ++i) {
    const Vec3 v = r.insideUnitSphere();
    const float len2 = v.x * v.x + v.y * v.y + v.z * v.z;
    // The slack covers rounding when the squares are summed.
    ASSERT_LE(len2, 1.0f + 1e-6f);
    inner += len2 < 0.25f;
    // Packs the three signs into an index: negative x and z with positive y gives 1 + 4 = 5.
    octants[size_t((v.x < 0) | (v.y < 0) << 1 | (v.z < 0) << 2)]++;
  }
  EXPECT_NEAR(inner, n / 8, 300);
  for (int c : octants) EXPECT_NEAR(c, n / 8, 300);
}

// Picking the radius evenly would crowd the centre and put about 20000 points in the inner half;
// an even disc puts 10000 there.
TEST(Random, InsideUnitCircleFillsTheDisc) {
  Random r(11);
  const int n = 40000;
  int inner = 0;
  std::array<int, 4> quadrants{};
  for (int i = 0; i < n; ++i) {
    const Vec2 v = r.insideUnitCircle();
    const float len2 = v.x * v.x + v.y * v.y;
    ASSERT_LE(len2, 1.0f + 1e-6f);
    inner += len2 < 0.25f;
    quadrants[size_t((v.x < 0) | (v.y < 0) << 1)]++;
  }
  EXPECT_NEAR(inner, n / 4, 400);
  for (int c : quadrants) EXPECT_NEAR(c, n / 4, 400);
}

}  // namespace
}  // namespace rh
