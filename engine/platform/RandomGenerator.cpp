#include "engine/platform/RandomGenerator.h"

#include <cmath>

namespace fc {

namespace {

std::uint32_t RotateLeft(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// splitmix64 spreads a small seed over the whole state, as xoshiro's
// authors recommend; nearby seeds then give unrelated sequences.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool IsZero(const RandomGenerator::State& s) { return (s[0] | s[1] | s[2] | s[3]) == 0; }

}  // namespace

RandomGenerator::RandomGenerator() { InitState(0); }

RandomGenerator::RandomGenerator(std::uint32_t seed) { InitState(seed); }

void RandomGenerator::InitState(std::uint32_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    state = {std::uint32_t(a), std::uint32_t(a >> 32), std::uint32_t(b), std::uint32_t(b >> 32)};
    if (IsZero(state)) state[0] = 1;
}

void RandomGenerator::SetState(const State& newState) {
    if (IsZero(newState)) {
        InitState(0);
        return;
    }
    state = newState;
}

std::uint32_t RandomGenerator::NextUInt() {
    const std::uint32_t result = RotateLeft(state[1] * 5, 7) * 9;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 11);
    return result;
}

// Lemire's multiply-and-reject: unbiased for every span, with a division
// only on the rare rejection path.
int RandomGenerator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto span = std::uint32_t(std::int64_t(maxExclusive) - std::int64_t(min));
    std::uint64_t product = std::uint64_t(NextUInt()) * span;
    auto low = std::uint32_t(product);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = std::uint64_t(NextUInt()) * span;
            low = std::uint32_t(product);
        }
    }
    return int(std::int64_t(min) + std::int64_t(product >> 32));
}

float RandomGenerator::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes 1 reachable.
    return float(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float maxInclusive) {
    // std::lerp is exact at both ends and cannot overshoot them.
    return std::lerp(min, maxInclusive, value());
}

Vector2 RandomGenerator::insideUnitCircle() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return Vector2(x, y);
    }
}

Vector3 RandomGenerator::insideUnitSphere() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        if (x * x + y * y + z * z <= 1.0f) return Vector3(x, y, z);
    }
}

Vector3 RandomGenerator::onUnitSphere() {
    // Normalising a point of the ball gives a uniform direction; points too
    // near the centre are redrawn because their direction is round-off.
    for (;;) {
        const Vector3 p = insideUnitSphere();
        const float lengthSquared = p.x * p.x + p.y * p.y + p.z * p.z;
        if (lengthSquared < 1e-6f) continue;
        const float inverse = 1.0f / std::sqrt(lengthSquared);
        return Vector3(p.x * inverse, p.y * inverse, p.z * inverse);
    }
}

// Shoemake's subgroup method: three uniform numbers give a uniformly
// distributed unit quaternion without rejection.
Quaternion RandomGenerator::rotation() {
    constexpr float twoPi = 6.28318530717958647692f;
    const float u1 = value();
    const float u2 = value() * twoPi;
    const float u3 = value() * twoPi;
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3));
}

}  // namespace fc
