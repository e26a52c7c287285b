#pragma once

namespace fc {

// A start value picked per particle: a constant, or uniformly between two
// values (floats or colours). Implicit from one value, so `main.startSize = 2`
// reads naturally.
template <typename T>
struct ParticleRange {
    T min{};
    T max{};

    ParticleRange() = default;
    ParticleRange(const T& value) : min(value), max(value) {}
    ParticleRange(const T& lo, const T& hi) : min(lo), max(hi) {}

    bool isConstant() const { return min == max; }
    // u in 0..1 (a random draw).
    T At(float u) const { return min + (max - min) * u; }
};

}  // namespace fc
