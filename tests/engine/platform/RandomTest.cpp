/*
 * Tests the seeded generator, both as separate objects and through the global functions. Exact
 * outputs and repeated seeds pin the sequence, since replays and seeded levels depend on it, and
 * range tests cover the extremes of int and the mixing of int and float bounds. The statistical
 * tests use fixed seeds, so their results repeat from run to run and the tolerances do not make
 * them flaky.
 */
#include "engine/platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace fc {
namespace {

TEST(RandomTest, MatchesTheReferenceGeneratorBitForBit) {
    // Outputs of the published xoshiro128** from state {1, 2, 3, 4}: any
    // drift here would change every replay and seeded level.
    RandomGenerator rng;
    // The first output can be checked by hand from the second word: 2 * 5 = 10, rotated left by 7
    // is 1280, times 9 is 11520. The step then turns that word into 0, which is why the second
    // output is 0.
    rng.SetState({1, 2, 3, 4});
    const std::vector<std::uint32_t> expected = {11520, 0, 5927040, 70819200, 2031721883, 1637235492};
    for (std::uint32_t value : expected) EXPECT_EQ(rng.NextUInt(), value);
}

TEST(RandomTest, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    RandomGenerator a(1234), b(1234), c(1235);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 1000000);
        EXPECT_EQ(x, b.Range(0, 1000000));
        differences += x != c.Range(0, 1000000);
    }
    // Two different sequences may still agree on a draw by chance, so a few matches out of 100 are
    // allowed.
    EXPECT_GT(differences, 90);
}

TEST(RandomTest, GlobalInitStateRestartsTheSequenceAndStateRoundTrips) {
    Random::InitState(77);
    const float first = Random::value();
    // Taken between the two draws, so it holds the position from which `second` is produced.
    const auto saved = Random::GetState();
    const int second = Random::Range(0, 100000);
    Random::InitState(77);
    EXPECT_EQ(Random::value(), first);
    Random::SetState(saved);
    EXPECT_EQ(Random::Range(0, 100000), second);
}

TEST(RandomTest, AllZeroStateIsReplacedRatherThanStuck) {
    RandomGenerator rng;
    rng.SetState({0, 0, 0, 0});
    std::uint32_t any = 0;
    // One output of 0 is legitimate, as the reference sequence shows, so four are combined. From
    // an all-zero state this generator would return 0 for ever.
    for (int i = 0; i < 4; ++i) any |= rng.NextUInt();
    EXPECT_NE(any, 0u);
}

TEST(RandomTest, IntRangeStaysInsideItsBounds) {
    struct Case {
        int min, max;
    };
    // The full int range is 4294967295 wide, which overflows if max - min is computed in int. {0,
    // 1} can only give 0, because the upper bound is excluded.
    const Case cases[] = {{0, 1}, {0, 2}, {-5, 5}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 3},
                          {INT_MAX - 3, INT_MAX}, {-1, 0}, {0, 1000000007}};
    RandomGenerator rng(9);
    for (const Case& c : cases)
        for (int i = 0; i < 2000; ++i) {
            const int v = rng.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
        }
}

TEST(RandomTest, IntRangeWithEmptyOrReversedBoundsReturnsMin) {
    RandomGenerator rng(3);
    EXPECT_EQ(rng.Range(5, 5), 5);
    // Reversed int bounds are not swapped: min is returned, here 5 and not 2. The float form below
    // does accept either order.
    EXPECT_EQ(rng.Range(5, 2), 5);
    EXPECT_EQ(rng.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, IntRangeIsEvenOverEveryValue) {
    RandomGenerator rng(42);
    constexpr int buckets = 7;
    constexpr int draws = 70000;
    std::vector<int> counts(buckets);
    // Each of the 7 buckets expects 10000 hits and may be off by 500. The standard deviation is
    // about 93.
    for (int i = 0; i < draws; ++i) ++counts[std::size_t(rng.Range(0, buckets))];
    // Fixed seed, so this is exact; 5% is far outside a fair die's spread.
    for (int count : counts) EXPECT_NEAR(count, draws / buckets, draws / buckets / 20);
}

TEST(RandomTest, FloatRangeIsInclusiveAndAcceptsEitherOrder) {
    RandomGenerator rng(5);
    // Started at the opposite ends, so the first draw replaces both.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = rng.Range(-2.5f, 2.5f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 2.5f);
        const float r = rng.Range(3.0f, 1.0f);
        ASSERT_GE(r, 1.0f);
        ASSERT_LE(r, 3.0f);
        const float u = rng.value();
        low = std::min(low, u);
        high = std::max(high, u);
    }
    EXPECT_EQ(rng.Range(4.0f, 4.0f), 4.0f);
    // Mixed bounds take the float form, as game code writes Range(0, 1.5f).
    bool sawFraction = false;
    for (int i = 0; i < 1000; ++i) {
        // If this call took the int form, 0.5f would be cut to 0 and each result would be 0, which
        // `sawFraction` would reveal.
        const float mixed = Random::Range(0, 0.5f);
        ASSERT_GE(mixed, 0.0f);
        ASSERT_LE(mixed, 0.5f);
        sawFraction = sawFraction || mixed > 0.0f;
        ASSERT_LE(rng.Range(0.25, 1), 1.0f);
    }
    EXPECT_TRUE(sawFraction);
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
}

TEST(RandomTest, GeometricSamplesHaveTheRightShape) {
    RandomGenerator rng(11);
    int quadrants[4] = {};
    for (int i = 0; i < 4000; ++i) {
        const Vector2 c = rng.insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
        // The sign of x gives 0 or 1 and the sign of y adds 0 or 2, so (-0.3, 0.7) counts in
        // quadrant 2.
        ++quadrants[(c.x >= 0) + 2 * (c.y >= 0)];
        const Vector3 in = rng.insideUnitSphere();
        ASSERT_LE(in.x * in.x + in.y * in.y + in.z * in.z, 1.0f);
        const Vector3 on = rng.onUnitSphere();
        ASSERT_NEAR(std::sqrt(on.x * on.x + on.y * on.y + on.z * on.z), 1.0f, 1e-5f);
        const Quaternion q = rng.rotation();
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
    // The spread expected by chance is about 27 around 1000, so 120 leaves ample room.
    for (int count : quadrants) EXPECT_NEAR(count, 1000, 120);
}

TEST(RandomTest, DirectionsAreUniformNotBiasedToCorners) {
    // A cube sampled and normalised without rejection piles up towards its
    // corners; a uniform direction has mean |z| of exactly 1/2.
    RandomGenerator rng(21);
    double sumAbsZ = 0;
    constexpr int n = 20000;
    for (int i = 0; i < n; ++i) sumAbsZ += std::fabs(rng.onUnitSphere().z);
    // The mean of 20000 samples has a standard error of about 0.002, so 0.01 is roughly five of
    // them.
    EXPECT_NEAR(sumAbsZ / n, 0.5, 0.01);
}

}  // namespace
}  // namespace fc
