/*
 * Forwards static calls to one process-wide RandomGenerator, so its callers draw from a single
 * sequence and each draw shifts what the others get. InitState and SetState therefore reposition
 * it for everyone.
 */
#pragma once

#include "engine/platform/RandomGenerator.h"

#include <cstdint>
#include <type_traits>

namespace fc {

// The game's shared generator. Game code that must replay exactly (waves,
// spreads) may own a RandomGenerator instead.
class Random {
public:
    static RandomGenerator& global();

    static void InitState(std::uint32_t seed) { global().InitState(seed); }
    static RandomGenerator::State GetState() { return global().GetState(); }
    static void SetState(const RandomGenerator::State& state) { global().SetState(state); }

    static int Range(int min, int maxExclusive) { return global().Range(min, maxExclusive); }
    static float Range(float min, float maxInclusive) { return global().Range(min, maxInclusive); }
    // Takes mixed calls such as Range(0, 2.5f), which would be ambiguous between the int and float
    // overloads. Two ints still pick the int version, whose upper end is excluded.
    template <typename A, typename B>
        requires(std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
                 (std::is_floating_point_v<A> || std::is_floating_point_v<B>))
    static float Range(A min, B maxInclusive) {
        return global().Range(min, maxInclusive);
    }
    static float value() { return global().value(); }
    static Vector2 insideUnitCircle() { return global().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return global().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return global().onUnitSphere(); }
    static Quaternion rotation() { return global().rotation(); }
};

}  // namespace fc
