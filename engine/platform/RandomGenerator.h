#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace fc {

// A seedable generator (xoshiro128**) with the same sequence on every
// platform and standard library: replays and tests depend on it.
class RandomGenerator {
public:
    using State = std::array<std::uint32_t, 4>;

    RandomGenerator();  // seed 0
    explicit RandomGenerator(std::uint32_t seed);

    void InitState(std::uint32_t seed);
    State GetState() const { return state; }
    // An all-zero state would stick at zero; it is replaced by the seed-0 state.
    void SetState(const State& newState);

    std::uint32_t NextUInt();
    // min when maxExclusive <= min; otherwise uniform in [min, maxExclusive).
    int Range(int min, int maxExclusive);
    // Uniform in [min, max] (either order of the bounds).
    float Range(float min, float maxInclusive);
    // Mixed or double bounds, Range(0, 1.5f), take the float form rather than
    // being ambiguous.
    template <typename A, typename B>
        requires(std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
                 (std::is_floating_point_v<A> || std::is_floating_point_v<B>))
    float Range(A min, B maxInclusive) {
        return Range(static_cast<float>(min), static_cast<float>(maxInclusive));
    }
    // Uniform in [0, 1], both ends included.
    float value();
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    // Uniform over all orientations.
    Quaternion rotation();

private:
    State state{};
};

}  // namespace fc
